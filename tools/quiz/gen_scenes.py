#!/usr/bin/python3
"""Scene files of the four quizzes and the memory card game.

Writes content/scenes/EnglishQuiz.json, HindiQuiz.json, NumberQuiz.json, RhymesQuiz.json and
CrackThePuzzle.json with the shared screen parts of tools/scenes/scenelib.py (background, title,
back arrow, navigation, music, transition squares). The quiz questions live in the data files that
tools/quiz/gen_quiz.py writes (content/quiz/<set>.json); the scenes only name them.

Layout: the question card and the answer buttons are two cells of an `AdaptiveGrid`, so they
stack on a portrait phone and sit side by side on a landscape screen. The memory cards fill the
play field through `GridCellFitter`.

Usage: tools/quiz/gen_scenes.py [--check]   (--check: exit 1 if a file would change)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scenes"))

import scenelib as sl  # noqa: E402
from scenelib import binding, comp, obj  # noqa: E402

P = sl.PALETTE
QUIZ = "Quiz"            # root object with the GameManager and the question's audio player
GAME = "Game"            # root object with the GameController and AddButtons
FONT_HINDI = sl.FONT_DEVANAGARI
BUTTON_PICTURE = "pictures/button_rounded.png"
BUTTON_BORDER = [50, 50, 50, 56]  # left, top, right, bottom of the 9-slice picture
CORRECT = "audio/sfx/correct.ogg"
WRONG = "audio/sfx/wrong.ogg"

QUIZZES = {
    # scene: (title, data file, accent colour, question text size, option text size, option font,
    #         share of the card for the text, placeholder picture)
    "EnglishQuiz": ("ABC quiz", "quiz/english.json", P[1], 96, 110, sl.FONT_LATIN, 0.26, "act_english_quiz"),
    "HindiQuiz": ("अक्षर और गिनती", "quiz/hindi.json", P[5], 96, 100, FONT_HINDI, 0.26, "act_hindi_quiz"),
    "NumberQuiz": ("Numbers", "quiz/numbers.json", P[2], 80, 120, sl.FONT_LATIN, 0.24, "act_number_quiz"),
    "RhymesQuiz": ("Rhymes", "quiz/rhymes.json", P[4], 96, 96, sl.FONT_LATIN, 0.36, "act_rhymes"),
}

SPEAKER = "Canvas/Content/QuestionCard/SpeakerButton"
BOTTOM = 200  # room under the content for the next button


def content_rect():
    return sl.stretch(left=40, right=40, top=sl.CONTENT_TOP, bottom=BOTTOM)


def score_badge(text, color=P[3]):
    """Round badge at the top right, level with the title, holding the score label "Text"."""
    return obj("ScoreBadge", [
        sl.rect((1, 1), (1, 1), (-30, -sl.TITLE_TOP), (sl.TITLE_H, sl.TITLE_H), (1, 1)),
        sl.rounded(color, radius=9999, outline=sl.WHITE, outline_width=6),
        sl.shadow((0, -8), "#00000030"),
    ], [
        obj("Star", [sl.stretch(12), sl.image("pictures/icon_star.png", color="#FFFFFF55")]),
        score_label(text, 76),
    ])


def score_label(text, size):
    """The number of a round badge: it shrinks as it grows past two digits, so three stay inside the
    circle (the box is the widest the circle allows at the digits' height)."""
    label = sl.label("Text", text, size=size, color=sl.INK, wrap=False, outline_c=sl.WHITE, outline_width=4,
                     rect_c=sl.stretch(left=20, right=20))
    label["components"][1].update(bestFit=True, minFontSize=30)
    return label


def pill(name, caption, on_click, rect_c, color, icon=None, size=56, active=True, width=420):
    return sl.text_button(name, caption, on_click, rect_c, color=color, size=size, icon=icon, active=active,
                          width=width)


def screen(name, title, title_font, content, roots, instruction, language="en"):
    kids = [sl.background("quiz" if name != "CrackThePuzzle" else "memory"), sl.title(title, font=title_font)]
    kids.extend(content)
    kids.append(sl.back_button())
    kids.append(sl.listen_button())
    kids.extend(sl.transition_squares())
    return sl.scene([sl.camera(), sl.bg_music(), sl.navigation("ClassSelection"), *roots,
                     sl.instruction(instruction, language), sl.canvas(kids)])


# ------------------------------------------------------------------------------------- quizzes
def sliced_image(picture):
    # Written out: comp()'s keyword "type" would replace the component's own type name.
    c = comp(sl.UI["Image"], sprite=picture, color=sl.WHITE, border=BUTTON_BORDER, raycastTarget=True)
    c["imageType"] = "Sliced"
    return c


def fitted(label, size, minimum=36):
    """A label whose font size steps down from `size` until its text fits (FitText)."""
    label["components"].append(comp("FitText", maxSize=size, minSize=minimum))
    return label


def option_button(i, font, size):
    return obj("Option%d" % i, [
        sl.rect(size=(480, 330)),
        sliced_image(BUTTON_PICTURE),
        sl.shadow((0, -8), "#00000030"),
        sl.button_comp([]),
    ], [
        fitted(sl.label("Text", "", size=size, color=sl.INK, font=font,
                        rect_c=sl.stretch(left=24, right=24, top=16, bottom=40), wrap=False), size),
    ])


def quiz_scene(name):
    title, data, accent, q_size, o_size, o_font, text_share, placeholder = QUIZZES[name]
    title_font = FONT_HINDI if name == "HindiQuiz" else sl.FONT_LATIN
    language = "hi" if name == "HindiQuiz" else "en"
    card = obj("QuestionCard", [
        sl.rect(size=(950, 680)),
        sl.rounded("#FFFFFFF2", 56, outline=accent, outline_width=10, raycast=True),
        sl.shadow((0, -12), "#00000030"),
    ], [
        obj("Picture", [sl.rect((0.06, text_share + 0.02), (0.94, 0.95), (0, 0), (0, 0)),
                        sl.image("pictures/%s.png" % placeholder, preserve_aspect=True)]),
        fitted(sl.label("Text", "", size=q_size, color=sl.INK, font=o_font,
                        rect_c=sl.rect((0.04, 0.03), (0.96, text_share), (0, 0), (0, 0))), q_size),
        sl.icon_button("SpeakerButton", "pictures/icon_speaker.png", "♪", binding(SPEAKER, "QuestionSpeaker", "Speak"),
                       sl.rect((1, 1), (1, 1), (-18, -18), (130, 130), (1, 1)), color=accent),
    ])
    # The speaker's own component plays the question on the quiz's audio player, then reads the
    # answers one by one (pre-readers hear every answer, not only the question).
    card["children"][-1]["components"].append(comp("QuestionSpeaker", source=QUIZ, playOnChange=True, delay=0.4,
                                                    game=QUIZ, readAnswers=True, answerGap=0.35))
    options = obj("Options", [sl.rect(size=(950, 680)),
                              comp("AdaptiveGrid", spacing=sl.TARGET_GAP, cellAspect=1.45, maxCell=520)],
                  [option_button(i, o_font, o_size) for i in range(4)])
    content = obj("Content", [content_rect(), comp("AdaptiveGrid", spacing=40, cellAspect=1.4, maxCell=1000)],
                  [card, options])
    next_button = pill("NextButton", "Next", binding(QUIZ, "GameManager", "OnNextQuestionButton"),
                       sl.rect((0.5, 0), (0.5, 0), (0, 34), (440, sl.CHILD_TARGET), (0.5, 0)), P[2],
                       icon="pictures/icon_next.png", size=60, active=False, width=440)
    # Shown only when another level follows, and then it says so after the panel's own line.
    next_level_pill = pill("NextLevelButton", "Next level", binding(QUIZ, "GameManager", "OnNextLevelButton"),
                           sl.rect(size=(380, 130)), P[2], icon="pictures/icon_next.png", size=52, width=380)
    next_level_pill["components"].extend(sl.spoken_line("quiz_next_level", language, delay=0.9))
    end_buttons = obj("Buttons", [sl.rect((0.05, 0.06), (0.95, 0.36), (0, 0), (0, 0)),
                                  comp("AdaptiveGrid", spacing=sl.TARGET_GAP, cellAspect=2.0, maxCell=380)], [
        pill("RestartButton", "Again", binding(QUIZ, "GameManager", "OnRestartButton"), sl.rect(size=(380, 130)),
             P[7], icon="pictures/icon_retry.png", size=52, width=380),
        next_level_pill,
    ])
    # A quiet first-try count for the grown-ups: one small star per question, lit when it was
    # answered right on the first tap (levels hold at most ten questions).
    first_try_row = obj("FirstTryStars", [sl.rect((0.08, 0.45), (0.92, 0.55), (0, 0), (0, 0)),
                                          comp("HorizontalLayoutGroup", spacing=8, childAlignment="MiddleCenter",
                                               childControlWidth=False, childControlHeight=False)],
                        [obj("Star%d" % i, [sl.rect(size=(58, 58)), sl.image("pictures/icon_star_gold.png")])
                         for i in range(10)])
    end_panel = obj("EndPanel", [sl.stretch(), comp(sl.UI["Image"], color="#3A2E5C99", raycastTarget=True),
                                 *sl.spoken_line("quiz_end", language, delay=0.8)], [
        obj("Card", [sl.rect(size=(860, 720)), sl.rounded(sl.WHITE, 64, outline=P[3], outline_width=12, raycast=True),
                     sl.shadow((0, -14), "#00000040")], [
            obj("Star", [sl.rect((0.5, 1), (0.5, 1), (0, -30), (190, 190), (0.5, 1)),
                         sl.image("pictures/icon_star_gold.png")]),
            sl.label("Message", "Well done!", size=92, color=sl.INK,
                     rect_c=sl.rect((0.05, 0.56), (0.95, 0.72), (0, 0), (0, 0)), wrap=False),
            first_try_row,
            sl.label("FirstTryText", "", size=36, color="#6B6386",
                     rect_c=sl.rect((0.05, 0.37), (0.95, 0.44), (0, 0), (0, 0)), wrap=False),
            end_buttons,
        ]),
    ], active=False)
    buttons = ["Canvas/Content/Options/Option%d" % i for i in range(4)]
    manager = obj(QUIZ, [
        comp("AudioSource", volume=1.0),
        comp("GameManager", gameFiles=[data],
             questionText="Canvas/Content/QuestionCard/Text", questionAudio=QUIZ,
             questionImage="Canvas/Content/QuestionCard/Picture", optionButtons=buttons,
             scoreText="Canvas/ScoreBadge/Text", nextButton="Canvas/NextButton", endPanel="Canvas/EndPanel",
             nextLevelButton="Canvas/EndPanel/Card/Buttons/NextLevelButton",
             correctAudioClip=CORRECT, wrongAudioClip=WRONG,
             firstTryStars=["Canvas/EndPanel/Card/FirstTryStars/Star%d" % i for i in range(10)],
             firstTryText="Canvas/EndPanel/Card/FirstTryText",
             alphabetFont=sl.FONT_LATIN, hindiFont=FONT_HINDI, numbersFont=sl.FONT_LATIN),
    ])
    return screen(name, title, title_font, [content, next_button, end_panel, score_badge("0")], [manager], "quiz",
                  language)


# ------------------------------------------------------------------------------------- memory
MEMORY_LINES = "#B98CFF99"

def landscape(rect_c):
    """The placement a rectangle takes on a screen wider than tall (`LandscapeRect`)."""
    return comp("LandscapeRect", **{k: rect_c[k] for k in ("anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                                            "sizeDelta")})


def memory_scene():
    card = obj("Card", [
        sl.rect(size=(200, 200)),
        comp(sl.UI["Image"], sprite="cards/card_back.png", color=sl.WHITE, preserveAspect=False, raycastTarget=True),
        sl.button_comp([]),
    ])
    field = obj("PlayField", [
        # The listen-again button stands below the cards, or beside them on a landscape screen.
        sl.stretch(left=30, right=30, top=sl.CONTENT_TOP, bottom=sl.TITLE_H + 60),
        landscape(sl.stretch(left=sl.TITLE_H + 60, right=sl.TITLE_H + 60, top=sl.CONTENT_TOP, bottom=40)),
        comp(sl.UI["Grid"], cellSize=[260, 260], spacing=[14, 14], childAlignment="MiddleCenter",
             constraint="FixedColumnCount", constraintCount=3),
        comp("GridCellFitter", cellAspect=1, maxCell=340),
    ])
    win = obj("WinText", [sl.rect(size=(900, 300)), sl.rounded(sl.WHITE, 64, outline=P[3], outline_width=12),
                          sl.shadow((0, -14), "#00000040"), *sl.spoken_line("memory_won", delay=0.8)], [
        obj("Star", [sl.rect((0, 0.5), (0, 0.5), (40, 0), (200, 200), (0, 0.5)),
                     sl.image("pictures/icon_star_gold.png")]),
        fitted(sl.label("Text", "You found them all!", size=72, color=sl.INK, wrap=False,
                        rect_c=sl.stretch(left=250, right=40, top=20, bottom=20)), 72),
    ], active=False)
    # Its click action is added by the GameController; an authored one would run NextLevel twice.
    next_level = pill("NextLevelButton", "Next level", None, sl.rect((0.5, 0.5), (0.5, 0.5), (0, -250), (460, 150)),
                      P[2], icon="pictures/icon_next.png", size=60, active=False, width=460)
    game = obj(GAME, [
        comp("GameController", bgImage="cards/card_back.png", winText="Canvas/WinText",
             nextLevelButton="Canvas/NextLevelButton", scoreText="Canvas/ScoreBadge/Text", addButtons=GAME,
             correctMatchClip="audio/sfx/match.ogg", incorrectMatchClip="audio/sfx/mismatch.ogg",
             winClip="audio/sfx/level_won.ogg", flipClip="audio/sfx/card_flip.ogg", folderRoot="cards"),
        # A soft purple of the memory backdrop instead of black bars round the cards.
        comp("AddButtons", puzzleField="Canvas/PlayField", btn="Card", lineColor=MEMORY_LINES),
    ])
    doc = screen("CrackThePuzzle", "Memory", sl.FONT_LATIN, [field, win, next_level, score_badge(" 0", P[5])], [game],
                 "memory")
    doc = {"templates": {"Card": card}, **doc}
    return doc


def main() -> int:
    # --check: report committed scenes that no longer match this generator, write nothing.
    docs = [(name, quiz_scene(name)) for name in QUIZZES] + [("CrackThePuzzle", memory_scene())]
    return sl.write_scenes(docs, check="--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
