#!/usr/bin/python3
"""Writes the app's scene files (content/scenes/*.json) and the scene list (scenes.json).

    /usr/bin/python3 tools/scenes/gen_scenes.py          # all screens of the shell
    /usr/bin/python3 tools/scenes/gen_scenes.py --check  # exit 1 if a file would change

Screens that other developers own (the quizzes, the memory game, the rotation puzzle, the tracing
game, the sign-in and form screens) are only written as a friendly placeholder when their file does not exist yet; an
existing file is never touched.
"""

from __future__ import annotations

import argparse
import json
import sys
import pathlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import scenelib as sl  # noqa: E402
from scenelib import binding, comp, obj  # noqa: E402
import offline_scene  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "progress"))
import scenes as progress_scenes  # noqa: E402

M = sl.msg  # a text from the message catalogue

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tracing"))
import hindi_items  # noqa: E402  (the Hindi trace items, in the game's order)
import options_scene as tracing_options  # noqa: E402

START = "Start"
STUDENT_FORM = "StudentForm"
BOOKS_FEEDBACK = "BooksFeedback"
QUIZ_FEEDBACK = "QuizFeedback"

CLASS_SCENES = ["NurseryRealD", "LKGRealD1Demo", "UKGRealD"]

# Scene list: position 0 is where the app starts.
SCENE_LIST = [
    START, "ClassSelection",
    "NurseryRealD", "NurseryRealD2", "LKGRealD1Demo", "UKGRealD", "UKGRealD2",
    "AlphabetTracingMainMenu", "Alphabet Tracing MainGame",
    "EnglishQuiz", "HindiQuiz", "NumberQuiz", "RhymesQuiz", "CrackThePuzzle",
    "Solvetheunsolved", "MatchJumble", "NurseryDilemma", "LKGRealDilemma", "ClassDilemma",
    "NurseryAR", "LKGAR", "UKGAR",
    "PhoneLogin", "LoginNew", STUDENT_FORM, BOOKS_FEEDBACK, QUIZ_FEEDBACK,
    progress_scenes.WHO, progress_scenes.CHILDREN, progress_scenes.PROGRESS, tracing_options.SCENE,
    offline_scene.SCENE,
]

# Scenes that bring their own sound: the background music stops there (SwapScenes).
MUSIC_FREE = {"NurseryAR", "UKGAR", "MatchJumble"}

P = sl.PALETTE  # orange, blue, green, yellow, purple, pink, teal, amber
B = sl.BUTTON_COLORS


def pic(name: str) -> str | None:
    return sl.pick_picture(f"pictures/{name}.png")


# Activities: scene, caption, picture, accent colour, short instruction for the shell screens.
ACT = {
    "tracing": ("AlphabetTracingMainMenu", "Tracing", "act_tracing", P[0], None),
    "english": ("EnglishQuiz", "ABC quiz", "act_english_quiz", P[1], "Look at the picture and find its first letter."),
    "hindi": ("HindiQuiz", "Hindi", "act_hindi_quiz", P[5], "Listen and pick the right Hindi letter."),
    "numbers": ("NumberQuiz", "Numbers", "act_number_quiz", P[2], "Count the things and tap the right number."),
    "rhymes": ("RhymesQuiz", "Rhymes", "act_rhymes", P[4], "Sing along and find the word that rhymes."),
    "memory": ("CrackThePuzzle", "Memory", "act_memory", P[3], "Turn two cards. Can you find the pairs?"),
    "puzzle": ("Solvetheunsolved", "Puzzle", "act_puzzle", P[6], "Tap the pieces to turn them. Make the picture right again!"),
    "match3": ("MatchJumble", "Match 3", "act_match_three", P[4], "Swap two gems to make a row of three."),
    "match_n": ("NurseryDilemma", "Matching", "act_pair_matching", P[7], "Join each picture to its partner."),
    "match_l": ("LKGRealDilemma", "Matching", "act_pair_matching", P[7], "Join each picture to its partner."),
    "match_u": ("ClassDilemma", "Matching", "act_pair_matching", P[7], "Draw a line from each thing to its shape."),
    "ar_n": ("NurseryAR", "3D world", "act_ar", P[1], "Hold up a picture card and watch it come alive!"),
    "ar_l": ("LKGAR", "3D world", "act_ar", P[1], "Hold up a picture card and watch it come alive!"),
    "ar_u": ("UKGAR", "3D world", "act_ar", P[1], "Hold up a picture card and watch it come alive!"),
}

# Titles of the activity screens (the games themselves live in other subsystems).
ACT_TITLES = {
    "Solvetheunsolved": "Picture puzzle", "MatchJumble": "Match three", "NurseryDilemma": "Find the pairs",
    "LKGRealDilemma": "Find the pairs", "ClassDilemma": "Match the shapes", "NurseryAR": "3D animals",
    "LKGAR": "3D world", "UKGAR": "3D world",
}


def screen(name: str, title: str | None, content: list, *, bg="classroom", music=None, back=True,
           fallback="ClassSelection", back_key=None, corner=None, extra_roots=(), instruction=None,
           listen_rect=None, language="en", transition_time=0.5) -> dict:
    """One screen: camera, music (unless the scene stops it), navigation, and a canvas with the
    background, the title, the content, the back arrow and the transition squares on top. With an
    instruction key the screen says what to do at open and has a listen-again button."""
    if music is None:
        music = name not in MUSIC_FREE
    if name in MUSIC_FREE and back_key is None:
        # The history rides on the music object, which this scene removes: the back key goes to
        # the start screen, which forwards to the class screen of the remembered class.
        back_key = "SceneQuit"
    kids = [sl.background(bg)]
    if title:
        kids.append(sl.title(title))
    kids.extend(content)
    if back:
        kids.append(sl.back_button())
    if corner:
        kids.append(corner)
    if instruction:
        kids.append(sl.listen_button(listen_rect))
    kids.extend(sl.transition_squares())
    roots = [sl.camera(), sl.bg_music() if music else None, sl.navigation(fallback, transition_time, back_key=back_key),
             *extra_roots, sl.instruction(instruction, language) if instruction else None, sl.canvas(kids)]
    return sl.scene(roots)


def content_box(bottom=60, top=sl.CONTENT_TOP) -> dict:
    return sl.stretch(left=40, right=40, top=top, bottom=bottom)


# Two rows of the grown-ups' pills (9 mm tall, 2 mm apart) upright; one row on a landscape phone,
# where the height is the class cards'.
BAR_H = 2 * (sl.GROWN_UP_TARGET + 5) + sl.TARGET_GAP
BAR_H_WIDE = sl.GROWN_UP_TARGET + 5
# Room for the listen-again button under a screen's content: its touch square (10 px from the
# screen's edge) and 2 mm more.
LISTEN_STRIP = sl.CHILD_TARGET + 10 + sl.TARGET_GAP
# Content that reaches the top corners starts 2 mm below the round buttons' touch squares.
CORNER_CLEAR = sl.TITLE_TOP - (sl.CHILD_TARGET - sl.TITLE_H) / 2 + sl.CHILD_TARGET + sl.TARGET_GAP


def landscape(rect_c: dict) -> dict:
    """The same rectangle as a `LandscapeRect`: where the object goes on a screen wider than tall."""
    keys = ("anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta")
    return comp("LandscapeRect", **{k: rect_c[k] for k in keys})


def bottom_bar(buttons: list) -> dict:
    """Pill buttons along the bottom edge: two rows upright, one on a landscape screen."""
    return obj("BottomBar", [sl.rect((0, 0), (1, 0), (0, 30), (-80, BAR_H), (0.5, 0)),
                             landscape(sl.rect((0, 0), (1, 0), (0, 30), (-80, BAR_H_WIDE), (0.5, 0))),
                             comp("AdaptiveGrid", spacing=sl.TARGET_GAP, cellAspect=3.0, maxCell=440)], buttons)


def activity_card(key: str, name=None) -> dict:
    scene, caption, picture, accent, _ = ACT[key]
    return sl.picture_button(name or f"Card{scene}", pic(picture), caption, sl.go(scene), accent=accent)


def more_card(target: str) -> dict:
    return sl.picture_button("CardMore", pic("icon_next"), "More", sl.go(target), color=P[2], accent=sl.WHITE)


# ---------------------------------------------------------------------------------------- screens

def start_screen() -> dict:
    gate = comp("RegistrationManager", welcomePanel="Canvas/Layout/Welcome",
                consentPanel="Canvas/Layout/Cards/Consent", registrationPanel="Canvas/Layout/Cards/Registration")
    welcome = obj("Welcome", [sl.stretch()], [
        sl.label("Hello", M("start.hello"), size=110, color=sl.INK, rect_c=sl.rect((0, 0.78), (1, 1), (0, 0), (0, 0)),
                 wrap=False),
        obj("Mascot", [sl.rect((0.15, 0.22), (0.85, 0.78), (0, 0), (0, 0)), sl.image(pic("class_nursery"))]),
        sl.label("Tagline", M("start.tagline"), size=50, color=sl.INK,
                 rect_c=sl.rect((0.04, 0), (0.96, 0.22), (0, 0), (0, 0))),
    ])
    card = lambda name, kids, active=True: obj(name, [sl.stretch(), sl.rounded("#FFFFFFF2", 56, outline=P[1],
                                                                               outline_width=8, raycast=True),
                                                       sl.shadow((0, -12), "#00000030")], kids, active=active)
    consent = card("Consent", [
        sl.label("Heading", M("consent.heading"), size=64, rect_c=sl.rect((0, 0.82), (1, 1), (0, -10), (0, 0))),
        sl.label("Text", M("consent.text"),
                 size=42, rect_c=sl.rect((0.06, 0.3), (0.94, 0.82), (0, 0), (0, 0))),
        sl.grown_ups(sl.text_button("AgreeButton", M("consent.agree"),
                                    binding("Gate", "RegistrationManager", "OnConsentAcknowledged"),
                                    sl.rect((0.5, 0.05), (0.5, 0.05), (0, 0), (520, sl.GROWN_UP_TARGET + 8), (0.5, 0)),
                                    color=B["green"], icon="pictures/icon_check.png", width=520)),
    ])
    reg_buttons = [
        sl.text_button("PhoneButton", M("registration.phone"), sl.go("PhoneLogin"), sl.stretch(), color=B["blue"],
                       icon="pictures/icon_lock.png", width=560),
        sl.text_button("NameButton", M("registration.name"), sl.go("LoginNew"), sl.stretch(), color=B["purple"],
                       icon="pictures/icon_home.png", width=560),
        sl.text_button("FormButton", M("registration.form"), sl.go(STUDENT_FORM), sl.stretch(), color=B["pink"],
                       icon="pictures/icon_menu.png", width=560),
        sl.text_button("StartButton", M("registration.start"),
                       binding("Gate", "RegistrationManager", "OnRegistrationCompleted"), sl.stretch(),
                       color=B["green"], icon="pictures/icon_next.png", width=560),
    ]
    # Sign-in and the form are a grown-up's; "Start learning!" is the child's way in.
    for button in reg_buttons[:3]:
        sl.grown_ups(button)
    # Options this installation is not set up for stay off the screen (NeedsSetting).
    reg_buttons[0]["components"].append(comp("NeedsSetting", settings=["phoneAuthApiKey"]))
    reg_buttons[2]["components"].append(comp("NeedsSetting", settings=["studentFormURL"]))
    registration = card("Registration", [
        sl.label("Heading", M("registration.heading"), size=60, rect_c=sl.rect((0, 0.84), (1, 1), (0, -10), (0, 0))),
        obj("Choices", [sl.rect((0.06, 0.04), (0.94, 0.84), (0, 0), (0, 0)),
                        comp("AdaptiveGrid", spacing=26, cellAspect=4.2, maxCell=620, maxColumns=1)], reg_buttons),
    ], active=False)
    layout = obj("Layout", [content_box(60), comp("AdaptiveGrid", spacing=40, cellAspect=1.05, maxCell=900)],
                 [welcome, obj("Cards", [sl.stretch()], [consent, registration])])
    # The app opens on this screen: its square slides off in 0.25 s (the screen is uncovered 0.1 s
    # after the first frame, not 0.2 s), so a child sees the start screen itself at once.
    doc = screen(START, None, [layout, sl.language_switch()], bg="sky", back=False, fallback="",
                 extra_roots=[obj("Gate", [gate])], transition_time=0.25)
    return doc


def class_selection() -> dict:
    cards = [
        sl.picture_button("Nursery", pic("class_nursery"), M("classes.nursery"), binding("Classes", "ClassSelection", "SelectClass", 0),
                          accent=P[5]),
        sl.picture_button("LKG", pic("class_lkg"), M("classes.lkg"), binding("Classes", "ClassSelection", "SelectClass", 1),
                          accent=P[2]),
        sl.picture_button("UKG", pic("class_ukg"), M("classes.ukg"), binding("Classes", "ClassSelection", "SelectClass", 2),
                          accent=P[1]),
    ]
    bar = bottom_bar([
        sl.text_button("BooksFeedbackButton", M("classes.feedback"), sl.go(BOOKS_FEEDBACK), sl.stretch(), color=B["purple"],
                       icon="pictures/icon_star.png", size=44),
        sl.text_button("QuizFeedbackButton", M("classes.quiz_ideas"), sl.go(QUIZ_FEEDBACK), sl.stretch(), color=B["orange"],
                       icon="pictures/icon_speaker.png", size=44),
        sl.text_button("LinkButton", M("classes.parents"), binding(sl.NAV, "LinkOpener", "OpenURL"), sl.stretch(),
                       color=B["teal"], icon="pictures/icon_globe.png", size=44),
        sl.text_button("ChildrenButton", M("classes.children"), sl.go(progress_scenes.CHILDREN), sl.stretch(),
                       color=B["green"], icon="pictures/icon_lock.png", size=44),
    ])
    bar["children"][-1]["components"].append(comp("AdultOnly"))
    for button in bar["children"][:2]:  # the two feedback forms post to one operator address
        button["components"].append(comp("NeedsSetting", settings=["feedbackFormURL"]))
        sl.grown_ups(button)  # the link button's LinkOpener asks the gate itself
    classes = obj("Classes", [comp("ClassSelection", classSceneNames=CLASS_SCENES)])
    cards_top = sl.CONTENT_TOP + sl.LANGUAGE_H + sl.TARGET_GAP + 8
    class_cards = sl.adaptive_grid("ClassCards", cards, sl.stretch(left=40, right=40, top=cards_top, bottom=BAR_H + 60),
                                   cell_aspect=0.85, max_cell=460)
    class_cards["components"].insert(1, landscape(sl.stretch(left=40, right=40, top=cards_top,
                                                                        bottom=30 + BAR_H_WIDE + sl.TARGET_GAP + 8)))
    doc = screen("ClassSelection", M("classes.title"),
                 [class_cards, bar,
                  sl.language_switch(sl.anchored(0.5, 1, (0, -sl.CONTENT_TOP), (2 * sl.LANGUAGE_W, sl.LANGUAGE_H)))],
                 bg="sky", back=False, fallback="", extra_roots=[classes], instruction="choose_class",
                 listen_rect=sl.corner_rect(), language="app")
    doc["objects"][2]["components"].append(comp("LinkOpener", targetURL="${parentsGuideURL}"))
    return doc


def class_scene(name: str, title: str, keys: list[str], more: str | None = None, page_two_of: str | None = None,
                bg="classroom") -> dict:
    """A class's activities as big picture cards. Top left: back (second pages) or the grown-ups
    link; top right: change class."""
    cards = [activity_card(k) for k in keys]
    if more:
        cards.append(more_card(more))
    change = sl.corner_button("ChangeClassButton", "pictures/icon_change_class.png", "?",
                              binding(sl.NAV, "ResetClassSelection", "ResetSelection"))
    # The bottom strip keeps the listen-again button clear of the cards.
    content = [sl.adaptive_grid("Activities", cards, content_box(LISTEN_STRIP, max(sl.CONTENT_TOP, CORNER_CLEAR)),
                                cell_aspect=0.85, max_cell=440),
               change, progress_scenes.child_picture_button()]
    if page_two_of is None:
        content.append(sl.corner_button("LinkButton", "pictures/icon_globe.png", "i",
                                        binding(sl.NAV, "LinkOpener", "OpenURL"), left=True))
    doc = screen(name, title, content, bg=bg, back=page_two_of is not None, fallback=page_two_of or "ClassSelection",
                 instruction="choose_game")
    nav = doc["objects"][2]
    nav["components"].append(comp("ResetClassSelection", classSelectionSceneName="ClassSelection"))
    nav["components"].append(comp("LinkOpener", targetURL="${makersWebsite}"))
    return doc


# Activity screens are written by this script only while they are still its shells: once the
# game's own generator (or a person) replaces a file, the mark is gone and the file is left alone.
SHELL_MARK = "_shell"
SHELL_NOTE = "Activity screen from tools/scenes/gen_scenes.py until the game itself replaces this file."


def is_replaceable(name: str) -> bool:
    path = sl.SCENES / f"{name}.json"
    if not path.exists():
        return True
    try:
        return SHELL_MARK in json.loads(path.read_text(encoding="utf-8"))
    except ValueError:
        return False


def activity_shell(scene: str, key: str) -> dict:
    """A pleasant screen for an activity whose game another part of the app provides."""
    _, caption, picture, accent, hint = ACT[key]
    card = obj("Card", [sl.rect((0.5, 0.5), (0.5, 0.5), (0, 40), (760, 900)),
                        sl.rounded("#FFFFFFF0", 64, outline=accent, outline_width=10, raycast=True),
                        sl.shadow((0, -14), "#00000030")], [
        obj("Picture", [sl.rect((0.1, 0.36), (0.9, 0.95), (0, 0), (0, 0)), sl.image(pic(picture))]),
        sl.label("Hint", hint or caption, size=50, rect_c=sl.rect((0.06, 0.04), (0.94, 0.34), (0, 0), (0, 0))),
    ])
    holder = obj("CardHolder", [content_box(60), comp("AdaptiveGrid", spacing=0, cellAspect=760 / 900, maxCell=760)],
                 [card])
    bg = "memory" if key.startswith("ar") or key == "match3" else "quiz"
    doc = screen(scene, ACT_TITLES.get(scene, caption), [holder], bg=bg)
    return {SHELL_MARK: SHELL_NOTE, **doc}


def placeholder(scene: str, title: str, picture: str | None, hint: str, accent=P[1], bg="quiz",
                fallback="ClassSelection") -> dict:
    card = obj("Card", [sl.rect((0.5, 0.5), (0.5, 0.5), (0, 40), (760, 900)),
                        sl.rounded("#FFFFFFF0", 64, outline=accent, outline_width=10, raycast=True),
                        sl.shadow((0, -14), "#00000030")], [
        obj("Picture", [sl.rect((0.1, 0.36), (0.9, 0.95), (0, 0), (0, 0)), sl.image(pic(picture) if picture else None)])
        if picture and pic(picture) else None,
        sl.label("Hint", hint, size=50, rect_c=sl.rect((0.06, 0.04), (0.94, 0.34), (0, 0), (0, 0))),
    ])
    holder = obj("CardHolder", [content_box(60), comp("AdaptiveGrid", spacing=0, cellAspect=760 / 900, maxCell=760)],
                 [card])
    return screen(scene, title, [holder], bg=bg, fallback=fallback)


# ------------------------------------------------------------------------------ the tracing menu

LETTER_COLOURS = [P[0], P[1], P[2], P[4], P[5], P[6], P[7]]
FACE = "pictures/button_rounded.png"   # white rounded face with a lip, tinted per button
FACE_BORDER = [50, 50, 50, 56]         # its nine-slice border: left, top, right, bottom


def letter_button(ch: str, i: int, font=None) -> dict:
    """A grid button of the letter menus: a coloured face picture and the letter on it. The
    decorator (`AddBordersToGridButtons`) frames it and takes over its picture at scene start."""
    size = sl.fit_size(ch, 150, 110, font or sl.FONT_LATIN) if font else 110
    return obj(ch, [sl.rect(size=(190, 190)),
                    sl.image(FACE, color=LETTER_COLOURS[i % len(LETTER_COLOURS)], preserve_aspect=False, raycast=True,
                             sliced=True, border=FACE_BORDER),
                    sl.button_comp([])],
               [sl.label("Text", ch, size=size, color=sl.WHITE, wrap=False, outline_c="#00000030", outline_width=3,
                         font=font)],
               tag="LetterButton")


def letters_panel(name: str, title: str, letters, capital: bool, hindi: bool = False) -> dict:
    """A scrolling grid of letter buttons that fits any width (as many columns as there is room
    for). The Hindi panel lists its items for the handler, which finds a letter by its place."""
    font = sl.FONT_DEVANAGARI if hindi else None
    handler = (comp("AlphabetButtonHandler", letterCase="hindi", letters=list(letters)) if hindi
               else comp("AlphabetButtonHandler", isCapitalLetters=capital))
    grid = [comp(sl.UI["Grid"], cellSize=[190, 190], spacing=[36, 36], childAlignment="UpperCenter",
                 constraint="Flexible", padding=[30, 30, 40, 40]),
            comp(sl.UI["Fitter"], verticalFit="PreferredSize")]
    view = sl.scroll_view("ScrollView", [letter_button(c, i, font) for i, c in enumerate(letters)],
                          rect_c=sl.stretch(left=30, right=30, top=sl.CONTENT_TOP, bottom=40), content_components=grid)
    return obj(name, [sl.stretch(),
                      handler,
                      comp("AddBordersToGridButtons", gridPanel="./ScrollView/Viewport/Content",
                           borderSprite="pictures/frame.png", borderSlice=[32, 32, 32, 32], borderColor="#3A2E5C99")],
               [sl.background("tracing"), sl.title(title, font=font), view,
                sl.back_button(binding("Canvas/Menus", "MenuManager", "OnBackButtonClick"))],
               active=False)


def numbers_panel() -> dict:
    # The view fills the screen below the title (the hint line under it), so a tall window
    # shows many rows instead of three in a fixed box.
    view = obj("ScrollView", [sl.stretch(left=60, right=60, top=sl.CONTENT_TOP, bottom=70),
                              comp(sl.UI["ScrollRect"], content="./Viewport/Content", viewport="./Viewport",
                                   horizontal=False, vertical=True)], [
        obj("Frame", [sl.stretch(-16), sl.rounded("#FFFFFFD0", 48, outline=P[2], outline_width=8)]),
        obj("Viewport", [sl.stretch(), comp(sl.UI["Image"], color="#FFFFFF00", raycastTarget=True)], [
            obj("Content", [sl.rect((0, 1), (1, 1), (0, 0), (0, 800), (0.5, 1))], [
                # Authored stand-in: the generator replaces it with the real grid.
                obj("Placeholder", [sl.rect(size=(150, 150))])]),
        ]),
    ])
    return obj("NumbersMenu", [sl.stretch(),
                               comp("NumberGridGenerator", buttonPrefab="NumberButton",
                                    contentParent="./ScrollView/Viewport/Content", scrollRect="./ScrollView",
                                    columns=5, fitColumns=True, spacing=[36, 36], padding=40, viewportHeight=0),
                               comp("NumberButtonHandler"),
                               comp("AddBordersToGridButtons", gridPanel="./ScrollView/Viewport/Content",
                                    borderSprite="pictures/frame.png", borderSlice=[32, 32, 32, 32],
                                    borderColor="#3A2E5C99")],
               [sl.background("tracing"), sl.title("Numbers 0 to 100"), view,
                sl.label("Hint", "Swipe up and down to find more numbers.", size=34, color=sl.INK,
                         rect_c=sl.rect((0, 0), (1, 0), (0, 4), (-80, 44), (0.5, 0))),
                sl.back_button(binding("Canvas/Menus", "MenuManager", "OnBackButtonClick"))],
               active=False)


def number_button_template() -> dict:
    return obj("NumberButton", [sl.rect(size=(150, 150)),
                                sl.image(FACE, color=P[2], preserve_aspect=False, raycast=True, sliced=True,
                                         border=FACE_BORDER),
                                sl.button_comp([])],
               [sl.label("Text", "0", size=72, color=sl.WHITE, wrap=False, outline_c="#00000030", outline_width=3)],
               tag="NumberButton")


def tracing_menu() -> dict:
    choices = [
        sl.picture_button("CapitalChoice", None, "ABC", binding("Canvas/Menus", "MenuManager", "ShowCapitalLettersMenu"),
                          color=P[0], accent=sl.WHITE, caption_size=150),
        sl.picture_button("SmallChoice", None, "abc", binding("Canvas/Menus", "MenuManager", "ShowSmallLettersMenu"),
                          color=P[1], accent=sl.WHITE, caption_size=150),
        sl.picture_button("NumberChoice", None, "123", binding("Canvas/Menus", "MenuManager", "ShowNumbersMenu"),
                          color=P[2], accent=sl.WHITE, caption_size=150),
        sl.picture_button("HindiChoice", None, "अ आ", binding("Canvas/Menus", "MenuManager", "ShowHindiMenu"),
                          color=P[4], accent=sl.WHITE, caption_size=130, font=sl.FONT_DEVANAGARI),
    ]
    for c, text in zip(choices, ["Capital letters", "Small letters", "Numbers", "हिंदी"]):
        c["children"].append(sl.label("Caption2", text, size=46, color=sl.WHITE,
                                      rect_c=sl.rect((0, 0.04), (1, 0.28), (0, 0), (0, 0))))
        c["children"][0]["components"][0] = sl.rect((0, 0.25), (1, 1), (0, 0), (0, 0))
    # The choice menu lies over sub-menus that stay active under it (back leaves them on): a
    # clear full-screen touch catcher keeps a tap on its blank parts from reaching their buttons.
    choice = obj("ChoiceMenu", [sl.stretch(), comp(sl.UI["Image"], color="#FFFFFF00", raycastTarget=True)], [
        sl.background("tracing"), sl.title("What shall we trace?"),
        sl.adaptive_grid("Choices", choices, content_box(60), cell_aspect=0.85, max_cell=460),
        sl.back_button(),
    ])
    menus = obj("Menus", [sl.stretch(),
                          comp("MenuManager", choiceMenu="Canvas/Menus/ChoiceMenu",
                               capitalLettersMenu="Canvas/Menus/CapitalLettersMenu",
                               smallLettersMenu="Canvas/Menus/SmallLettersMenu",
                               numbersMenu="Canvas/Menus/NumbersMenu",
                               hindiMenu="Canvas/Menus/HindiMenu")], [
        letters_panel("CapitalLettersMenu", "Capital letters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", True),
        letters_panel("SmallLettersMenu", "Small letters", "abcdefghijklmnopqrstuvwxyz", False),
        numbers_panel(),
        letters_panel("HindiMenu", "हिंदी अक्षर और अंक", hindi_items.NAMES, False, hindi=True),
        # Last, so it covers a sub-menu that is still active under it.
        choice,
    ])
    doc = screen("AlphabetTracingMainMenu", None, [menus], bg=None, back=False, instruction="trace_menu",
                 listen_rect=sl.corner_rect())
    doc["templates"] = {"NumberButton": number_button_template()}
    doc = {"templates": doc.pop("templates"), "objects": doc["objects"]}
    return doc


# ---------------------------------------------------------------------------------------- main

def build() -> tuple[dict, dict]:
    """Returns (scenes this script owns, placeholders for screens owned elsewhere)."""
    own = {
        START: start_screen(),
        "ClassSelection": class_selection(),
        "NurseryRealD": class_scene("NurseryRealD", "Nursery", ["tracing", "english", "numbers", "rhymes", "memory"],
                                    more="NurseryRealD2"),
        "NurseryRealD2": class_scene("NurseryRealD2", "Nursery games", ["match_n", "ar_n", "hindi"],
                                     page_two_of="NurseryRealD"),
        "LKGRealD1Demo": class_scene("LKGRealD1Demo", "LKG", ["tracing", "english", "hindi", "numbers", "puzzle",
                                                               "match_l", "memory", "ar_l"]),
        "UKGRealD": class_scene("UKGRealD", "UKG", ["tracing", "english", "hindi", "numbers", "rhymes", "match3"],
                                more="UKGRealD2"),
        "UKGRealD2": class_scene("UKGRealD2", "UKG games", ["match_u", "ar_u", "memory", "puzzle"],
                                 page_two_of="UKGRealD"),
        "AlphabetTracingMainMenu": tracing_menu(),
        progress_scenes.WHO: progress_scenes.who_is_playing(screen),
        progress_scenes.CHILDREN: progress_scenes.children(screen),
        progress_scenes.PROGRESS: progress_scenes.progress(screen),
        tracing_options.SCENE: tracing_options.options(screen, progress_scenes.PROGRESS),
        offline_scene.SCENE: offline_scene.offline(screen, progress_scenes.CHILDREN),
    }
    others = {
        # The match-three screen: tools/match3/gen_scene.py.
        "MatchJumble": activity_shell("MatchJumble", "match3"),
        # The pair matching screens: tools/matching/gen_scenes.py.
        "NurseryDilemma": activity_shell("NurseryDilemma", "match_n"),
        "LKGRealDilemma": activity_shell("LKGRealDilemma", "match_l"),
        "ClassDilemma": activity_shell("ClassDilemma", "match_u"),
        # The AR scenes: tools/ar/gen_scenes.py; a shell only stands in for a missing one.
        "NurseryAR": activity_shell("NurseryAR", "ar_n"),
        "LKGAR": activity_shell("LKGAR", "ar_l"),
        "UKGAR": activity_shell("UKGAR", "ar_u"),
        "Alphabet Tracing MainGame": placeholder("Alphabet Tracing MainGame", "Tracing", "act_tracing",
                                                 "Follow the dots with your finger!", P[0], "tracing",
                                                 "AlphabetTracingMainMenu"),
        "EnglishQuiz": placeholder("EnglishQuiz", "ABC quiz", "act_english_quiz", ACT["english"][4], P[1]),
        "HindiQuiz": placeholder("HindiQuiz", "Hindi", "act_hindi_quiz", ACT["hindi"][4], P[5]),
        "NumberQuiz": placeholder("NumberQuiz", "Numbers", "act_number_quiz", ACT["numbers"][4], P[2]),
        "RhymesQuiz": placeholder("RhymesQuiz", "Rhymes", "act_rhymes", ACT["rhymes"][4], P[4]),
        "Solvetheunsolved": activity_shell("Solvetheunsolved", "puzzle"),  # tools/puzzle/gen_scene.py
        "CrackThePuzzle": placeholder("CrackThePuzzle", "Memory", "act_memory", ACT["memory"][4], P[3], "memory"),
        "PhoneLogin": placeholder("PhoneLogin", "Phone sign-in", "icon_lock", "Sign in with your phone number.", P[1],
                                  "sky", START),
        "LoginNew": placeholder("LoginNew", "Sign in", "class_lkg", "Type the child's name and class.", P[4], "sky",
                                START),
        STUDENT_FORM: placeholder(STUDENT_FORM, "Student form", "class_ukg", "Tell us about the student.", P[5],
                                  "sky", START),
        BOOKS_FEEDBACK: placeholder(BOOKS_FEEDBACK, "Feedback", "icon_star_gold", "Tell us what you think.", P[4],
                                    "sky"),
        QUIZ_FEEDBACK: placeholder(QUIZ_FEEDBACK, "Quiz ideas", "act_english_quiz", "Which quiz should we add?",
                                   P[0], "sky"),
    }
    return own, others


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="only report files that would change")
    args = ap.parse_args()
    own, others = build()
    missing = [n for n in SCENE_LIST if n not in own and n not in others]
    assert not missing, missing
    changed = []
    for name, doc in own.items():
        if SHELL_MARK in doc and not is_replaceable(name):
            continue
        if not sl.scene_is_current(name, doc):
            changed.append(name)
            if not args.check:
                sl.write_scene(name, doc)
    for name, doc in others.items():
        if not (sl.SCENES / f"{name}.json").exists():
            changed.append(name + " (placeholder)")
            if not args.check:
                sl.write_scene(name, doc, only_if_missing=True)
    list_text = json.dumps({"scenes": SCENE_LIST}, indent=1, ensure_ascii=False) + "\n"
    list_path = sl.SCENES / "scenes.json"
    if not list_path.exists() or list_path.read_text(encoding="utf-8") != list_text:
        changed.append("scenes.json")
        if not args.check:
            list_path.write_text(list_text, encoding="utf-8")
    for c in changed:
        print(("would change: " if args.check else "wrote: ") + c)
    return 1 if (args.check and changed) else 0


if __name__ == "__main__":
    sys.exit(main())
