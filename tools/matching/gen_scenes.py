#!/usr/bin/python3
"""Scene files of the pair matching games.

    /usr/bin/python3 tools/matching/gen_scenes.py          # writes the three scenes
    /usr/bin/python3 tools/matching/gen_scenes.py --check  # exit 1 if a file would change

NurseryDilemma   two boards of `NewMatchManager` (rich text buttons): capital <-> small letters, and
                 Hindi letters <-> words that begin with them. The tabs switch the two panels.
LKGRealDilemma   a `MatchManager` board (numeral <-> that many dots, in list order with column B
                 placed in another order on screen) and a `NewMatchManager1` board (animal <->
                 its sound); the tabs are `NewMatchManager1.SwitchToPanel1/2`.
ClassDilemma     the drag-line game: rounds of pictures (`ObjectMatchingGame`) dragged to their
                 shadows (`ObjectMatchForm`), each round's two rows laid out by `RandomizeCards`,
                 points on the screen's `ScoreManager`; `MatchRounds` moves from round to round.

The shared look (background, title, back arrow, music, navigation, transition squares) comes from
tools/scenes/scenelib.py; the pictures from tools/matching/gen_pictures.py.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))

import scenelib as sl  # noqa: E402
from scenelib import binding, comp, obj  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "audio"))
import instructions as ins  # noqa: E402

P = sl.PALETTE
B = sl.BUTTON_COLORS
FONT_HINDI = "fonts/NotoSansDevanagari-Regular.ttf"  # RichLabel: <b> takes the family's Bold file
FONT_LATIN = "fonts/Andika-Regular.ttf"

CLICK = "audio/sfx/click.ogg"
RIGHT = "audio/sfx/correct.ogg"
WRONG = "audio/sfx/wrong.ogg"
FINISHED = "audio/sfx/level_won.ogg"
PRAISE = "audio/voice/praise/well_done.ogg"

# Every control here is a child's target: at least sl.CHILD_TARGET across and sl.TARGET_GAP
# apart. Six pairs, two tabs and a start-again button do not fit a phone's height under a title,
# so the tabs take the title's place between the round corner buttons (their touch squares reach
# CORNER_BOTTOM from the top); the board starts 2 mm below.
CORNER_SIDE = 200                    # right edge of the back button's touch square
CORNER_BOTTOM = 206                  # lower edge of the corner buttons' touch squares
TABS_TOP = CORNER_BOTTOM - sl.CHILD_TARGET
BAR_SIDE = CORNER_SIDE + sl.TARGET_GAP
TABS_H = sl.CHILD_TARGET
PANEL_TOP = CORNER_BOTTOM + sl.TARGET_GAP
PANEL_SIDE = 40
PANEL_BOTTOM = 20
SCORE_H = 96
SCORE_W = 330
RESET_H = sl.CHILD_TARGET
RESET_W = 380

# ------------------------------------------------------------------------------------ the pairs

LETTER_COLOURS = ["#F0643C", "#2F8FE0", "#2FA65E", "#8A5CE6", "#E0529B", "#13A396"]


def letter_pairs(letters):
    return [{"itemA": "<b>%s</b>" % ch, "itemB": "<color=%s><b>%s</b></color>" % (LETTER_COLOURS[i % 6], ch.lower())}
            for i, ch in enumerate(letters)]


# Hindi letter <-> a word a small child knows that begins with it; the word's first letter is
# marked. Each word is split after a letter that stands alone (no vowel sign or half letter on
# it), so both parts shape as they would together.
HINDI = [("अ", "अ", "नार"), ("आ", "आ", "म"), ("इ", "इ", "मली"), ("उ", "उ", "ल्लू"), ("क", "क", "मल"), ("घ", "घ", "र")]


def hindi_pairs():
    return [{"itemA": "<b>%s</b>" % a, "itemB": "<color=#E0529B><b>%s</b></color>%s" % (first, rest)}
            for a, first, rest in HINDI]


NUMBERS = [(n, "•" * n) for n in range(1, 7)]
# Screen rows of column B's buttons: B button i shows the dots of number i + 1, placed so
# that no dots sit next to their own number.
NUMBER_B_ROWS = [3, 0, 4, 5, 1, 2]

ANIMAL_SOUNDS = [("cat", "meow"), ("dog", "woof"), ("cow", "moo"), ("duck", "quack"), ("sheep", "baa"),
                 ("lion", "roar")]


# ------------------------------------------------------------------------------------ two columns

def match_button(name, rich, font, size, accent):
    kind = "RichLabel" if rich else sl.UI["Label"]
    label = obj("Text", [sl.stretch(left=14, right=14, top=6, bottom=14),
                         comp(kind, text="", fontSize=size, color=sl.INK, font=font, alignment="MiddleCenter",
                              wrap=False, bestFit=True, minFontSize=28)])
    return obj(name, [
        sl.rect(size=(360, 180)),
        sl.rounded(sl.WHITE, 40, outline=accent, outline_width=7, raycast=True),
        sl.shadow((0, -8), "#00000030"),
        # Matched buttons stay readable (MatchFeedback colours them); the default grey would
        # hide a right answer the child is proud of.
        comp(sl.UI["Button"], onClick=[], disabledColor=[1, 1, 1, 0.92], highlightedColor=[1, 1, 1, 1]),
    ], [label])


LAND_GAP = 100  # between the two columns on a landscape screen


def column(name, buttons, rect_c):
    return obj(name, [rect_c, comp("AdaptiveGrid", spacing=sl.TARGET_GAP, cellAspect=1.9, maxCell=440)], buttons)


def landscape(rect_c):
    """The same rectangle as a `LandscapeRect`: where the object goes on a screen wider than tall."""
    keys = ("anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta")
    return comp("LandscapeRect", **{k: rect_c[k] for k in keys})


def board_panel(name, game, n, rich, font_a, font_b, size_a, size_b, accent, active, b_rows=None):
    """A panel with the two columns, the start-again button and the score. Upright, the button
    and the score share a row under the columns; on a landscape screen they move up into the top
    bar beside the tabs, so the columns get the whole height."""
    a = [match_button("A%d" % i, rich, font_a, size_a, accent) for i in range(n)]
    b_buttons = [match_button("B%d" % i, rich, font_b, size_b, accent) for i in range(n)]
    if b_rows:
        b_buttons = [b_buttons[b_rows.index(row)] for row in range(n)]
    # Landscape places are measured from the panel's top corners up into the top bar.
    up = PANEL_TOP - TABS_TOP
    beside = BAR_SIDE - PANEL_SIDE
    # Three digits shrink the words to keep them clear of the star.
    score_text = sl.label("Text", "Score: 0", size=50, color=sl.INK, wrap=False, rect_c=sl.stretch(left=90, right=16))
    score_text["components"][1].update(bestFit=True, minFontSize=30)
    score = obj("ScorePill", [sl.rect((1, 0), (1, 0), (0, (RESET_H - SCORE_H) / 2), (SCORE_W, SCORE_H), (1, 0)),
                              landscape(sl.rect((1, 1), (1, 1), (-beside, up - (TABS_H - SCORE_H) / 2),
                                                (SCORE_W, SCORE_H), (1, 1))),
                              sl.rounded("#FFFFFFE8", SCORE_H / 2, outline=P[3], outline_width=6),
                              sl.shadow((0, -6), "#00000025")], [
        obj("Star", [sl.rect((0, 0.5), (0, 0.5), (16, 0), (70, 70), (0, 0.5)), sl.image("pictures/icon_star_gold.png")]),
        score_text,
    ])
    # On a landscape screen each column lays out in two, so the columns stand well apart there:
    # with a gap like the one between their own buttons, a number sat next to its own dots.
    col_a, col_b = column("ColumnA", a, sl.rect((0, 0), (0.5, 1), (-sl.TARGET_GAP / 2, 0), (-sl.TARGET_GAP, 0))), \
        column("ColumnB", b_buttons, sl.rect((0.5, 0), (1, 1), (sl.TARGET_GAP / 2, 0), (-sl.TARGET_GAP, 0)))
    col_a["components"].insert(1, landscape(sl.rect((0, 0), (0.5, 1), (-LAND_GAP / 2, 0), (-LAND_GAP, 0))))
    col_b["components"].insert(1, landscape(sl.rect((0.5, 0), (1, 1), (LAND_GAP / 2, 0), (-LAND_GAP, 0))))
    board = obj("Board", [sl.stretch(top=0, bottom=RESET_H + sl.TARGET_GAP), landscape(sl.stretch(top=0, bottom=0))],
                [col_a, col_b])
    reset = sl.text_button("ResetButton", "Start again", None,
                           sl.rect((0, 0), (0, 0), (0, 0), (RESET_W, RESET_H), (0, 0)), color=B["purple"],
                           icon="pictures/icon_retry.png", size=52, width=RESET_W)
    reset["components"].insert(1, landscape(sl.rect((0, 1), (0, 1), (beside, up), (RESET_W, RESET_H), (0, 1))))
    return obj(name, [sl.stretch(left=PANEL_SIDE, right=PANEL_SIDE, top=PANEL_TOP, bottom=PANEL_BOTTOM)],
               [score, board, reset], active=active)


def finished_panel(name, message, font=None):
    again = sl.text_button("PlayAgainButton", "Play again", None,
                           sl.rect((0.5, 0), (0.5, 0), (0, 50), (480, sl.CHILD_TARGET), (0.5, 0)),
                           color=B["green"], icon="pictures/icon_retry.png", size=58, width=480)
    card = obj("Card", [sl.rect(size=(860, 700)), sl.rounded(sl.WHITE, 64, outline=P[3], outline_width=12, raycast=True),
                        sl.shadow((0, -14), "#00000040")], [
        obj("Star", [sl.rect((0.5, 1), (0.5, 1), (0, -36), (230, 230), (0.5, 1)), sl.image("pictures/icon_star_gold.png")]),
        sl.label("Message", message, size=92, color=sl.INK, font=font, wrap=False,
                 rect_c=sl.rect((0.05, 0.38), (0.95, 0.62), (0, 0), (0, 0))),
        again,
    ])
    return obj(name, [sl.stretch(), comp(sl.UI["Image"], color="#3A2E5C88", raycastTarget=True)], [card], active=False)


def spoken(pairs):
    """`SpokenLabels` for a game whose buttons show words: (text shown, clip) pairs."""
    pairs = [(t, c) for t, c in pairs if c]
    return comp("SpokenLabels", texts=[t for t, _ in pairs], clips=[c for _, c in pairs])


def game_object(name, kind, items, panel, a_count, extra=None, feedback_panel=None, speech=None):
    base = "Canvas/%s" % panel
    settings = dict(matchItems=items,
                    buttonsA=["%s/Board/ColumnA/A%d" % (base, i) for i in range(a_count)],
                    buttonsB=["%s/Board/ColumnB/B%d" % (base, i) for i in range(a_count)],
                    scoreText="%s/ScorePill/Text" % base, resetButton="%s/ResetButton" % base)
    settings.update(extra or {})
    return obj(name, [
        comp(kind, **settings),
        comp("MatchFeedback", game=name, chooseClip=CLICK, rightClip=RIGHT, wrongClip=WRONG, finishedClip=FINISHED,
             praiseClip=PRAISE, finishedPanel="Canvas/%s" % feedback_panel,
             playAgainButton="Canvas/%s/Card/PlayAgainButton" % feedback_panel),
        dict(speech, game=name) if speech else None,
    ])


def tabs(buttons):
    # In the top bar between the round corner buttons; on a landscape screen also between the
    # panels' start-again button and score, which move up there.
    beside = BAR_SIDE + RESET_W + sl.TARGET_GAP
    return obj("Tabs", [sl.rect((0, 1), (1, 1), (0, -TABS_TOP), (-2 * BAR_SIDE, TABS_H), (0.5, 1)),
                        landscape(sl.rect((0, 1), (1, 1), (0, -TABS_TOP), (-2 * beside, TABS_H), (0.5, 1))),
                        comp("AdaptiveGrid", spacing=sl.TARGET_GAP, cellAspect=1.25, maxCell=300)], buttons)


TAB_W = 237


def tab(name, caption, on_click, color, font=None):
    button = sl.text_button(name, caption, on_click, sl.stretch(), color=color, size=56, font=font, width=TAB_W)
    # A landscape tablet leaves the tabs less room between the start-again button and the score.
    for kid in button["children"]:
        if kid["name"] == "Caption":
            kid["components"][1].update(bestFit=True, minFontSize=30)
    return button


def screen(name, content, roots, bg="quiz"):
    # No title: the tabs, which name the two games, stand in its place.
    kids = [sl.background(bg)]
    kids.extend(content)
    kids.append(sl.back_button())
    kids.append(sl.listen_button(sl.corner_rect()))
    kids.extend(sl.transition_squares())
    return sl.scene([sl.camera(), sl.bg_music(), sl.navigation("ClassSelection"), *roots, sl.instruction("pairs"),
                     sl.canvas(kids)])


def nursery():
    panel1, panel2 = "LettersPanel", "HindiPanel"
    panels = {"panel1": "Canvas/%s" % panel1, "panel2": "Canvas/%s" % panel2}
    letters = game_object("LettersGame", "NewMatchManager", letter_pairs("ABCDEF"), panel1, 6, panels, "LettersDone")
    # Pre-readers hear each letter and word they tap.
    letters["components"].append(dict(spoken(
        [(c, "audio/voice/capital/%s.ogg" % c) for c in "ABCDEF"] +
        [(c.lower(), "audio/voice/small/%s.ogg" % c.lower()) for c in "ABCDEF"]), game="LettersGame"))
    hindi = game_object("HindiGame", "NewMatchManager", hindi_pairs(), panel2, 6, panels, "HindiDone",
                        speech=spoken([(t, ins.word_clip("hi", k)) for k, t in ins.WORDS["hi"].items()]))
    content = [
        tabs([tab("LettersTab", "A B C", binding("LettersGame", "NewMatchManager", "SwitchToPanel1"), B["blue"]),
              tab("HindiTab", "अ आ इ", binding("HindiGame", "NewMatchManager", "SwitchToPanel2"), B["pink"],
                  font=sl.FONT_DEVANAGARI)]),
        board_panel(panel1, "LettersGame", 6, True, FONT_LATIN, FONT_LATIN, 120, 120, P[1], True),
        board_panel(panel2, "HindiGame", 6, True, FONT_HINDI, FONT_HINDI, 110, 84, P[5], False),
        finished_panel("LettersDone", "Well done!"),
        finished_panel("HindiDone", "बहुत बढ़िया!", font=sl.FONT_DEVANAGARI),
    ]
    return screen("NurseryDilemma", content, [letters, hindi])


def lkg():
    panel1, panel2 = "NumbersPanel", "AnimalsPanel"
    numbers = game_object("NumbersGame", "MatchManager",
                          [{"itemA": str(n), "itemB": dots} for n, dots in NUMBERS], panel1, 6, None, "NumbersDone")
    # The numerals are said; the dots are not (counting them is the game).
    numbers["components"].append(dict(spoken([(str(n), "audio/voice/numbers/%d.ogg" % n) for n, _ in NUMBERS]),
                                      game="NumbersGame"))
    animals = game_object("AnimalsGame", "NewMatchManager1",
                          [{"itemA": a, "itemB": s} for a, s in ANIMAL_SOUNDS], panel2, 6,
                          {"panel1": "Canvas/%s" % panel1, "panel2": "Canvas/%s" % panel2}, "AnimalsDone",
                          speech=spoken([(t, ins.word_clip("en", k)) for k, t in ins.WORDS["en"].items()]))
    content = [
        tabs([tab("NumbersTab", "1 2 3", [binding("AnimalsGame", "NewMatchManager1", "SwitchToPanel1"),
                                          binding("NumbersGame", "MatchManager", "ResetGame")], B["green"]),
              tab("AnimalsTab", "Animals", binding("AnimalsGame", "NewMatchManager1", "SwitchToPanel2"), B["orange"])]),
        board_panel(panel1, "NumbersGame", 6, False, sl.FONT_LATIN, sl.FONT_LATIN, 120, 110, P[2], True,
                    b_rows=NUMBER_B_ROWS),
        board_panel(panel2, "AnimalsGame", 6, False, sl.FONT_LATIN, sl.FONT_LATIN, 84, 84, P[0], False),
        finished_panel("NumbersDone", "Well done!"),
        finished_panel("AnimalsDone", "Well done!"),
    ]
    return screen("LKGRealDilemma", content, [numbers, animals])


# ------------------------------------------------------------------------------------ drag lines

# Rounds of tools/matching/gen_pictures.py: the pictures content/matching/<round>/<name>.png and
# their shadows <name>_shadow.png.
ROUNDS = [
    ("animals", ["cat", "elephant", "duck", "rabbit"]),
    ("fruits", ["apple", "banana", "grapes", "pineapple"]),
    ("vehicles", ["car", "bicycle", "aeroplane", "sailboat"]),
    ("things", ["umbrella", "star", "house", "tree"]),
]
CARD = 1.8         # world units; the camera shows at least 8.8 across, so a phone still fits a row
GAP = 0.35         # RandomizeCards.offsetV
ROW_OFFSET = 2.05  # RandomizeCards.offsetH
ANCHOR_Y = -0.35   # a little below the middle: the title band covers the top
FIT_MARGIN = 0.3   # FitCardRows: world units kept free round the cards
FIT_BETWEEN = 1.4  # FitCardRows: least room between pictures and shadows, for the lines
FIT_MAX = 3.2      # FitCardRows: the largest card side
LINE_COLOURS = ["#FF7A59", "#4FB3FF", "#7BD389", "#B98CFF"]


def world_card(name, picture, components, order):
    return obj(name, [comp("SpriteRenderer", sprite=picture, size=[CARD, CARD], sortingOrder=order),
                      comp("BoxCollider2D", size=[CARD, CARD]), *components])


def drag_round(index, folder, names):
    kids = []
    for k, name in enumerate(names):
        match_id = index * 10 + k + 1
        kids.append(world_card(name.capitalize(), "matching/%s/%s.png" % (folder, name), [
            comp("LineRenderer", widthMultiplier=0.16, color=LINE_COLOURS[k % 4], sortingOrder=5),
            comp("ObjectMatchingGame", matchId=match_id)], 2))
    for k, name in enumerate(names):
        kids.append(world_card(name.capitalize() + "Shadow", "matching/%s/%s_shadow.png" % (folder, name),
                               [comp("ObjectMatchForm", matchId=index * 10 + k + 1)], 1))
    layout = comp("RandomizeCards", offsetV=GAP, offsetH=ROW_OFFSET,
                  cardsTop=["./%s" % n.capitalize() for n in names],
                  cardsBottom=["./%sShadow" % n.capitalize() for n in names])
    # Then the cards grow to the room between the title and the hint line, standing as two columns
    # on a phone held upright (four across it stayed small between wide empty bands).
    fit = comp("FitCardRows", layout=".", above="Canvas/Title", below="Canvas/ListenAgain", margin=FIT_MARGIN,
               gap=GAP, between=FIT_BETWEEN, maxCard=FIT_MAX)
    return obj("Round%d" % (index + 1), [layout, fit], kids, active=index == 0, position=(0, ANCHOR_Y, 0))


def class_dilemma():
    rounds = obj("Rounds", [comp("MatchRounds", rounds=["Rounds/Round%d" % (i + 1) for i in range(len(ROUNDS))],
                                 rightClip=RIGHT, wrongClip=WRONG, roundClip="audio/sfx/match.ogg",
                                 finishedClip=FINISHED, praiseClip="audio/voice/praise/you_did_it.ogg",
                                 finishedPanel="Canvas/AllDone",
                                 playAgainButton="Canvas/AllDone/Card/PlayAgainButton")],
                 [drag_round(i, folder, names) for i, (folder, names) in enumerate(ROUNDS)])
    # The canvas draws over the world, so the backdrop is a world picture big enough for any shape.
    backdrop = obj("Backdrop", [comp("SpriteRenderer", sprite="pictures/bg_memory_landscape.png", size=[32, 18],
                                     sortingOrder=-10)])
    # As wide as the room the title leaves at its right; three digits shrink to keep clear of the star.
    score_text = sl.label("Text", " 0", size=52, color=sl.INK, wrap=False, outline_c=sl.WHITE, outline_width=4,
                          rect_c=sl.stretch(left=68, right=10))
    score_text["components"][1].update(bestFit=True, minFontSize=30)
    score = obj("ScoreBadge", [
        sl.rect((1, 1), (1, 1), (-30, -sl.TITLE_TOP), (sl.TITLE_SIDE - 36, sl.TITLE_H), (1, 1)),
        sl.rounded(P[3], radius=sl.TITLE_H / 2, outline=sl.WHITE, outline_width=6),
        sl.shadow((0, -8), "#00000030"),
        comp("ScoreManager", scoreText="Canvas/ScoreBadge/Text"),
    ], [
        obj("Star", [sl.rect((0, 0.5), (0, 0.5), (10, 0), (52, 52), (0, 0.5)), sl.image("pictures/icon_star.png")]),
        score_text,
    ])
    hint_text = "Draw a line from each picture to its shadow."
    # The written line with the listen-again button at its right end, which says it.
    hint_w, listen = 760, 120
    hint = obj("Hint", [sl.rect((0.5, 0), (0.5, 0), (-(listen + 16) / 2, 14), (hint_w, 84), (0.5, 0)),
                        sl.rounded("#FFFFFFE0", 42), sl.shadow((0, -6), "#00000022")], [
        sl.label("Text", hint_text, size=sl.fit_size(hint_text, hint_w - 60, 42), color=sl.INK, wrap=False,
                 rect_c=sl.stretch(left=24, right=24)),
    ])
    listen_button = sl.listen_button(sl.rect((0.5, 0), (0.5, 0), ((hint_w + 16) / 2, 14), (listen, listen),
                                             (0.5, 0)))
    kids = [sl.title("Match the shapes"), hint, listen_button, score, finished_panel("AllDone", "You did it!"),
            sl.back_button()]
    kids.extend(sl.transition_squares())
    cam = obj("Main Camera", [comp(sl.UI["Camera"], orthographicSize=4.4, minVisibleWidth=8.8,
                                   backgroundColor=sl.BG_COLOR)], position=(0, 0, -10))
    return sl.scene([cam, sl.bg_music(), sl.navigation("ClassSelection"), backdrop, rounds, sl.instruction("shadows"),
                     sl.canvas(kids)])


SCENES = {"NurseryDilemma": nursery, "LKGRealDilemma": lkg, "ClassDilemma": class_dilemma}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="only report files that would change")
    args = ap.parse_args()
    return sl.write_scenes(((name, build()) for name, build in SCENES.items()), args.check)


if __name__ == "__main__":
    sys.exit(main())
