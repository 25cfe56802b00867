#!/usr/bin/python3
"""Scene file of the rotation puzzle: content/scenes/Solvetheunsolved.json.

The shared screen parts (background, title, back arrow, navigation, music, transition squares,
score badge) come from tools/scenes/scenelib.py and the quiz scene tool. The level pictures are
the ones tools/puzzle/gen_pictures.py writes (content/puzzle/<Name>.png), listed in its order:
the five 3:2 pictures first (the 2 x 3 levels), then the square ones (3 x 3 levels).

Layout: the board ("Canvas/BoardArea/Pieces") carries the slicer, the game and a `PieceGrid`,
which places the active pieces in rows of three and scales the board to fit the area between
the title and the bottom bar, portrait or landscape. The bottom bar holds the hint button (a
picture icon) and the pulsing next-level arrow; the win banner with the picture's name sits
between them. On a landscape screen (`LandscapeRect`) the board grows down to the bottom between
the two buttons and the banner covers the title instead.

Each level is set up once: `GameControl.imageSlicer` is left out of the file (the game looks
the slicer up at scene start), so the slicer's level-loaded event has no listener and only the
direct calls set up a level.

Usage: tools/puzzle/gen_scene.py [--check]   (--check: only report; exit 1 on a problem)
"""
import os
import runpy
import sys
import types

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))
sys.path.insert(0, HERE)

import scenelib as sl  # noqa: E402
from scenelib import binding, comp, obj  # noqa: E402

from pictures import PICTURES  # noqa: E402


def _quiz_scene_tool():
    # Loaded by path: the shell's generator of the same file name is already on sys.path.
    return types.SimpleNamespace(**runpy.run_path(os.path.join(HERE, "..", "quiz", "gen_scenes.py")))


P = sl.PALETTE
NAME = "Solvetheunsolved"
BOARD = "Canvas/BoardArea/Pieces"
CELL = 300          # reference pixels between piece centres (the board is scaled to fit)
BAR_H = 230         # bottom bar: hint button, win banner, next arrow
PIECES = 9
HINT_ICON = "puzzle/ui/icon_hint.png"
LAND_SIDE = 260     # landscape: the buttons stand beside the board, which grows to the bottom


def landscape(rect_c):
    """The placement a rectangle takes on a screen wider than tall (`LandscapeRect`)."""
    return comp("LandscapeRect", **{k: rect_c[k] for k in ("anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                                            "sizeDelta")})


def piece(i):
    return obj("Piece%d" % i, [
        sl.rect(size=(CELL, CELL)),
        comp(sl.UI["Image"], color=sl.WHITE, preserveAspect=False, raycastTarget=True),
    ])


def board():
    pictures = ["puzzle/%s.png" % name for name, _, _, _ in PICTURES]
    pieces = obj("Pieces", [
        sl.rect(size=(3 * CELL, 2 * CELL)),
        # Pieces 2 mm apart while they are turned, so a finger turns the one it is on; they close
        # up into the whole picture on a win.
        comp("PieceGrid", columns=3, cellSize=CELL, maxScale=1.6, gap=sl.TARGET_GAP, closeTime=0.3),
        comp("ImageSlicer", panel=BOARD, nextLevelButton="Canvas/BottomBar/NextLevelButton",
             hintButton="Canvas/BottomBar/HintButton", hintWindow="Canvas/HintWindow",
             hintImage="Canvas/HintWindow/Card/Area/Picture", levelImages=pictures),
        comp("GameControl", winText="Canvas/WinText", scoreText="Canvas/ScoreBadge/Text",
             imageNameText="Canvas/WinText/Name", winSound=BOARD, turnClip="audio/sfx/card_flip.ogg",
             nameVoiceFolder="audio/voice/puzzle", nameVoiceDelay=1.2,
             borderColor="#FFC83D", borderWidth=16),
        comp(sl.UI["Audio"], clip="audio/sfx/level_won.ogg", volume=1.0),
    ], [piece(i) for i in range(PIECES)])
    return obj("BoardArea", [sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=BAR_H + 30),
                             landscape(sl.stretch(left=LAND_SIDE, right=LAND_SIDE, top=sl.CONTENT_TOP, bottom=40))],
               [pieces])


WON_LINE_DELAY = 2.6  # seconds: the win sound, then the name at 1.2 s, then this line


def win_banner():
    """The picture's name under a star: along the bottom between the buttons, or over the title
    on a landscape screen. Hidden until a win."""
    return obj("WinText", [
        sl.rect((0, 0), (1, 0), (0, 40), (-540, BAR_H - 40), (0.5, 0)),
        landscape(sl.top_band(sl.TITLE_H, top=sl.TITLE_TOP, margin=sl.TITLE_SIDE)),
        sl.rounded(sl.WHITE, 60, outline=P[3], outline_width=10),
        sl.shadow((0, -10), "#00000040"),
        # After the win sound and the picture's name: where to go on.
        *sl.spoken_line("puzzle_won", delay=WON_LINE_DELAY),
    ], [
        obj("Star", [sl.rect((0, 0.5), (0, 0.5), (18, 0), (130, 130), (0, 0.5)), sl.image(sl.STAR_PICTURE)]),
        obj("Name", [sl.stretch(left=176, right=30, top=10, bottom=10),
                     comp(sl.UI["Label"], text="", fontSize=84, color=sl.INK, font=sl.FONT_LATIN, wrap=False,
                          bestFit=True, minFontSize=40)]),
    ], active=False)


def bottom_bar():
    hint = sl.icon_button("HintButton", HINT_ICON, "?", None,
                          sl.rect((0, 0.5), (0, 0.5), (30, 0), (190, 190), (0, 0.5)), color=P[1])
    # The slicer adds the click actions of both buttons; authored ones would run twice.
    next_level = obj("NextLevelButton", [
        sl.rect((1, 0.5), (1, 0.5), (-30, 0), (200, 200), (1, 0.5)),
        sl.rounded(sl.BUTTON_COLORS["green"], radius=9999, outline=sl.WHITE, outline_width=8, raycast=True),
        sl.shadow((0, -10), "#00000040"),
        sl.button_comp([]),
        comp("Pulse", amount=0.1, period=1.0),
    ], [obj("Icon", [sl.stretch(34), sl.image("pictures/icon_next.png")])], active=False)
    return obj("BottomBar", [sl.rect((0, 0), (1, 0), (0, 20), (-40, BAR_H), (0.5, 0))], [hint, next_level])


def listen_button():
    """Beside the hint button; on a landscape screen above it, clear of the board. The win banner
    covers it until the next level starts. Its touch square (sl.CHILD_TARGET) stands 2 mm clear of
    the hint button's either way."""
    hint_right = 20 + 30 + sl.CHILD_TARGET    # bottom bar's margin, the button's, its width
    grow = (sl.CHILD_TARGET - sl.TITLE_H) / 2  # the touch square reaches this far round the disc
    listen = sl.listen_button(sl.rect((0, 0), (0, 0), (hint_right + sl.TARGET_GAP + grow, 20 + BAR_H / 2),
                                      (sl.TITLE_H, sl.TITLE_H), (0, 0.5)))
    hint_top = 20 + BAR_H / 2 + sl.CHILD_TARGET / 2
    upright, _ = sl.touch_area(sl.rect((0, 0), (0, 0), (70, hint_top + sl.TARGET_GAP + grow), (sl.TITLE_H, sl.TITLE_H),
                                       (0, 0)), sl.CHILD_TARGET)
    listen["components"].insert(1, landscape(upright))
    return listen


def hint_window():
    close = binding(BOARD, "ImageSlicer", "HideHintWindow")
    card = obj("Card", [
        sl.stretch(left=60, right=60, top=sl.CONTENT_TOP, bottom=BAR_H + 30),
        landscape(sl.stretch(left=LAND_SIDE, right=LAND_SIDE, top=sl.CONTENT_TOP, bottom=40)),
        sl.rounded(sl.WHITE, 56, outline=P[1], outline_width=12, raycast=True),
        sl.shadow((0, -14), "#00000040"),
    ], [
        obj("Area", [sl.stretch(40)], [
            obj("Picture", [sl.rect(size=(600, 400)), sl.image(None, preserve_aspect=False)]),
        ]),
        sl.icon_button("CloseButton", "pictures/icon_cross.png", "X", close,
                       sl.rect((1, 1), (1, 1), (30, 30), (150, 150), (1, 1)), color=sl.BUTTON_COLORS["orange"]),
    ])
    # Tapping anywhere around the card closes the window too.
    return obj("HintWindow", [
        sl.stretch(),
        comp(sl.UI["Image"], color="#3A2E5CA0", raycastTarget=True),
        sl.button_comp([close]),
        *sl.spoken_line("puzzle_hint"),
    ], [card], active=False)


def puzzle_scene():
    quiz = _quiz_scene_tool()
    kids = [sl.background("memory"), sl.title("Picture puzzle"), board(), bottom_bar(), listen_button(),
            quiz.score_badge(" 0", P[6]), win_banner(), hint_window(),
            # The game hears of a leaving child first (its line in the log), then the screen goes back.
            sl.back_button([binding(BOARD, "GameControl", "OnBack"), sl.back()])]
    kids.extend(sl.transition_squares())
    return sl.scene([sl.camera(), sl.bg_music(), sl.navigation("ClassSelection"), sl.instruction("puzzle"),
                     sl.canvas(kids)])


def check(doc):
    """Problems of the committed content: pictures or name clips the scene needs but lacks, and a
    scene file that is not this tool's output."""
    problems = []
    for name, _, _, size in PICTURES:
        for path in ("puzzle/%s.png" % name, "audio/voice/puzzle/%s.ogg" % name):
            if not sl.picture_exists(path):
                problems.append("missing %s (run tools/puzzle/gen_pictures.py and gen_voice.py)" % path)
    if len(PICTURES) < 10 or any(size[0] * 2 != size[1] * 3 for _, _, _, size in PICTURES[:5]):
        problems.append("the picture list needs five 3:2 pictures first and at least ten in all")
    if not sl.scene_is_current(NAME, doc):
        problems.append("%s.json is not what tools/puzzle/gen_scene.py writes" % NAME)
    return problems


def main():
    doc = puzzle_scene()
    if "--check" in sys.argv[1:]:
        problems = check(doc)
        for p in problems:
            print(p)
        return 1 if problems else 0
    written = sl.write_scene(NAME, doc)
    print("scene %s: %s" % (NAME, "written" if written else "up to date"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
