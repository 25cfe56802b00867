"""The grown-ups' tracing settings of one child (component `TracingOptions`), reached from the
child's progress page behind the adult gate; built for tools/scenes/gen_scenes.py."""

from __future__ import annotations

import scenelib as sl
from scenelib import binding, comp, obj

M = sl.msg
SCENE = "TracingOptions"
TARGET = "Options"
CONTROL_H = sl.GROWN_UP_TARGET + 8
PAGE_W = sl.MIN_W - 2 * 40 - 40  # the narrowest screen's row, inside the page and its margins
TICK = "pictures/icon_check.png"


def choices(name: str, method: str, captions: list, color: str) -> dict:
    """A row of pills side by side, 2 mm apart; the component marks the chosen one."""
    n = len(captions)
    width = PAGE_W / n - sl.TARGET_GAP
    pills = []
    for i, caption in enumerate(captions):
        pills.append(sl.text_button(
            f"Choice{i}", caption, binding(TARGET, "TracingOptions", method, i),
            sl.rect((i / n, 0), ((i + 1) / n, 1), (0, 0), (-sl.TARGET_GAP, 0)),
            color=color, size=44, icon=TICK, width=width))
    return obj(name, [], pills)


def options(screen, back_to: str) -> dict:
    view = "Canvas/Page/Viewport/Content"
    rows = sl.PageRows()
    block = rows.block

    def text(name, height, message=None, size=46, align="MiddleLeft"):
        fields = sl.text_fields(message) if message else {"text": ""}
        return block(name, height, [comp(sl.UI["Label"], **fields, fontSize=size, color=sl.INK, alignment=align,
                                         wrap=True, bestFit=True if message else None)])

    def row(name, method, captions, color):
        r = choices(name, method, captions, color)
        r["components"] = [rows.place(CONTROL_H, gap=50)]
        return r

    B = sl.BUTTON_COLORS
    parts = [
        text("ChildName", 90, size=60, align="MiddleCenter"),
        text("GuideHeading", 80, M("tracing_options.guide"), size=52),
        row("Guide", "SetGuide", [M("tracing_options.grow"), M("tracing_options.always")], B["green"]),
        text("GuideNote", 120, M("tracing_options.guide_note"), size=36, align="UpperLeft"),
        text("HandHeading", 80, M("tracing_options.hand"), size=52),
        row("Hand", "SetHand", [M("tracing_options.right"), M("tracing_options.left")], B["blue"]),
        text("ToleranceHeading", 80, M("tracing_options.tolerance"), size=52),
        row("Tolerance", "SetTolerance",
            [M("tracing_options.wide"), M("tracing_options.normal"), M("tracing_options.narrow")], B["teal"]),
    ]
    # Apart from the choices, so no one reaches it on the way to another; two questions come first.
    rows.skip(40)
    parts.append(block("StartAgainRow", CONTROL_H, children=[sl.text_button(
        "StartAgain", M("tracing_options.start_again"), binding(TARGET, "TracingOptions", "AskStartAgain"),
        sl.rect((0.5, 0), (0.5, 1), (0, 0), (760, 0), (0.5, 0.5)), color=B["orange"], size=46, width=760)]))
    parts.append(text("Status", 110, size=38, align="MiddleCenter"))
    page = sl.scroll_view("Page", parts, sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=40),
                          color="#FFFFFFD8")
    rows.fit(page)
    holder = obj(TARGET, [comp("TracingOptions", childName=f"{view}/ChildName", guideChoices=f"{view}/Guide",
                               handChoices=f"{view}/Hand", toleranceChoices=f"{view}/Tolerance",
                               confirmPanel="Canvas/Confirm", status=f"{view}/Status")])
    doc = screen(SCENE, M("tracing_options.title"), [page], bg="sky", fallback=back_to, extra_roots=[holder])
    # Over everything but the transition squares.
    kids = doc["objects"][-1]["children"]
    kids.insert(len(kids) - 2, sl.yes_no_panel("Confirm", TARGET, "TracingOptions"))
    return doc
