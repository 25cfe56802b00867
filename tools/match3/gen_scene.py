#!/usr/bin/python3
"""The match-three scene, content/scenes/MatchJumble.json.

    /usr/bin/python3 tools/match3/gen_scene.py [--check]   # --check: exit 1 if the file would change

A square board of SIZE x SIZE tiles fills the screen's shorter side, so it suits a phone held
upright and a tablet held sideways alike, with the score badge at the top right. Every tile is a
child's target (sl.CHILD_TARGET across, sl.TARGET_GAP apart): five of them and their gaps are as
wide as a 6-inch phone, so the board reaches from edge to edge there, between the title and the
listen button upright and between the corner buttons sideways, where the title moves to the left
under the back button. Above the grid lies the overlay that swapped pictures travel in. The tile type catalogue (names,
pictures, sounds) comes from tools/match3/gen_content.py. When the score reaches THRESHOLD the
continue panel offers a new board, or an end screen with "Play again" and the way back.

The shell's generator (tools/scenes/gen_scenes.py) leaves this scene to this script.
"""
from __future__ import annotations

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))
sys.path.insert(0, HERE)

import gen_content as content  # noqa: E402
import gen_scenes as shell  # noqa: E402
import scenelib as sl  # noqa: E402
from scenelib import binding, comp, obj  # noqa: E402

SCENE = "MatchJumble"
SIZE = 5            # tiles per row and rows: as many 12 mm tiles 2 mm apart as a phone's width holds
GAP = sl.TARGET_GAP
BOARD = SIZE * sl.CHILD_TARGET + (SIZE - 1) * GAP  # the least board that gives every tile its 12 mm
MAX_BOARD = 1100    # on a tablet: larger tiles, but no larger than a grown-up's hand needs
TRAY = 24           # how far the tray under the tiles reaches past them
TWEEN = 0.3         # seconds per slide, shrink and grow: slow enough for small eyes to follow
THRESHOLD = 30      # a board is won after a handful of lines
GAME = "Game"
BOARD_TYPE = "MatchThreeEngine.Board"
FIELD = "Canvas/Field/BoardFrame"
P = sl.PALETTE
B = sl.BUTTON_COLORS


def tile(x: int) -> dict:
    """One cell: a white slot that takes the taps, a glow that marks the first pick, the picture."""
    return obj(f"Tile{x}", [
        sl.rect(size=(100, 100)),
        sl.rounded("#FFFFFF", radius=26, raycast=True),
        # The glow marks a pick; a grey tint left on the last tapped tile only muddies its slot.
        comp(sl.UI["Button"], pressScale=0.92, highlightedColor=[1, 1, 1, 1], selectedColor=[1, 1, 1, 1]),
        comp("MatchThreeEngine.Tile", icon="./Icon", button=".", selectionMark="./Mark"),
    ], [
        obj("Mark", [sl.stretch(0), sl.rounded("#FFE27A", radius=26, outline="#F5A300", outline_width=8)],
            active=False),
        obj("Icon", [sl.rect((0.07, 0.07), (0.93, 0.93), (0, 0), (0, 0)),
                     comp(sl.UI["Image"], sprite=content.picture_path(content.TYPES[x % len(content.TYPES)][0]),
                          preserveAspect=True, raycastTarget=False)]),
    ])


def row(y: int) -> dict:
    line = comp("HorizontalLayoutGroup", spacing=GAP, childControlWidth=True,
                childControlHeight=True, childForceExpandWidth=True, childForceExpandHeight=True)
    return obj(f"Row{y}", [sl.rect(size=(100, 100)), line,
                           comp("MatchThreeEngine.Row", tiles=[f"./Tile{x}" for x in range(SIZE)])],
               [tile(x) for x in range(SIZE)])


def board_frame() -> dict:
    rows = obj("Rows", [sl.stretch(0),
                        comp("VerticalLayoutGroup", spacing=GAP, childControlWidth=True, childControlHeight=True,
                             childForceExpandWidth=True, childForceExpandHeight=True)],
               [row(y) for y in range(SIZE)])
    # Swapped pictures are lifted here so they pass over the other tiles.
    overlay = obj("SwapOverlay", [sl.stretch()])
    # The tray under the tiles reaches a little past them; on a phone that is past the screen's edge.
    tray = obj("Tray", [sl.stretch(-TRAY), sl.rounded("#FFFFFFB8", radius=48, outline=P[4], outline_width=8),
                        sl.shadow((0, -12), "#00000030")])
    # The gaps keep their share of the board, so a taller phone's tiles keep their 12 mm too.
    frame = obj("BoardFrame", [sl.rect(size=(BOARD, BOARD)), comp(sl.UI["Image"], color="#00000000", raycastTarget=True),
                               comp("MatchThreeEngine.BoardGaps", share=round(GAP / BOARD, 5))],
                [tray, rows, overlay])
    # The whole screen less a pixel: the board is as big as the shorter side allows.
    return obj("Field", [sl.stretch(1), comp("AdaptiveGrid", spacing=0, cellAspect=1, maxCell=MAX_BOARD)], [frame])


def title() -> dict:
    """The screen's title: along the top upright; sideways the board takes the whole height, so
    the title stands in two lines at the left, under the back button."""
    t = sl.title(shell.ACT_TITLES[SCENE])
    # From the left edge to 24 px short of the board's tray, however large the board grows; two
    # lines high, so where "Match" does not fit a line the text shrinks instead of breaking it.
    t["components"].insert(1, shell.landscape(sl.rect((0, 1), (0.5, 1), (24, -240),
                                                      (-(MAX_BOARD / 2 + TRAY + 2 * 24), 200), (0, 1))))
    text = t["children"][0]["components"][1]
    text.update(wrap=True, bestFit=True, minFontSize=40)
    return t


def score_badge() -> dict:
    # Past two digits the number shrinks to stay inside the circle.
    score_text = sl.label("Text", "0", size=70, color=sl.INK, wrap=False, outline_c=sl.WHITE, outline_width=4,
                          rect_c=sl.stretch(left=20, right=20))
    score_text["components"][1].update(bestFit=True, minFontSize=30)
    return obj("ScoreBadge", [
        sl.rect((1, 1), (1, 1), (-30, -sl.TITLE_TOP), (sl.TITLE_H, sl.TITLE_H), (1, 1)),
        sl.rounded(P[3], radius=9999, outline=sl.WHITE, outline_width=6),
        sl.shadow((0, -8), "#00000030"),
    ], [
        obj("Star", [sl.stretch(12), sl.image("pictures/icon_star.png", color="#FFFFFF55")]),
        score_text,
    ])


def line_of_three() -> dict:
    """Three pictures of one tile type side by side: what the child made, shown without words."""
    picture = content.picture_path(content.TYPES[0][0])
    return obj("Picture", [sl.rect((0.5, 1), (0.5, 1), (0, -40), (3 * 150 + 2 * 20, 150), (0.5, 1))], [
        obj("Tile%d" % k, [sl.rect((0, 0.5), (0, 0.5), (k * 170, 0), (150, 150), (0, 0.5)),
                           sl.rounded("#FFF4C2", radius=30, outline="#F5A300", outline_width=6)], [
            obj("Icon", [sl.stretch(14), sl.image(picture)]),
        ]) for k in range(3)])


def card_screen(name: str, heading: str, message: str, buttons: list, accent: str, line: str,
                picture: dict | None = None) -> dict:
    """A full-screen dimmed panel with a white card: a picture (the star unless given), heading,
    message and two buttons; it says its line (instructions.PANEL_LINES) each time it shows."""
    row_of_buttons = obj("Buttons", [sl.rect((0.05, 0.05), (0.95, 0.34), (0, 0), (0, 0)),
                                     comp("AdaptiveGrid", spacing=30, cellAspect=2.9, maxCell=400)], buttons)
    card = obj("Card", [sl.rect(size=(880, 820)), sl.rounded(sl.WHITE, 64, outline=accent, outline_width=12,
                                                             raycast=True),
                        sl.shadow((0, -14), "#00000040")], [
        picture or obj("Star", [sl.rect((0.5, 1), (0.5, 1), (0, -36), (240, 240), (0.5, 1)),
                                sl.image("pictures/icon_star_gold.png")]),
        sl.label("Heading", heading, size=92, color=sl.INK, rect_c=sl.rect((0.04, 0.52), (0.96, 0.68), (0, 0), (0, 0)),
                 wrap=False),
        sl.label("Message", message, size=52, color=sl.INK, rect_c=sl.rect((0.06, 0.36), (0.94, 0.52), (0, 0), (0, 0))),
        row_of_buttons,
    ])
    return obj(name, [sl.stretch(), comp(sl.UI["Image"], color="#3A2E5C99", raycastTarget=True),
                      *sl.spoken_line(line)], [card], active=False)


def pill(name, caption, on_click, color, icon):
    return sl.text_button(name, caption, on_click, sl.rect(size=(400, 138)), color=color, size=54, icon=icon,
                          width=400)


def continue_panel() -> dict:
    # "New board" is the board's own continue button (it adds its listener itself); "I'm done"
    # deals a fresh board behind the end screen first, so "Play again" there finds it unlocked.
    done = [binding(GAME, BOARD_TYPE, "RestartGameWithNewTiles"),
            binding(GAME, "MatchThreeEngine.PanelSwitch", "Apply")]
    return card_screen("ContinuePanel", "Great job!", "You made lots of lines. Play a new board?", [
        pill("ContinueButton", "New board", None, B["green"], "pictures/icon_next.png"),
        pill("DoneButton", "I'm done", done, B["purple"], "pictures/icon_check.png"),
    ], P[3], "match_three_continue", line_of_three())


def end_screen() -> dict:
    return card_screen("EndScreen", "Well played!", "Come back soon for more shapes.", [
        pill("PlayAgainButton", "Play again", None, B["green"], "pictures/icon_retry.png"),
        pill("HomeButton", "Back", sl.back(), B["blue"], "pictures/icon_back.png"),
    ], P[2], "match_three_end")


def game() -> dict:
    types = obj("TileTypes", [], [
        obj(name, [comp("MatchThreeEngine.TileTypeAsset", id=i, value=i + 1, sprite=content.picture_path(name))])
        for i, (name, *_rest) in enumerate(content.TYPES)])
    board = comp(BOARD_TYPE,
                 allTileTypes=[f"{GAME}/TileTypes/{t[0]}" for t in content.TYPES],
                 rows=[f"{FIELD}/Rows/Row{y}" for y in range(SIZE)],
                 tweenDuration=TWEEN, swappingOverlay=f"{FIELD}/SwapOverlay", ensureNoStartingMatches=True,
                 scoreText="Canvas/ScoreBadge/Text", continuePanel="Canvas/ContinuePanel",
                 continueButton="Canvas/ContinuePanel/Card/Buttons/ContinueButton", scoreThreshold=THRESHOLD,
                 matchSounds=[content.sound_path(t[0]) for t in content.TYPES], audioSource=GAME)
    reset = comp("MatchThreeEngine.ResetGameScript", board=GAME, continuePanel="Canvas/ContinuePanel",
                 endScreen="Canvas/EndScreen", endScreenButton="Canvas/EndScreen/Card/Buttons/PlayAgainButton")
    switch = comp("MatchThreeEngine.PanelSwitch", hide=["Canvas/ContinuePanel"], show=["Canvas/EndScreen"])
    return obj(GAME, [comp(sl.UI["Audio"], volume=1.0), board, reset, switch], [types])


def scene() -> dict:
    return shell.screen(SCENE, None, [title(), board_frame(), score_badge(), continue_panel(), end_screen()],
                        bg="memory", extra_roots=[game()], instruction="match_three")


def main() -> int:
    # --check: report a committed scene that no longer matches this generator, write nothing.
    return sl.write_scenes([(SCENE, scene())], check="--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
