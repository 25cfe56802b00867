"""Screens of the children's profiles and their progress, built for tools/scenes/gen_scenes.py:
"Who is playing?" (the children's pictures as big buttons) and the grown-ups' list of children."""

from __future__ import annotations

import scenelib as sl
from scenelib import binding, comp, obj

M = sl.msg
WHO = "WhoIsPlaying"
CHILDREN = "Children"
PROGRESS = "Progress"
TRACING_OPTIONS = "TracingOptions"  # tools/tracing/options_scene.py
OFFLINE_USE = "OfflineUse"  # tools/scenes/offline_scene.py


def who_is_playing(screen) -> dict:
    card = sl.picture_button("ChildCard", "cards/Animals/cat.png", "", None, accent=sl.PALETTE[1])
    chooser = obj("Chooser", [comp("WhoIsPlaying", cards="Canvas/Children", childCard="ChildCard")])
    doc = screen(WHO, M("who.title"),
                 [sl.adaptive_grid("Children", [], sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=60),
                                   cell_aspect=0.85, max_cell=460)],
                 bg="sky", back=False, fallback="", extra_roots=[chooser], instruction="who_is_playing",
                 listen_rect=sl.corner_rect())
    doc["templates"] = {"ChildCard": card}
    return {"templates": doc.pop("templates"), "objects": doc["objects"]}


def child_picture_button() -> dict:
    """The small round picture of the child playing, bottom left of a class screen (the listen-again
    button is bottom right): shown with two or more children, it opens "Who is playing?"."""
    path = "Canvas/ChildPicture"
    icon = obj("Icon", [sl.stretch(14), sl.image("cards/Animals/cat.png")])
    return obj("ChildPicture", [sl.rect((0, 0), (0, 0), (30, 30), (sl.TITLE_H, sl.TITLE_H), (0, 0)),
                                sl.rounded(sl.WHITE, radius=9999, outline=sl.BUTTON_COLORS["purple"], outline_width=6,
                                           raycast=True),
                                sl.shadow((0, -8), "#00000030"),
                                sl.button_comp(binding(path, "ChildPictureButton", "OpenWhoIsPlaying")),
                                comp("ChildPictureButton", picture=f"{path}/Icon", whoIsPlayingScene=WHO)], [icon])


# A row: the name on top and the class, progress and remove buttons below, each 9 mm tall and
# 2 mm apart (sl.GROWN_UP_TARGET, sl.TARGET_GAP), the picture at the left over both.
CONTROL_H = sl.GROWN_UP_TARGET + 8
ROW_PAD = 20
ROW_H = 2 * ROW_PAD + 2 * CONTROL_H + sl.TARGET_GAP
PICTURE = 170
LEFT = ROW_PAD + PICTURE + sl.TARGET_GAP
BUTTON_W = 230


def child_row() -> dict:
    """Picture (tap: the next picture), name field, class (tap: the next class), progress, remove."""
    return obj("ChildRow", [sl.rect((0, 1), (1, 1), (0, 0), (0, ROW_H), (0.5, 1)),
                            sl.rounded(sl.WHITE, 40, outline="#B7B0CF", outline_width=4)], [
        obj("Picture", [sl.rect((0, 0.5), (0, 0.5), (ROW_PAD, 0), (PICTURE, PICTURE), (0, 0.5)),
                        sl.image("cards/Animals/cat.png", raycast=True), sl.button_comp(None)]),
        obj("Name", [sl.rect((0, 1), (1, 1), (LEFT, -ROW_PAD), (-LEFT - ROW_PAD, CONTROL_H), (0, 1)),
                     sl.rounded(sl.WHITE, 28, outline="#B7B0CF", outline_width=4, raycast=True),
                     comp("InputField", placeholderMessage="children.name_hint", limitMessageKey="common.field_full",
                          fontSize=52, characterLimit=24, textColor=sl.INK, caretColor=sl.INK,
                          padding=[28, 28, 6, 6], alignment="MiddleLeft")]),
        sl.text_button("Class", M("children.no_class"), None,
                       sl.rect((0, 0), (0, 0), (LEFT, ROW_PAD), (BUTTON_W, CONTROL_H), (0, 0)),
                       color=sl.BUTTON_COLORS["teal"], size=40, width=BUTTON_W),
        sl.text_button("Progress", M("children.progress"), None,
                       sl.rect((0, 0), (0, 0), (LEFT + BUTTON_W + sl.TARGET_GAP, ROW_PAD), (BUTTON_W, CONTROL_H), (0, 0)),
                       color=sl.BUTTON_COLORS["blue"], size=40, width=BUTTON_W),
        sl.text_button("Remove", M("children.remove"), None,
                       sl.rect((1, 0), (1, 0), (-ROW_PAD, ROW_PAD), (BUTTON_W, CONTROL_H), (1, 0)),
                       color=sl.BUTTON_COLORS["orange"], size=40, width=BUTTON_W),
    ])


def children(screen) -> dict:
    editor = obj("Editor", [comp("ChildrenEditor", list="Canvas/List/Viewport/Content", childRow="ChildRow",
                                 confirmPanel="Canvas/Confirm", progressScene=PROGRESS)])
    eraser = obj("DataEraser", [comp("DeleteAllData", confirmPanel="Canvas/DeleteAllConfirm",
                                     statusText="Canvas/DeleteAllStatus")])
    lst = sl.scroll_view("List", [], sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=430),
                         content_components=[comp("VerticalLayoutGroup", spacing=30, childControlWidth=True,
                                                  childForceExpandWidth=True),
                                             comp(sl.UI["Fitter"], verticalFit="PreferredSize")])
    # Side by side, 2 mm apart: adding a child, and what the device keeps for use offline.
    half = 420
    add = sl.text_button("AddChild", M("children.add"), binding("Editor", "ChildrenEditor", "AddChild"),
                         sl.rect((0.5, 0), (0.5, 0), (-sl.TARGET_GAP / 2, 250), (half, sl.GROWN_UP_TARGET + 8), (1, 0)),
                         color=sl.BUTTON_COLORS["green"],
                         width=half)
    offline = sl.grown_ups(sl.text_button(
        "OfflineUse", M("offline.open"), sl.go(OFFLINE_USE),
        sl.rect((0.5, 0), (0.5, 0), (sl.TARGET_GAP / 2, 250), (half, sl.GROWN_UP_TARGET + 8), (0, 0)),
        color=sl.BUTTON_COLORS["teal"], width=half))
    # Apart from the rest and last, so no one reaches it on the way to another button; the adult
    # gate and two questions come before anything is deleted.
    delete_all = sl.grown_ups(sl.text_button(
        "DeleteAll", M("delete_all.button"), binding("DataEraser", "DeleteAllData", "Ask"),
        sl.rect((0.5, 0), (0.5, 0), (0, 50), (820, sl.GROWN_UP_TARGET + 8), (0.5, 0)), color="#C0392B", size=44,
        width=820))
    status = sl.label("DeleteAllStatus", "", size=36, color="#B23A48",
                      rect_c=sl.rect((0, 0), (1, 0), (0, 204), (-80, 42), (0.5, 0)))
    doc = screen(CHILDREN, M("children.title"), [lst, add, offline, delete_all, status], bg="sky",
                 extra_roots=[editor, eraser])
    # Over everything but the transition squares.
    kids = doc["objects"][-1]["children"]
    kids.insert(len(kids) - 2, sl.yes_no_panel("Confirm", "Editor", "ChildrenEditor"))
    # Asked twice before everything on the device goes.
    kids.insert(len(kids) - 2, sl.yes_no_panel("DeleteAllConfirm", "DataEraser", "DeleteAllData", outline="#C0392B"))
    doc["templates"] = {"ChildRow": child_row()}
    return {"templates": doc.pop("templates"), "objects": doc["objects"]}


def progress(screen) -> dict:
    """One child's progress in a tall scrolling page: the grid of tracing items, its legend and a
    tapped cell's history, practise next, minutes per day, items learnt per week, quiz misses,
    every activity's totals."""
    view = "Canvas/Page/Viewport/Content"
    rows = sl.PageRows()
    block = rows.block

    def heading(name, text):
        return block(name, 80, [comp(sl.UI["Label"], **sl.text_fields(text), fontSize=52, color=sl.INK,
                                     alignment="MiddleLeft", wrap=False)])

    def text_block(name, height, size=40):
        return block(name, height, [comp(sl.UI["Label"], text="", fontSize=size, color=sl.INK, alignment="UpperLeft",
                                         wrap=True)])

    def gap(extra):
        rows.skip(extra)
        return None

    def chart(name, height, columns=10):
        return block(name, height, [comp("Chart", columns=columns, fontSize=30)])

    # 2 mm between the pills: each is a grown-up's target of its own.
    pills = [sl.text_button(f"Item{i}", "", None, sl.rect((i / 5, 0), ((i + 1) / 5, 1), (0, 0), (-sl.TARGET_GAP, 0)),
                            color=sl.BUTTON_COLORS["blue"], size=56, width=160) for i in range(5)]
    parts = [
        block("ChildName", 90, [comp(sl.UI["Label"], text="", fontSize=60, color=sl.INK, wrap=False)]),
        heading("GridHeading", M("progress.items")),
        block("Legend", 170, [comp(sl.UI["Label"], **sl.text_fields(M("progress.legend")), fontSize=36,
                                   color=sl.INK, alignment="UpperLeft", wrap=True)]),
        chart("Grid", 1600, columns=0),  # more columns on a wide screen
        text_block("History", 160),
        heading("PractiseHeading", M("progress.practise_next")),
        block("Practise", sl.GROWN_UP_TARGET + 8, children=pills),
        heading("MinutesHeading", M("progress.minutes")),
        chart("Minutes", 420),
        heading("LearntHeading", M("progress.learnt")),
        chart("Learnt", 380),
        heading("QuizHeading", M("progress.quiz_misses")),
        text_block("QuizMisses", 130),
        heading("TotalsHeading", M("progress.totals")),
        text_block("Totals", 420),
        # How the tracing game helps this child: behind the adult gate like everything below.
        block("Tracing", sl.GROWN_UP_TARGET + 8, children=[sl.grown_ups(sl.text_button(
            "TracingOptions", M("tracing_options.open"), sl.go(TRACING_OPTIONS),
            sl.rect((0, 0), (0, 1), (0, 0), (620, 0), (0, 0.5)), color=sl.BUTTON_COLORS["blue"], size=52,
            width=620))]),
        gap(sl.TARGET_GAP - 30),  # 2 mm to the report button below
        # What a grown-up takes off the device: each behind the adult gate.
        block("Report", sl.GROWN_UP_TARGET + 8, children=[sl.grown_ups(sl.text_button(
            "SaveReport", M("progress.save_report"), binding("Viewer", "ProgressView", "SaveReport"),
            sl.rect((0, 0), (0, 1), (0, 0), (620, 0), (0, 0.5)), color=sl.BUTTON_COLORS["green"], size=52, width=620))]),
        gap(sl.TARGET_GAP - 30),
        block("Records", sl.GROWN_UP_TARGET + 8, children=[
            sl.grown_ups(sl.text_button(
                "ExportRecords", M("progress.export"), binding("Viewer", "ProgressView", "ExportRecords"),
                sl.rect((0, 0), (0.5, 1), (0, 0), (-20, 0), (0, 0.5)), color=sl.BUTTON_COLORS["teal"], size=48,
                width=480)),
            sl.grown_ups(sl.text_button(
                "ImportRecords", M("progress.import"), binding("Viewer", "ProgressView", "ImportRecords"),
                sl.rect((0.5, 0), (1, 1), (20, 0), (-20, 0), (0, 0.5)), color=sl.BUTTON_COLORS["purple"], size=48,
                width=480))]),
        text_block("ReportStatus", 180, size=36),
    ]
    page = sl.scroll_view("Page", parts, sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=40),
                          color="#FFFFFFD8")
    rows.fit(page)
    viewer = obj("Viewer", [comp("ProgressView", childName=f"{view}/ChildName", itemGrid=f"{view}/Grid",
                                 itemHistory=f"{view}/History", minutesChart=f"{view}/Minutes",
                                 learntChart=f"{view}/Learnt", quizMisses=f"{view}/QuizMisses",
                                 totals=f"{view}/Totals", practiseButtons=f"{view}/Practise",
                                 reportStatus=f"{view}/ReportStatus")])
    return screen(PROGRESS, M("progress.title"), [page], bg="sky", fallback=CHILDREN, extra_roots=[viewer])
