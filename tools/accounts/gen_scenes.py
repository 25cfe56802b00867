#!/usr/bin/python3
"""Writes the sign-in and form screens: content/scenes/PhoneLogin.json, LoginNew.json,
StudentForm.json, BooksFeedback.json and QuizFeedback.json.

    /usr/bin/python3 tools/accounts/gen_scenes.py          # write what changed
    /usr/bin/python3 tools/accounts/gen_scenes.py --check  # exit 1 if a file would change

Layout: one white card in the middle of the area below the title, 920 reference pixels wide (fits
the narrowest portrait phone) and never taller than the 850 pixels a landscape screen has there.
Fields are 130 tall with 56-pixel text; every screen has a status line for its messages. The
screens use the shared look of tools/scenes/scenelib.py (background, title pill, back arrow,
transition squares, navigation object).
"""

from __future__ import annotations

import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "scenes"))
import scenelib as sl  # noqa: E402
from scenelib import binding, comp, obj  # noqa: E402

M = sl.msg  # a text from the message catalogue

P = sl.PALETTE  # orange, blue, green, yellow, purple, pink, teal, amber
CARD_W = 920
FIELD_H = 130
FIELD_FONT = 56
CAPTION_W = 250
MUTED = "#6B6386"


def pic(name: str) -> str | None:
    return sl.pick_picture(f"pictures/{name}.png")


# ------------------------------------------------------------------------------------ building blocks

def card(children, height: int, accent: str, landscape_height: int | None = None) -> dict:
    """The white card under the title. Its top edge follows the screen height (246 reference
    pixels from the top of a 1080-tall landscape screen, 450 on a 1920-tall portrait one), so
    a card up to 820 tall fits landscape and still sits in the middle of a portrait screen. With
    `landscape_height` the card is LANDSCAPE_W wide and that tall on a screen wider than tall,
    where its rows stand in two columns (`two_way`), and up to 1400 tall upright."""
    wide = landscape_height is not None
    assert height <= (1400 if wide else 820) and (landscape_height or 0) <= 820, "too tall for the screen"
    place = sl.rect((0.5, 0.757), (0.5, 0.757), (0, 16), (CARD_W, height), (0.5, 1))
    parts = [place] + ([landscape(sl.rect((0.5, 0.757), (0.5, 0.757), (0, 16), (LANDSCAPE_W, landscape_height),
                                          (0.5, 1)))] if wide else [])
    return obj("Card", [*parts, sl.rounded("#FFFFFFF2", 56, outline=accent, outline_width=8, raycast=True),
                        sl.shadow((0, -12), "#00000030")], children)


LANDSCAPE_W = 1760  # a card on a landscape phone: two columns of rows
GAP = sl.TARGET_GAP


def landscape(rect_c: dict) -> dict:
    """The same rectangle as a `LandscapeRect`: where the object goes when its parent is wider
    than tall."""
    keys = ("anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta")
    return comp("LandscapeRect", **{k: rect_c[k] for k in keys})


def half_band(column: int, top: float, height: float, margin: float = 40) -> dict:
    """The left (0) or right (1) half of the card minus margins, `top` below its top edge."""
    return sl.rect((column / 2, 1), ((column + 1) / 2, 1), (margin if column == 0 else margin / 2, -top),
                   (-1.5 * margin, height), (0, 1))


def two_way(portrait: dict, column: int, top: float, height: float) -> list:
    """A row's rect upright and, on a wide card, in one of two columns."""
    return [portrait, landscape(half_band(column, top, height))]


def band(top: float, height: float, margin: float = 40) -> dict:
    """Full card width minus margins, `top` below the card's top edge."""
    return sl.top_band(height, top=top, margin=margin)


def text_input(name: str, placeholder: str, rect_c: dict, content_type: str = "Standard",
               limit: int = 0) -> dict:
    return obj(name, [rect_c,
                      sl.rounded(sl.WHITE, 28, outline="#B7B0CF", outline_width=4, raycast=True),
                      comp("InputField", **sl.text_fields(placeholder, "placeholder"), limitMessageKey="common.field_full",
                           fontSize=FIELD_FONT, contentType=content_type,
                           characterLimit=limit or None, textColor=sl.INK, caretColor=sl.INK,
                           padding=[28, 28, 6, 6], alignment="MiddleLeft")])


def field_row(name: str, caption: str, input_name: str, placeholder: str, top: float,
              content_type: str = "Standard", prefix: str | None = None, height: float = FIELD_H,
              wide=None) -> dict:
    """A caption on the left and a large text input filling the rest of the row."""
    kids = [sl.label("Caption", caption, size=46, align="MiddleLeft", wrap=True,
                     rect_c=sl.rect((0, 0), (0, 1), (0, 0), (CAPTION_W, 0), (0, 0.5)))]
    left = CAPTION_W + 10
    if prefix:
        kids.append(obj("Prefix", [sl.rect((0, 0), (0, 1), (left, 0), (130, 0), (0, 0.5)),
                                   sl.rounded("#EFEAFB", 28, outline="#B7B0CF", outline_width=4)],
                        [sl.label("Text", prefix, size=FIELD_FONT, wrap=False)]))
        left += 145
    kids.append(text_input(input_name, placeholder, sl.stretch(left=left), content_type))
    place = [band(top, height)] if wide is None else two_way(band(top, height), *wide, height)
    return obj(name, place, kids)


def status_label(name: str, top: float, height: float, text: str = "") -> dict:
    return sl.label(name, text, size=42, color="#B23A48", rect_c=band(top, height, 50), wrap=True)


BUTTON_H = sl.GROWN_UP_TARGET + 8  # 9 mm and a little on a 400 dpi phone


def wide_button(name: str, caption: str, on_click, top: float, color: str, width: float = 560,
                height: float = BUTTON_H, icon: str | None = None) -> dict:
    return sl.text_button(name, caption, on_click,
                          sl.rect((0.5, 1), (0.5, 1), (0, -top), (width, height), (0.5, 1)),
                          color=color, size=54, icon=icon, width=width)


CONSENT = "Canvas/Consent"


def consent_panel() -> dict:
    """`SendConsent`: over the whole form (the back arrow too) until the parent answers. The list
    of what goes where is written into "Text" by the form when it asks."""
    return obj("Consent", [sl.stretch(), comp(sl.UI["Image"], color="#000000A0", raycastTarget=True),
                           comp("SendConsent", message="./Card/Text")], [
        obj("Card", [sl.anchored(0.5, 0.5, (0, 0), (CARD_W, 800)),
                     sl.rounded(sl.WHITE, 48, outline=P[1], outline_width=8, raycast=True)], [
            sl.label("Title", M("send_consent.title"), size=56, rect_c=band(30, 90, 50)),
            sl.label("Text", "", size=44, align="UpperLeft", rect_c=band(140, 460, 50)),
            sl.text_button("SendButton", M("common.send"), on(CONSENT, "SendConsent", "Send"),
                           sl.rect((0.5, 0), (0.5, 0), (-20, 50), (400, 130), (1, 0)), color=P[2], size=54,
                           icon="pictures/icon_next.png", width=400),
            sl.text_button("DontSendButton", M("send_consent.dont_send"), on(CONSENT, "SendConsent", "DontSend"),
                           sl.rect((0.5, 0), (0.5, 0), (20, 50), (400, 130), (0, 0)), color=P[0], size=50,
                           width=400),
        ]),
    ], active=False)


def screen(name: str, title: str, content: list, bg: str = "sky", fallback: str = "ClassSelection",
           extra_roots=(), overlay=()) -> dict:
    """Camera, music, navigation, and a canvas with the background, the title, the content, the
    back arrow, any overlay and the transition squares on top (the same frame as the shell's
    screens)."""
    kids = [sl.background(bg), sl.title(title), *content, sl.back_button(), *overlay, *sl.transition_squares()]
    roots = [sl.camera(), sl.bg_music(), sl.navigation(fallback), *extra_roots, sl.canvas(kids)]
    return sl.scene(roots)


def on(target: str, component: str, method: str, arg=None) -> dict:
    return binding(target, component, method, arg)


# ------------------------------------------------------------------------------------------- screens

def phone_login() -> dict:
    """`PhoneAuth`: welcome (start) -> number and code -> "ClassSelection"; welcome-back when a
    parent is still signed in. logTxt sits at the bottom of the card, under either panel."""
    auth = "Canvas/Card"
    welcome = obj("WelcomePanel", [sl.stretch()], [
        # The lock is a white icon: on a blue disc it stands out from the white card.
        obj("Picture", [sl.rect((0, 1), (0, 1), (40, -40), (150, 150), (0, 1)),
                        sl.rounded(P[1], radius=9999, outline=sl.WHITE, outline_width=6)],
            [obj("Icon", [sl.stretch(26), sl.image(pic("icon_lock"))])])
        if pic("icon_lock") else None,
        sl.label("Text", M("phone.welcome"), size=50,
                 align="MiddleLeft", rect_c=band(30, 170, 40) | {"anchoredPosition": [85, -30],
                                                                   "sizeDelta": [-250, 170]}),
        wide_button("StartButton", M("phone.start"), on(auth, "PhoneAuth", "OnStartButtonClicked"), 250, P[2],
                    icon="pictures/icon_next.png"),
    ])
    login = obj("LoginPanel", [sl.stretch()], [
        sl.label("NumberHint", M("phone.number_hint"), size=46, align="MiddleLeft", rect_c=band(40, 60)),
        obj("NumberRow", [band(110, FIELD_H)], [
            obj("Prefix", [sl.rect((0, 0), (0, 1), (0, 0), (130, 0), (0, 0.5)),
                           sl.rounded("#EFEAFB", 28, outline="#B7B0CF", outline_width=4)],
                [sl.label("Text", "+91", size=FIELD_FONT, wrap=False)]),
            text_input("PhoneInput", M("common.ten_digits"), sl.stretch(left=145, right=300)),
            sl.text_button("SendButton", M("phone.send_code"), on(auth, "PhoneAuth", "sendSMS"),
                           sl.rect((1, 0), (1, 1), (0, 0), (280, 0), (1, 0.5)), color=P[1], size=48, width=280),
        ]),
        sl.label("CodeHint", M("phone.code_hint"), size=46, align="MiddleLeft", rect_c=band(280, 60)),
        obj("CodeRow", [band(350, FIELD_H)], [
            text_input("CodeInput", M("phone.code_placeholder"), sl.stretch(right=300), "IntegerNumber", limit=8),
            sl.text_button("VerifyButton", M("phone.verify"), on(auth, "PhoneAuth", "VerifyOtp"),
                           sl.rect((1, 0), (1, 1), (0, 0), (280, 0), (1, 0.5)), color=P[2], size=48, width=280),
        ]),
    ], active=False)
    status = sl.label("Status", "", size=44, color=sl.INK, rect_c=sl.rect((0, 0), (1, 0), (0, 24), (-80, 120), (0.5, 0)))
    the_card = card([welcome, login, status], 620, P[1])
    the_card["components"].append(comp("PhoneAuth", phoneInp="./LoginPanel/NumberRow/PhoneInput",
                                       EnterCode_Inp="./LoginPanel/CodeRow/CodeInput", logTxt="./Status",
                                       AllOptions="Canvas/AllOptions", WelcomePanel="./WelcomePanel",
                                       welcomeText="./WelcomePanel/Text",
                                       LoginPanel="./LoginPanel", phoneAuthTimeoutMs=180000))
    options = obj("AllOptions", [sl.rect((0.5, 0), (0.5, 0), (0, 30), (CARD_W, BUTTON_H), (0.5, 0))], [
        sl.text_button("NameButton", M("phone.use_name"), sl.load("LoadLoginNew"), sl.stretch(),
                       color=P[4], size=52, width=CARD_W),
    ])
    return screen("PhoneLogin", M("phone.title"), [the_card, options])


def login_new() -> dict:
    """`UserManager`: panel1 asks for the child's name, class and a mobile number; panel2 is the
    signed-in view. The save and auto-login buttons get their handlers from the component."""
    um = "Canvas/Card"
    # Upright: the hint, three rows and the two buttons. On a wide card: name and class side by
    # side, the mobile number under the name and the two buttons under the class.
    rows = [120 + i * (BUTTON_H + GAP) for i in range(3)]
    BUTTON_W = (LANDSCAPE_W / 2 - 60 - GAP) / 2  # two side by side in a column of the wide card
    buttons_top = rows[2] + BUTTON_H + GAP
    panel1 = obj("EntryPanel", [sl.stretch()], [
        sl.label("Hint", M("login.hint"), size=48, rect_c=band(30, 70)),
        field_row("NameRow", M("login.name"), "NameInput", M("common.type_name"), rows[0], height=BUTTON_H,
                  wide=(0, rows[0])),
        field_row("ClassRow", M("common.class"), "ClassInput", M("common.which_class"), rows[1], height=BUTTON_H,
                  wide=(1, rows[0])),
        field_row("MobileRow", M("login.mobile"), "MobileInput", M("common.ten_digits"), rows[2], height=BUTTON_H,
                  wide=(0, rows[1])),
        sl.text_button("SaveButton", M("login.save"), [],
                       sl.rect((0, 1), (0.5, 1), (40, -buttons_top), (-40 - GAP / 2, BUTTON_H), (0, 1)),
                       color=P[2], size=50, width=BUTTON_W),
        sl.text_button("AutoLoginButton", M("login.returning"), [],
                       sl.rect((0.5, 1), (1, 1), (GAP / 2, -buttons_top), (-40 - GAP / 2, BUTTON_H), (0, 1)),
                       color=P[1], size=46, width=BUTTON_W),
    ])
    # On a wide card the two buttons share the right column under the class.
    for i, b in enumerate(panel1["children"][-2:]):
        b["components"].insert(1, landscape(sl.rect((0.5, 1), (0.5, 1), (20 + i * (BUTTON_W + GAP), -rows[1]),
                                                    (BUTTON_W, BUTTON_H), (0, 1))))
    panel2 = obj("SignedInPanel", [sl.stretch()], [
        obj("Picture", [sl.rect((0.5, 1), (0.5, 1), (0, -40), (180, 180), (0.5, 1)),
                        sl.image(pic("icon_star_gold"))]) if pic("icon_star_gold") else None,
        sl.label("Text", M("login.signed_in"), size=52, rect_c=band(230, 130, 60)),
        wide_button("ContinueButton", M("login.continue"), sl.load("LoadClassSelection"), 360, P[2],
                    icon="pictures/icon_next.png"),
        wide_button("ClearButton", M("login.sign_out"), on(um, "UserManager", "ClearUserData"),
                    360 + BUTTON_H + GAP, P[0]),
    ], active=False)
    status_top = buttons_top + BUTTON_H + 14
    status = status_label("Status", status_top, 90)
    status["components"].insert(1, landscape(band(700, 90, 50)))
    the_card = card([panel1, panel2, status], status_top + 100, P[4], landscape_height=800)
    the_card["components"].append(comp(
        "UserManager", panel1="./EntryPanel", panel2="./SignedInPanel",
        nameInputField="./EntryPanel/NameRow/NameInput", classInputField="./EntryPanel/ClassRow/ClassInput",
        mobileNumberInputField="./EntryPanel/MobileRow/MobileInput", loginButton="./EntryPanel/SaveButton",
        autoLoginButton="./EntryPanel/AutoLoginButton", statusText="./Status"))
    return screen("LoginNew", M("login.title"), [the_card])


def student_form() -> dict:
    """`StudentData` (with `Detailsform` marking the form): four fields checked as they are typed,
    posted to the "studentFormURL" setting once the parent pressed Send on the consent panel."""
    form = "Canvas/Card"
    # Upright: four rows, then Send beside the message. On a wide card: two rows of two.
    tops = [40 + i * (BUTTON_H + GAP) for i in range(4)]
    send_top, wide_send_top = tops[3] + BUTTON_H + GAP, tops[1] + BUTTON_H + GAP
    fields = [("NameRow", M("form.name"), "StudentName", M("common.type_name")),
              ("ClassRow", M("common.class"), "Class", M("common.which_class")),
              ("PhoneRow", M("form.phone"), "PhoneNumber", M("common.ten_digits")),
              ("SchoolRow", M("form.school"), "School", M("form.school_placeholder"))]
    rows = [field_row(n, c, i, ph, tops[k], height=BUTTON_H, wide=(k % 2, tops[k // 2]))
            for k, (n, c, i, ph) in enumerate(fields)]
    send = sl.text_button("SendButton", M("common.send"), on(form, "StudentData", "Send"),
                          sl.rect((0, 1), (0, 1), (40, -send_top), (330, BUTTON_H), (0, 1)), color=P[2], size=54,
                          icon="pictures/icon_next.png", width=330)
    send["components"].insert(1, landscape(sl.rect((0, 1), (0, 1), (40, -wide_send_top), (330, BUTTON_H), (0, 1))))
    error = sl.label("ErrorText", "", size=40, color="#B23A48", align="MiddleLeft",
                     rect_c=sl.rect((0, 1), (1, 1), (400, -send_top), (-440, BUTTON_H), (0, 1)))
    error["components"].insert(1, landscape(sl.rect((0, 1), (1, 1), (400, -wide_send_top), (-440, BUTTON_H), (0, 1))))
    rows += [send, error]
    the_card = card(rows, send_top + BUTTON_H + 40, P[5], landscape_height=wide_send_top + BUTTON_H + 40)
    the_card["components"] += [
        comp("Detailsform"),
        comp("StudentData", StudentName="./NameRow/StudentName", Class="./ClassRow/Class",
             PhoneNumber="./PhoneRow/PhoneNumber", School="./SchoolRow/School", sendButton="./SendButton",
             errorText="./ErrorText", URL="${studentFormURL}", consent=CONSENT),
    ]
    return screen("StudentForm", M("form.title"), [the_card], overlay=[consent_panel()])


def feedback(scene: str, title: str, component: str, question: str, accent: str) -> dict:
    """`BooksPage` / `Quiz2Feedback`: one text posted to the "feedbackFormURL" setting."""
    target = "Canvas/Card"
    kids = [
        obj("Picture", [sl.rect((0.5, 1), (0.5, 1), (0, -30), (150, 150), (0.5, 1)), sl.image(pic("icon_star_gold"))])
        if pic("icon_star_gold") else None,
        sl.label("Question", question, size=50, rect_c=band(190, 120, 50)),
        text_input("FeedbackInput", M("feedback.placeholder"), band(320, BUTTON_H)),
        wide_button("SendButton", M("common.send"), on(target, component, "Send"), 320 + BUTTON_H + sl.TARGET_GAP,
                    P[2], width=480, icon="pictures/icon_next.png"),
        sl.label("Status", "", size=44, color=sl.INK, rect_c=band(320 + 2 * BUTTON_H + sl.TARGET_GAP + 10, 90, 50)),
    ]
    the_card = card(kids, 760, accent)
    the_card["components"].append(comp(component, feedback="./FeedbackInput", statusText="./Status",
                                       URL="${feedbackFormURL}", consent=CONSENT))
    return screen(scene, title, [the_card], overlay=[consent_panel()])


SCENES = {
    "PhoneLogin": phone_login,
    "LoginNew": login_new,
    "StudentForm": student_form,
    "BooksFeedback": lambda: feedback("BooksFeedback", M("feedback.books_title"), "BooksPage",
                                      M("feedback.books_question"), P[4]),
    "QuizFeedback": lambda: feedback("QuizFeedback", M("feedback.quiz_title"), "Quiz2Feedback",
                                     M("feedback.quiz_question"), P[0]),
}


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="exit 1 if a scene file would change")
    args = ap.parse_args()
    stale = []
    for name, build in SCENES.items():
        doc = build()
        if args.check:
            if not sl.scene_is_current(name, doc):
                stale.append(name)
        elif sl.write_scene(name, doc):
            print(f"wrote content/scenes/{name}.json")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
