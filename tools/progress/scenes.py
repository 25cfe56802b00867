"""Screens of the children's profiles and their progress, built for tools/scenes/gen_scenes.py:
"Who is playing?" (the children's pictures as big buttons) and the grown-ups' list of children."""

from __future__ import annotations

import scenelib as sl
from scenelib import binding, comp, obj

M = sl.msg
WHO = "WhoIsPlaying"
CHILDREN = "Children"
PROGRESS = "Progress"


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


ROW_H = 230


def child_row() -> dict:
    """Picture (tap: the next picture), name field, class (tap: the next class), progress, remove."""
    return obj("ChildRow", [sl.rect((0, 1), (1, 1), (0, 0), (0, ROW_H), (0.5, 1)),
                            sl.rounded(sl.WHITE, 40, outline="#B7B0CF", outline_width=4)], [
        obj("Picture", [sl.rect((0, 0.5), (0, 0.5), (20, 0), (190, 190), (0, 0.5)),
                        sl.image("cards/Animals/cat.png", raycast=True), sl.button_comp(None)]),
        obj("Name", [sl.rect((0, 1), (1, 1), (230, -20), (-480, 96), (0, 1)),
                     sl.rounded(sl.WHITE, 28, outline="#B7B0CF", outline_width=4, raycast=True),
                     comp("InputField", placeholderMessage="children.name_hint", limitMessageKey="common.field_full",
                          fontSize=48, characterLimit=24, textColor=sl.INK, caretColor=sl.INK,
                          padding=[28, 28, 6, 6], alignment="MiddleLeft")]),
        sl.text_button("Class", M("children.no_class"), None, sl.rect((0, 0), (0, 0), (230, 20), (250, 90), (0, 0)),
                       color=sl.BUTTON_COLORS["teal"], size=40, width=250),
        sl.text_button("Progress", M("children.progress"), None,
                       sl.rect((0, 0), (0, 0), (500, 20), (250, 90), (0, 0)),
                       color=sl.BUTTON_COLORS["blue"], size=40, width=250),
        sl.text_button("Remove", M("children.remove"), None, sl.rect((1, 0.5), (1, 0.5), (-20, 0), (200, 90), (1, 0.5)),
                       color=sl.BUTTON_COLORS["orange"], size=40, width=200),
    ])


def confirm_panel() -> dict:
    ed = "Editor"
    return obj("Confirm", [sl.stretch(), comp(sl.UI["Image"], color="#000000A0", raycastTarget=True)], [
        obj("Card", [sl.anchored(0.5, 0.5, (0, 0), (900, 620)), sl.rounded(sl.WHITE, 48, outline=sl.PALETTE[0],
                                                                          outline_width=8)], [
            sl.label("Text", "", size=54, rect_c=sl.stretch(left=50, right=50, top=50, bottom=220)),
            sl.text_button("Yes", M("common.yes"), binding(ed, "ChildrenEditor", "ConfirmYes"),
                           sl.rect((0.5, 0), (0.5, 0), (-30, 60), (340, 120), (1, 0)),
                           color=sl.BUTTON_COLORS["orange"], width=340),
            sl.text_button("No", M("common.no"), binding(ed, "ChildrenEditor", "ConfirmNo"),
                           sl.rect((0.5, 0), (0.5, 0), (30, 60), (340, 120), (0, 0)),
                           color=sl.BUTTON_COLORS["blue"], width=340),
        ]),
    ], active=False)


def children(screen) -> dict:
    editor = obj("Editor", [comp("ChildrenEditor", list="Canvas/List/Viewport/Content", childRow="ChildRow",
                                 confirmPanel="Canvas/Confirm", progressScene=PROGRESS)])
    lst = sl.scroll_view("List", [], sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=230),
                         content_components=[comp("VerticalLayoutGroup", spacing=30, childControlWidth=True,
                                                  childForceExpandWidth=True),
                                             comp(sl.UI["Fitter"], verticalFit="PreferredSize")])
    add = sl.text_button("AddChild", M("children.add"), binding("Editor", "ChildrenEditor", "AddChild"),
                         sl.rect((0.5, 0), (0.5, 0), (0, 60), (560, 130), (0.5, 0)), color=sl.BUTTON_COLORS["green"],
                         width=560)
    doc = screen(CHILDREN, M("children.title"), [lst, add], bg="sky", extra_roots=[editor])
    # Over everything but the transition squares.
    kids = doc["objects"][-1]["children"]
    kids.insert(len(kids) - 2, confirm_panel())
    doc["templates"] = {"ChildRow": child_row()}
    return {"templates": doc.pop("templates"), "objects": doc["objects"]}
