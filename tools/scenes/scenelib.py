"""scenelib — building blocks for Slate scene files (content/scenes/<name>.json).

Every screen of the app is a JSON scene file. tools/scenes/gen_scenes.py (and other developers'
generators) build them from these functions so that all screens share one look and the same
infrastructure objects. Every function returns plain dicts/lists in the scene-file format
(docs/ARCHITECTURE.md, "Adding a scene"); nothing touches files until write_scene().

Import it from another script with:

    import sys, pathlib
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "scenes"))  # tools/scenes
    import scenelib as sl

Layout model
    UI objects live under a screen-space canvas of reference size REF_W x REF_H (1080 x 1920) with
    matchWidthOrHeight 0.5: a portrait phone shows about 960-1080 x 1920-2150 reference pixels, a
    landscape tablet about 1820-1920 x 1080-1140. Lay out for both: MIN_W is the narrowest width.
    Rectangles use anchors: anchor_min/anchor_max in 0..1 of the parent, pivot in 0..1 of the
    object, pos = offset of the pivot from the anchor point, size = width/height (for stretched
    axes: added to the stretched length). Colours are "#RRGGBB" or "#RRGGBBAA".

Scene
    scene(objects, templates=None) -> dict             the whole file
    write_scene(name, doc, only_if_missing=False)      writes content/scenes/<name>.json with stable
                                                       formatting (reruns leave git clean); True if
                                                       it wrote
    dumps(doc)                                         the text write_scene writes
    obj(name, components, children, tag, active, position, rotation, scale, comment)
    comp(type, **settings)                             one component entry (None settings are left out)
    binding(target, component, method, arg=None)       a button-to-method binding; target is a path
                                                       from the scene root ("Canvas/Menus")
    pick_picture(*paths) / picture_exists(path)        content pictures that really exist

Infrastructure (every screen carries these; standard_services() returns them as a list)
    camera(color)                                      "Main Camera" with an orthographic Camera
    bg_music()                                         "BGmusic": `BGmusic`, then an AudioSource
                                                       (audio/music/bg_music.ogg, loop, plays on
                                                       awake), then `BackButtonHandler`: the back
                                                       history rides on the surviving music object
    navigation(fallback, transition_time, back_key)    "Navigation": `SceneLoader`, `SceneChanger`,
                                                       `BackButton` (on-screen arrow; opens `fallback`
                                                       when there is no history), `SwapScenes`,
                                                       `SceneMover`, optionally "QuitGame"/"SceneQuit"
    go(scene) / load("LoadX") / back()                 bindings to those: a forward move the back key
                                                       undoes, a SceneLoader operation, the arrow
    scene_loader(), scene_changer(), swap_scenes(),    the same components as separate root objects,
    back_button_handler(), scene_mover(t)              for screens that want them apart
    instruction(key, language)                         "Instruction": `SpokenInstruction` says the
                                                       screen's instruction (tools/audio/
                                                       instructions.py) at open, in English and Hindi
    listen_button(rect_c)                              round speaker button that says it again
                                                       (bottom right unless given a place)
    transition_squares(color)                          the two full-screen squares tagged "InTrans"
                                                       and "OutTrans" (with a star); put them LAST
                                                       under the canvas so they cover everything

UI
    canvas(children)                                   screen-space canvas (ref. 1080 x 1920, 0.5)
    rect(...), stretch(margin|left,right,top,bottom), anchored(ax, ay, pos, size), top_band(h, top)
    background(name)                                   colour + pictures/bg_<name>_portrait.png /
                                                       _landscape.png, whichever fits, cropped
                                                       (`ScreenBackground`)
    title(text)                                        title pill at the top, font fitted to MIN_W
    label(name, text, size, color, rect_c, font, align, wrap, outline_c, outline_width, shadow_c)
    picture_button(name, picture, caption, on_click, rect_c, color, accent)
                                                       big white rounded card, picture + caption
    text_button(name, caption, on_click, rect_c, color, icon, width)
                                                       coloured pill, caption fitted to `width`
    icon_button(...), back_button(on_click=back()), corner_button(name, picture, text, on_click, left)
                                                       round 150-unit buttons level with the title
    adaptive_grid(name, children, rect_c, spacing, cell_aspect, max_cell, max_columns)
                                                       `AdaptiveGrid`: largest equal cells that fit,
                                                       columns follow the screen's shape
    grid(name, children, cell, spacing, columns)       GridLayoutGroup (columns=None: flexible)
    scroll_view(name, content, rect_c, content_components)
                                                       vertical ScrollRect + "Viewport" + "Content"
    image(), rounded(), shadow(), outline(), panel()   single components / plain panels
    text_width(text, size, font), fit_size(text, width, size)
                                                       measure with the shipped fonts (Pillow)

Constants: PALETTE (card accents), BUTTON_COLORS (pill fills that keep white text readable), INK,
BG_COLOR, FONT_LATIN, FONT_DEVANAGARI, MIN_W, TITLE_TOP/TITLE_H/CONTENT_TOP (title band), UI (engine
type names).
"""

from __future__ import annotations

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
SCENES = CONTENT / "scenes"

REF_W, REF_H = 1080, 1920

# Palette: bright and friendly, readable on a warm cream background.
BG_COLOR = "#FFF6E3"
INK = "#3A2E5C"
WHITE = "#FFFFFF"
PALETTE = ["#FF7A59", "#4FB3FF", "#7BD389", "#FFC83D", "#B98CFF", "#FF8FC7", "#4ED6C5", "#FF9F43"]
# Deeper shades for pill buttons, so white captions stay readable on them.
BUTTON_COLORS = {"orange": "#F0643C", "blue": "#2F8FE0", "green": "#2FA65E", "amber": "#E08A00",
                 "purple": "#8A5CE6", "pink": "#E0529B", "teal": "#13A396"}
TRANSITION_COLOR = "#5B6CF0"

FONT_LATIN = "fonts/Andika-Bold.ttf"
FONT_DEVANAGARI = "fonts/NotoSansDevanagari-Bold.ttf"
MUSIC_CLIP = "audio/music/bg_music.ogg"

# Engine UI type names and their settings, in one place.
UI = {
    "Canvas": "Canvas",
    "Rect": "RectTransform",
    "Image": "Image",
    "Label": "Label",
    "RoundedRect": "RoundedRect",
    "Button": "Button",
    "ScrollRect": "ScrollRect",
    "Grid": "GridLayoutGroup",
    "CanvasGroup": "CanvasGroup",
    "Shadow": "Shadow",
    "Outline": "Outline",
    "Camera": "Camera",
    "Audio": "AudioSource",
    "Fitter": "ContentSizeFitter",
}


# ----------------------------------------------------------------------------------------- basics

def comp(type_name: str, **settings) -> dict:
    """One component entry; settings whose value is None are left out (component default)."""
    c = {"type": type_name}
    for k, v in settings.items():
        if v is not None:
            c[k] = v
    return c


def obj(name: str, components=(), children=(), tag=None, active=True, position=None, rotation=None,
        scale=None, comment=None) -> dict:
    o = {"name": name}
    if comment:
        o["_"] = comment
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    comps = [c for c in components if c]
    if comps:
        o["components"] = comps
    kids = [c for c in children if c]
    if kids:
        o["children"] = kids
    return o


def binding(target: str, component: str, method: str, arg=None) -> dict:
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def scene(objects, templates=None) -> dict:
    doc = {}
    if templates:
        doc["templates"] = templates
    doc["objects"] = [o for o in objects if o]
    return doc


def _fmt(v, indent: int) -> str:
    """JSON with short lists/objects on one line, so scene files stay readable and diffable."""
    flat = json.dumps(v, ensure_ascii=False)
    if not isinstance(v, (list, dict)) or (len(flat) + indent <= 118 and flat.count("{") <= 2):
        return flat
    pad, inner = " " * indent, " " * (indent + 1)
    if isinstance(v, list):
        return "[\n" + ",\n".join(inner + _fmt(x, indent + 1) for x in v) + "\n" + pad + "]"
    items = [inner + json.dumps(k, ensure_ascii=False) + ": " + _fmt(x, indent + 1) for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


def _tidy(v):
    """Whole floats as integers (2.0 -> 2), so files do not change with how a number was computed."""
    if isinstance(v, float) and v.is_integer():
        return int(v)
    if isinstance(v, list):
        return [_tidy(x) for x in v]
    if isinstance(v, dict):
        return {k: _tidy(x) for k, x in v.items()}
    return v


def dumps(doc) -> str:
    return _fmt(_tidy(doc), 0) + "\n"


def scene_is_current(name: str, doc: dict) -> bool:
    """Whether content/scenes/<name>.json is exactly what `doc` writes."""
    path = SCENES / f"{name}.json"
    return path.exists() and path.read_text(encoding="utf-8") == dumps(doc)


def write_scene(name: str, doc: dict, only_if_missing: bool = False) -> bool:
    """Writes content/scenes/<name>.json. With only_if_missing an existing file is never touched
    (placeholders for screens that other developers own). Returns True when the file was written."""
    path = SCENES / f"{name}.json"
    if only_if_missing and path.exists():
        return False
    if scene_is_current(name, doc):
        return False
    SCENES.mkdir(parents=True, exist_ok=True)
    path.write_text(dumps(doc), encoding="utf-8")
    return True


def write_scenes(docs, check: bool) -> int:
    """Writes every (name, doc) of `docs` whose file differs, or with `check` only names them.
    Prints a line per scene that changed (or would); the exit status of a --check run."""
    changed = []
    for name, doc in docs:
        if not scene_is_current(name, doc):
            changed.append(name)
            if not check:
                write_scene(name, doc)
    for c in changed:
        print(("would change: " if check else "wrote: ") + c)
    return 1 if check and changed else 0


def picture_exists(picture: str | None) -> bool:
    return bool(picture) and (CONTENT / picture).exists()


def pick_picture(*candidates: str | None) -> str | None:
    """First candidate picture that exists under content/, else None."""
    for c in candidates:
        if picture_exists(c):
            return c
    return None


# ----------------------------------------------------------------------------------------- layout

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)) -> dict:
    if anchor_max is None:
        anchor_max = anchor_min
    return comp(UI["Rect"], anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def stretch(margin=0, left=None, right=None, top=None, bottom=None) -> dict:
    """Fills the parent, inset by margin (or the per-side values)."""
    l = margin if left is None else left
    r = margin if right is None else right
    t = margin if top is None else top
    b = margin if bottom is None else bottom
    return comp(UI["Rect"], anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                anchoredPosition=[(l - r) / 2, (b - t) / 2], sizeDelta=[-(l + r), -(t + b)])


def anchored(ax: float, ay: float, pos=(0, 0), size=(100, 100), pivot=None) -> dict:
    return rect((ax, ay), (ax, ay), pos, size, pivot if pivot is not None else (ax, ay))


def top_band(height: float, top: float = 0, margin: float = 0) -> dict:
    """Full width (minus margin), `height` tall, `top` below the parent's top edge."""
    return comp(UI["Rect"], anchorMin=[0, 1], anchorMax=[1, 1], pivot=[0.5, 1],
                anchoredPosition=[0, -top], sizeDelta=[-2 * margin, height])


# ----------------------------------------------------------------------------------------- services

NAV = "Navigation"  # root object holding SceneLoader, SceneChanger, BackButton, SwapScenes, SceneMover


def camera(color: str = BG_COLOR) -> dict:
    return obj("Main Camera", [comp(UI["Camera"], orthographicSize=5, backgroundColor=color)],
               position=(0, 0, -10))


def bg_music(with_back_handler: bool = True) -> dict:
    return obj("BGmusic", [
        # BGmusic first: a newer copy removes itself before its player can start the tune again.
        comp("BGmusic"),
        comp(UI["Audio"], clip=MUSIC_CLIP, loop=True, playOnAwake=True, volume=0.45),
        comp("BackButtonHandler") if with_back_handler else None,
    ])


def scene_loader() -> dict:
    return obj("SceneLoader", [comp("SceneLoader")])


def swap_scenes() -> dict:
    return obj("SwapScenes", [comp("SwapScenes")])


def back_button_handler() -> dict:
    return obj("BackButtonHandler", [comp("BackButtonHandler")])


def scene_changer() -> dict:
    return obj("SceneChanger", [comp("SceneChanger")])


def scene_mover(transition_time: float = 0.5) -> dict:
    return obj("SceneMover", [comp("SceneMover", transitionTime=transition_time)])


def navigation(fallback: str = "ClassSelection", transition_time: float = 0.5, back_key: str | None = None,
               extra=()) -> dict:
    """The "Navigation" object: `SceneLoader`, `SceneChanger`, `BackButton` (on-screen arrow; opens
    `fallback` when there is no history), `SwapScenes`, `SceneMover`. back_key adds "QuitGame" or
    "SceneQuit" for screens whose back key does not go through the history."""
    return obj(NAV, [comp("SceneLoader"), comp("SceneChanger"), comp("BackButton", fallbackScene=fallback),
                     comp("SwapScenes"), comp("SceneMover", transitionTime=transition_time),
                     comp(back_key) if back_key else None, *extra])


def go(scene_name: str) -> dict:
    """Forward move that the back key can undo (SceneChanger.ChangeScene)."""
    return binding(NAV, "SceneChanger", "ChangeScene", scene_name)


def load(op: str) -> dict:
    """A SceneLoader operation, e.g. load("LoadClassSelection") (no history entry)."""
    return binding(NAV, "SceneLoader", op)


def back() -> dict:
    return binding(NAV, "BackButton", "GoBack")


INSTRUCTION = "Instruction"
LISTEN_PICTURE = "pictures/icon_speaker.png"


def _instructions():
    import sys
    sys.path.insert(0, str(ROOT / "tools" / "audio"))
    import instructions
    return instructions


def instruction(key: str, language: str = "en", delay: float = 0.8) -> dict:
    """Root object "Instruction": says what to do on the screen when it opens (after the slide-in),
    in the screen's language ("en", "hi", or "app": the language chosen for the grown-ups' texts),
    and again from the listen-again button. Both languages' clips go on every screen."""
    ins = _instructions()
    return obj(INSTRUCTION, [comp(UI["Audio"]),
                             comp("SpokenInstruction", english=ins.clip(key, "en"), hindi=ins.clip(key, "hi"),
                                  language=language, source=".", delay=delay)])


def spoken_line(key: str, language: str = "en", delay: float = 0.4) -> list:
    """Components for a panel that says its line (tools/audio/instructions.py PANEL_LINES) each time it
    is shown, in the screen's language; both languages' clips go on it."""
    ins = _instructions()
    return [comp(UI["Audio"]),
            comp("SpokenLine", english=ins.panel_clip(key, "en"), hindi=ins.panel_clip(key, "hi"),
                 language=language, source=".", delay=delay)]


def listen_button(rect_c=None, color=None) -> dict:
    """Round listen-again button with the speaker picture: says the screen's instruction again. Bottom
    right by default, the size of the title's round buttons."""
    return icon_button("ListenAgain", LISTEN_PICTURE, "?", binding(INSTRUCTION, "SpokenInstruction", "Speak"),
                       rect_c or rect((1, 0), (1, 0), (-30, 30), (TITLE_H, TITLE_H), (1, 0)),
                       color or BUTTON_COLORS["orange"])


def transition_squares(color: str = TRANSITION_COLOR) -> list:
    """The square that covers the screen as the scene opens ("OutTrans", slides away to the left) and
    the one that slides in before the next scene ("InTrans", parked two widths to the left by
    `SceneMover`). Both fill the canvas, so they cover any screen shape; a big star sits in the middle."""
    def square(name, tag):
        star = obj("Star", [anchored(0.5, 0.5, size=(260, 260)), image(STAR_PICTURE)]) if picture_exists(STAR_PICTURE) else None
        return obj(name, [stretch(-4), comp(UI["Image"], color=c, raycastTarget=False)], [star], tag=tag)
    c = color
    return [square("TransitionIn", "InTrans"), square("TransitionOut", "OutTrans")]


def standard_services(music: bool = True, fallback: str = "ClassSelection", back_key: str | None = None,
                      transition_time: float = 0.5) -> list:
    """Root objects every screen carries: camera, music (with the history) and navigation."""
    return [camera(), bg_music() if music else None,
            navigation(fallback, transition_time, back_key)]


# ----------------------------------------------------------------------------------------- UI

STAR_PICTURE = "pictures/icon_star_gold.png"


def canvas(children, name: str = "Canvas") -> dict:
    return obj(name, [comp(UI["Canvas"], referenceResolution=[REF_W, REF_H], matchWidthOrHeight=0.5)],
               children)


def image(picture=None, color=WHITE, preserve_aspect=True, raycast=False, sliced=False, border=None):
    return comp(UI["Image"], sprite=picture, color=color, preserveAspect=(preserve_aspect or None) if picture else None,
                raycastTarget=raycast, imageType="Sliced" if sliced else None, border=border)


def rounded(color, radius=40, outline=None, outline_width=0, raycast=None):
    return comp(UI["RoundedRect"], color=color, radius=radius,
                borderColor=outline if outline else None, borderWidth=outline_width or None,
                raycastTarget=raycast)


def shadow(offset=(0, -10), color="#00000033"):
    return comp(UI["Shadow"], effectDistance=list(offset), effectColor=color)


def outline(color=WHITE, width=4):
    return comp(UI["Outline"], effectColor=color, effectDistance=[width, width])


def panel(name, children=(), color=None, rect_c=None, active=True, radius=0, tag=None, components=()) -> dict:
    comps = [rect_c or stretch()]
    if color:
        comps.append(rounded(color, radius, raycast=True) if radius else comp(UI["Image"], color=color))
    comps.extend(components)
    return obj(name, comps, children, active=active, tag=tag)


def background(name: str | None = None, color=BG_COLOR) -> dict:
    """Full-screen backdrop: a solid colour, and over it the portrait or landscape picture
    pictures/bg_<name>_portrait.png / _landscape.png (whichever fits the screen, cropped, never
    stretched). A missing picture still leaves a friendly colour."""
    kids = []
    if name:
        kids.append(obj("Picture", [stretch(), comp(UI["Image"], color=WHITE, raycastTarget=False),
                                    comp("ScreenBackground", portrait=f"pictures/bg_{name}_portrait.png",
                                         landscape=f"pictures/bg_{name}_landscape.png")]))
    return obj("Background", [stretch(), comp(UI["Image"], color=color, raycastTarget=False)], kids)


# ------------------------------------------------------------------------------- message catalogue
# Texts for grown-ups come from content/messages/<language>.json. msg("key") stands for one of
# them: it is the English text (so layout code measuring a caption keeps working) and it knows
# its key, which label(), title(), text_button() and input fields write instead of a literal.
# Sizes fitted to a text are fitted to its longest translation.

MESSAGES = CONTENT / "messages"
_tables = {}


def message_table(language: str) -> dict:
    if language not in _tables:
        path = MESSAGES / f"{language}.json"
        table = json.loads(path.read_text(encoding="utf-8")) if path.exists() else {}
        _tables[language] = {k: v for k, v in table.items() if not k.startswith("_")}
    return _tables[language]


def message_languages() -> list[str]:
    return sorted(p.stem for p in MESSAGES.glob("*.json")) if MESSAGES.is_dir() else []


class Msg(str):
    """A catalogue text: the English string, with .key and .args (filled into "{0}", ...)."""

    def __new__(cls, key: str, *args):
        table = message_table("en")
        if key not in table:
            raise KeyError(f"message '{key}' is not in content/messages/en.json")
        self = super().__new__(cls, fill_message(table[key], args))
        self.key = key
        self.args = [str(a) for a in args]
        return self

    def translations(self) -> list[str]:
        out = []
        for lang in message_languages():
            text = message_table(lang).get(self.key)
            if text is not None:
                out.append(fill_message(text, self.args))
        return out or [str(self)]


def fill_message(text: str, args) -> str:
    for i, a in enumerate(args):
        text = text.replace("{%d}" % i, str(a))
    return text


def msg(key: str, *args) -> Msg:
    return Msg(key, *args)


def text_fields(text, field: str = "text") -> dict:
    """The settings that show `text`: {"message": key, ...} for a catalogue text, else the literal."""
    if isinstance(text, Msg):
        out = {("message" if field == "text" else field + "Message"): text.key}
        if text.args and field == "text":
            out["messageArgs"] = text.args
        return out
    return {field: text}


_fonts = {}


def _measure(text: str, size: float, font: str) -> float:
    try:
        from PIL import ImageFont
    except ImportError:
        return len(text) * size * 0.55
    if any("\u0900" <= c <= "\u097f" for c in text) and "Devanagari" not in font:
        font = FONT_DEVANAGARI  # the painter shows Devanagari with this face whatever the label's font
    key = (font, int(size))
    if key not in _fonts:
        path = CONTENT / font
        if not path.exists():
            return len(text) * size * 0.55
        try:
            _fonts[key] = ImageFont.truetype(str(path), int(size), layout_engine=ImageFont.Layout.RAQM)
        except (OSError, KeyError, AttributeError):
            _fonts[key] = ImageFont.truetype(str(path), int(size))
    return _fonts[key].getlength(text)


def text_width(text: str, size: float, font: str = FONT_LATIN) -> float:
    """Width of one line of text in reference pixels (measured with the shipped font); for a
    catalogue text, its widest translation."""
    if isinstance(text, Msg):
        return max(_measure(t, size, font) for t in text.translations())
    return _measure(text, size, font)


def fit_size(text: str, width: float, size: float, font: str = FONT_LATIN, minimum: float = 30) -> float:
    """Largest font size <= size at which `text` fits on one line in `width`."""
    while size > minimum and text_width(text, size, font) > width:
        size -= 2
    return size


def label(name, text, size=64, color=INK, rect_c=None, font=None, align="MiddleCenter",
          wrap=True, outline_c=None, outline_width=0, shadow_c=None) -> dict:
    return obj(name, [
        rect_c or stretch(),
        comp(UI["Label"], **text_fields(text), fontSize=size, color=color, font=font or FONT_LATIN, alignment=align,
             wrap=wrap, bestFit=True if isinstance(text, Msg) and wrap else None),
        outline(outline_c, outline_width) if outline_c and outline_width else None,
        shadow((3, -4), shadow_c) if shadow_c else None,
    ])


# Narrowest canvas the layouts are made for: a tall phone in portrait (1080 x 2400 shows
# 966 x 2147 reference pixels with matchWidthOrHeight 0.5).
MIN_W = 960
TITLE_SIDE = 200     # room left and right of the title for the round buttons
TITLE_TOP = 36
TITLE_H = 150
CONTENT_TOP = TITLE_TOP + TITLE_H + 40


def title(text, color=INK, band_color="#FFFFFFE0", size=80, font=None) -> dict:
    """Big friendly title in a pill at the top, sized to fit the narrowest screen."""
    font = font or FONT_LATIN
    inner = MIN_W - 2 * TITLE_SIDE - 60
    size = fit_size(text, inner, size, font)
    return obj("Title", [top_band(TITLE_H, top=TITLE_TOP, margin=TITLE_SIDE), rounded(band_color, radius=TITLE_H / 2),
                         shadow((0, -6), "#00000022")],
               [label("Text", text, size=size, color=color, font=font, rect_c=stretch(left=30, right=30), wrap=False)])


def _as_list(on_click):
    if on_click is None:
        return []
    return on_click if isinstance(on_click, list) else [on_click]


def grown_ups(button: dict) -> dict:
    """A button only a grown-up should press (forms, sign-in, settings): its actions wait for the
    adult gate (`AdultOnly`)."""
    button["components"].append(comp("AdultOnly"))
    return button


def button_comp(on_click, interactable=True):
    return comp(UI["Button"], onClick=_as_list(on_click), interactable=None if interactable else False)


def picture_button(name, picture, caption, on_click, rect_c=None, color=None, caption_size=50, tag=None,
                   font=None, active=True, accent=None) -> dict:
    """A big rounded white card: the picture fills the upper part, the caption sits below.
    color: fill of the card (default white); accent: its rim. Without a picture the caption fills
    the card, so nothing ever looks empty."""
    accent = accent or PALETTE[0]
    fill = color or WHITE
    text_color = INK if fill == WHITE else WHITE
    if fill != WHITE:
        fill = readable_fill(fill)
    kids = []
    if picture:
        kids.append(obj("Picture", [rect((0.08, 0.27), (0.92, 0.95), (0, 0), (0, 0)),
                                    image(picture, preserve_aspect=True)]))
        kids.append(label("Caption", caption, size=caption_size, color=text_color, font=font,
                          rect_c=rect((0.03, 0.02), (0.97, 0.27), (0, 0), (0, 0))))
    else:
        kids.append(label("Caption", caption, size=caption_size, color=text_color, font=font, rect_c=stretch(20)))
    return obj(name, [rect_c or stretch(), rounded(fill, 56, outline=accent, outline_width=8, raycast=True),
                      shadow((0, -12), "#00000030"), button_comp(on_click)], kids, tag=tag, active=active)


def _luminance(color: str) -> float:
    r, g, b = (int(color[i:i + 2], 16) / 255 for i in (1, 3, 5))
    lin = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in (r, g, b)]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def contrast(a: str, b: str) -> float:
    """Contrast ratio of two "#RRGGBB" colours (1 to 21), as accessibility guides measure it."""
    hi, lo = sorted((_luminance(a), _luminance(b)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


def readable_fill(color: str, text: str = WHITE, ratio: float = 3.0) -> str:
    """The fill itself when `text` reads on it; otherwise the same hue darkened until it does. White
    on a light pastel looks like a greyed-out, disabled button."""
    c = color[:7]
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    k = 1.0
    while contrast("#%02X%02X%02X" % (round(r * k), round(g * k), round(b * k)), text) < ratio and k > 0:
        k -= 0.02
    return "#%02X%02X%02X" % (round(r * k), round(g * k), round(b * k)) + color[7:]


def text_button(name, caption, on_click, rect_c, color=None, size=48, font=None, radius=None, tag=None,
                active=True, icon=None, width=400) -> dict:
    """A coloured pill with a white caption (and an optional white icon at its left). The caption is
    sized to fit a pill `width` reference pixels wide; a light fill is deepened so it reads."""
    color = readable_fill(color or BUTTON_COLORS["blue"])
    kids = []
    has_icon = bool(icon and picture_exists(icon))
    left = 112 if has_icon else 24
    size = fit_size(caption, width - left - 28, size, font or FONT_LATIN)
    if has_icon:
        kids.append(obj("Icon", [rect((0, 0.5), (0, 0.5), (26, 0), (80, 80), (0, 0.5)), image(icon)]))
    kids.append(label("Caption", caption, size=size, color=WHITE, font=font, rect_c=stretch(left=left, right=24),
                      wrap=False, outline_c="#00000030", outline_width=2))
    return obj(name, [rect_c, rounded(color, radius if radius is not None else 65, outline=WHITE, outline_width=6,
                                      raycast=True),
                      shadow((0, -8), "#00000030"), button_comp(on_click)], kids, tag=tag, active=active)


# Smallest tap target, reference pixels (one reference pixel is about one screen pixel of a
# 1080 x 1920 phone, taken as 400 dpi): 12 mm for a child's finger, 9 mm for a grown-up's, with
# 2 mm between targets (tests/app/shell/touch_targets_test.cpp measures every shipped screen).
CHILD_TARGET = 190
GROWN_UP_TARGET = 142
TARGET_GAP = 32


LANGUAGE_W = 250
LANGUAGE_H = GROWN_UP_TARGET



def yes_no_panel(name: str, target: str, component: str, outline: str = PALETTE[0]) -> dict:
    """A grown-up's "are you sure?" card over the dimmed screen, hidden until asked: its "Text" label
    holds the question, and Yes / No call `component`'s ConfirmYes / ConfirmNo on the object `target`."""
    return obj(name, [stretch(), comp(UI["Image"], color="#000000A0", raycastTarget=True)], [
        obj("Card", [anchored(0.5, 0.5, (0, 0), (900, 620)), rounded(WHITE, 48, outline=outline, outline_width=8)], [
            label("Text", "", size=54, rect_c=stretch(left=50, right=50, top=50, bottom=220)),
            text_button("Yes", msg("common.yes"), binding(target, component, "ConfirmYes"),
                        rect((0.5, 0), (0.5, 0), (-30, 60), (340, 120), (1, 0)), color=BUTTON_COLORS["orange"],
                        width=340),
            text_button("No", msg("common.no"), binding(target, component, "ConfirmNo"),
                        rect((0.5, 0), (0.5, 0), (30, 60), (340, 120), (0, 0)), color=BUTTON_COLORS["blue"],
                        width=340),
        ]),
    ], active=False)

def language_switch(rect_c=None, name="Language") -> dict:
    """The "English / हिंदी" pair of the grown-ups' screens (`LanguageChoice`): two pills side by
    side, a tick on the one in use. Each name is written in its own script in every language."""
    path = name  # the switch is a root child of the canvas
    pills = []
    for i, (code, method) in enumerate((("en", "ChooseEnglish"), ("hi", "ChooseHindi"))):
        caption = msg(f"language.{code}")
        pills.append(grown_ups(obj(code.upper(), [
            rect((i / 2, 0), ((i + 1) / 2, 1), (0, 0), (-TARGET_GAP, 0)),
            rounded(WHITE, radius=LANGUAGE_H / 2, outline=BUTTON_COLORS["blue"], outline_width=6, raycast=True),
            button_comp(binding(f"Canvas/{path}", "LanguageChoice", method))], [
            obj("Mark", [rect((0, 0.5), (0, 0.5), (18, 0), (56, 56), (0, 0.5)), image("pictures/icon_check_green.png")]),
            label("Caption", caption, size=fit_size(caption, LANGUAGE_W - TARGET_GAP - 100, 46), color=INK,
                  rect_c=stretch(left=78, right=14), wrap=False),
        ])))
    return obj(name, [rect_c or anchored(0.5, 1, (0, -TITLE_TOP), (2 * LANGUAGE_W, LANGUAGE_H)),
                      comp("LanguageChoice", englishMark=f"Canvas/{path}/EN/Mark",
                           hindiMark=f"Canvas/{path}/HI/Mark")], pills)


def touch_area(rect_c: dict, side: float):
    """The rect grown to a `side` square about the same centre, kept inside an edge of the parent
    the rect was inside of, and where the old centre lies in it; None when the rect is big enough
    or not anchored to a point (a stretched rect takes its size from its parent)."""
    if rect_c["anchorMin"] != rect_c["anchorMax"]:
        return None
    w, h = rect_c["sizeDelta"]
    if min(w, h) >= side:
        return None
    (ax, ay), (px, py) = rect_c["anchorMin"], rect_c["pivot"]
    x, y = rect_c["anchoredPosition"]
    big = (max(w, side), max(h, side))
    centre = [x + (0.5 - px) * w, y + (0.5 - py) * h]
    moved = list(centre)
    for i, (a, size, grown) in enumerate(((ax, w, big[0]), (ay, h, big[1]))):
        low_old, low_new = centre[i] - size / 2, centre[i] - grown / 2
        high_old, high_new = centre[i] + size / 2, centre[i] + grown / 2
        # Measured from the anchor: an anchor on the parent's low edge wants nothing below 0,
        # one on its high edge nothing above 0.
        if a == 0 and low_old >= 0 > low_new:
            moved[i] -= low_new
        elif a == 1 and high_old <= 0 < high_new:
            moved[i] -= high_new
    area = rect(tuple(rect_c["anchorMin"]), tuple(rect_c["anchorMax"]),
                (moved[0] - (0.5 - px) * big[0], moved[1] - (0.5 - py) * big[1]), big, (px, py))
    return area, (centre[0] - moved[0], centre[1] - moved[1])


def icon_button(name, picture, fallback_text, on_click, rect_c, color=None, target=CHILD_TARGET) -> dict:
    """Round coloured button with a white icon (or a symbol when the picture is missing). A disc
    smaller than `target` keeps its look and place, and takes taps on a `target` square about it."""
    color = color or BUTTON_COLORS["blue"]
    kid = (obj("Icon", [stretch(28), image(picture)]) if picture_exists(picture)
           else label("Icon", fallback_text, size=72, color=WHITE, rect_c=stretch(6), wrap=False))
    disc = [rounded(color, radius=9999, outline=WHITE, outline_width=6, raycast=True), shadow((0, -8), "#00000030")]
    grown = touch_area(rect_c, target)
    if grown is None:
        return obj(name, [rect_c, *disc, button_comp(on_click)], [kid])
    area, offset = grown
    w, h = rect_c["sizeDelta"]
    button = button_comp(on_click)
    button["targetGraphic"] = "./Disc"
    return obj(name, [area, comp(UI["Image"], color="#00000000", raycastTarget=True), button],
               [obj("Disc", [anchored(0.5, 0.5, offset, (w, h)), *disc], [kid])])


def back_button(on_click=None, color=None) -> dict:
    """Round back arrow at the top left (150 reference pixels, well over 48 dp on any phone).
    Default action: `BackButton.GoBack` of the Navigation object."""
    return icon_button("BackButton", "pictures/icon_back.png", "<", on_click or back(),
                       rect((0, 1), (0, 1), (30, -TITLE_TOP), (TITLE_H, TITLE_H), (0, 1)), color)


def corner_rect(left=False) -> dict:
    """The place of a round button at the top right (or left), level with the title."""
    if left:
        return rect((0, 1), (0, 1), (30, -TITLE_TOP), (TITLE_H, TITLE_H), (0, 1))
    return rect((1, 1), (1, 1), (-30, -TITLE_TOP), (TITLE_H, TITLE_H), (1, 1))


def corner_button(name, picture, fallback_text, on_click, color=None, left=False) -> dict:
    """Round button at the top right (or left), level with the title."""
    return icon_button(name, picture, fallback_text, on_click, corner_rect(left),
                       color or BUTTON_COLORS["teal" if left else "purple"])


def adaptive_grid(name, children, rect_c=None, spacing=40, cell_aspect=0.85, max_cell=460, max_columns=0) -> dict:
    """Largest equal cells that fit (`AdaptiveGrid`): columns follow the screen's shape."""
    return obj(name, [rect_c or stretch(), comp("AdaptiveGrid", spacing=spacing, cellAspect=cell_aspect,
                                                   maxCell=max_cell, maxColumns=max_columns or None)], children)


def grid(name, children, cell=(300, 300), spacing=(40, 40), columns=None, rect_c=None, padding=0,
         align="MiddleCenter") -> dict:
    """A GridLayoutGroup container; columns=None fits as many columns as the width allows."""
    g = comp(UI["Grid"], cellSize=list(cell), spacing=list(spacing), childAlignment=align,
             constraint="FixedColumnCount" if columns else "Flexible", constraintCount=columns,
             padding=padding or None)
    return obj(name, [rect_c or stretch(), g], children)


def scroll_view(name, content, rect_c=None, content_components=(), movement="Clamped", color=None,
                viewport_components=()) -> dict:
    """Vertical ScrollRect with a clipping "Viewport" and its "Content" (anchored to the top,
    full width; content_components are added to it, e.g. a GridLayoutGroup + ContentSizeFitter)."""
    content_obj = obj("Content", [rect((0, 1), (1, 1), (0, 0), (0, 600), (0.5, 1)), *content_components], content)
    viewport = obj("Viewport", [stretch(), comp(UI["Image"], color=color or "#FFFFFF00", raycastTarget=True),
                                *viewport_components], [content_obj])
    return obj(name, [rect_c or stretch(),
                      comp(UI["ScrollRect"], content="./Viewport/Content", viewport="./Viewport",
                           horizontal=False, vertical=True, movementType=movement)], [viewport])


class PageRows:
    """Rows laid down a scrolling page's content, top to bottom, each `gap` below the one before;
    `fit` makes the page's content as tall as the rows, so it scrolls to the last one."""

    def __init__(self, inset: float = -40):
        self.y = 0
        self.inset = inset  # the rows' width against the content's

    def place(self, height: float, gap: float = 30) -> dict:
        r = rect((0, 1), (1, 1), (0, -self.y), (self.inset, height), (0.5, 1))
        self.y += height + gap
        return r

    def block(self, name: str, height: float, components=(), children=()) -> dict:
        return obj(name, [self.place(height), *components], children)

    def skip(self, extra: float) -> None:
        self.y += extra

    def fit(self, page: dict) -> dict:
        page["children"][0]["children"][0]["components"][0] = rect((0, 1), (1, 1), (0, 0), (0, self.y + 40), (0.5, 1))
        return page
