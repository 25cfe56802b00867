"""The grown-ups' "Offline use" screen (component `OfflineUse`), reached from the Children screen
behind the adult gate; built for tools/scenes/gen_scenes.py."""

from __future__ import annotations

import scenelib as sl
from scenelib import binding, comp, obj

M = sl.msg
SCENE = "OfflineUse"
TARGET = "Offline"
CONTROL_H = sl.GROWN_UP_TARGET + 8
PAGE_W = sl.MIN_W - 2 * 40 - 40  # the narrowest screen's row, inside the page and its margins
TICK = "pictures/icon_check.png"


def offline(screen, back_to: str) -> dict:
    view = "Canvas/Page/Viewport/Content"
    rows = sl.PageRows()
    place = rows.place

    def text(name, height, message=None, size=46, align="MiddleLeft"):
        fields = sl.text_fields(message) if message else {"text": ""}
        return obj(name, [place(height), comp(sl.UI["Label"], **fields, fontSize=size, color=sl.INK, alignment=align,
                                              wrap=True, bestFit=True)])

    B = sl.BUTTON_COLORS
    # The setting only where the platform fetches content (the page); the component hides it elsewhere.
    def setting() -> dict:
        inner = sl.PageRows(inset=0)
        at = inner.place

        heading = obj("Heading", [at(80), comp(sl.UI["Label"], **sl.text_fields(M("offline.keep")), fontSize=52,
                                               color=sl.INK, alignment="MiddleLeft", wrap=True, bestFit=True)])
        n, width = 2, PAGE_W / 2 - sl.TARGET_GAP
        pills = [sl.text_button(f"Choice{i}", caption, binding(TARGET, "OfflineUse", "SetKeepEverything", i),
                                sl.rect((i / n, 0), ((i + 1) / n, 1), (0, 0), (-sl.TARGET_GAP, 0)),
                                color=B["green"] if i else B["blue"], size=44, icon=TICK, width=width)
                 for i, caption in enumerate([M("offline.keep_off"), M("offline.keep_on")])]
        choices = obj("Choices", [at(CONTROL_H)], pills)
        inner.skip(20)
        note = obj("Note", [at(150), comp(sl.UI["Label"], **sl.text_fields(M("offline.keep_note")), fontSize=36,
                                          color=sl.INK, alignment="UpperLeft", wrap=True, bestFit=True)])
        return obj("KeepSetting", [place(inner.y)], [heading, choices, note])

    parts = [
        text("StorageHeading", 80, M("offline.storage"), size=52),
        text("Storage", 170, size=40, align="UpperLeft"),
        text("ContentHeading", 80, M("offline.content"), size=52),
        text("Content", 230, size=40, align="UpperLeft"),
    ]
    parts.append(setting())
    page = sl.scroll_view("Page", parts, sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=40),
                          color="#FFFFFFD8")
    rows.fit(page)
    holder = obj(TARGET, [comp("OfflineUse", storageText=f"{view}/Storage", contentText=f"{view}/Content",
                               keepSetting=f"{view}/KeepSetting", keepChoices=f"{view}/KeepSetting/Choices")])
    return screen(SCENE, M("offline.title"), [page], bg="sky", fallback=back_to, extra_roots=[holder])
