"""scenelib — building blocks for Slate scene files (content/scenes/<name>.json).

Every screen of the app is a JSON scene file. The scripts in tools/scenes/ (and other developers'
generators) build them from these functions so that all screens share one look and the same
infrastructure objects. Every function returns plain dicts/lists in the scene-file format
(docs/ARCHITECTURE.md, "Adding a scene"); nothing here knows about files until write_scene().

Import it from another script with:

    import sys, pathlib
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "scenes"))  # tools/scenes
    import scenelib as sl

Layout model
    UI objects live under a screen-space canvas whose reference size is REF_W x REF_H (portrait
    phone, 1080 x 1920). Rectangles are given with Unity-style anchors: anchor_min/anchor_max in
    0..1 of the parent, pivot in 0..1 of the object, pos = offset of the pivot from the anchor
    point, size = width/height (for stretched axes: size added to the stretched length).
    Colours are "#RRGGBB" or "#RRGGBBAA".

Scene
    scene(objects, templates=None) -> dict            the whole file
    write_scene(name, doc, only_if_missing=False)      writes content/scenes/<name>.json (stable
                                                       formatting, so reruns leave git clean);
                                                       returns True if it wrote
    obj(name, components=(), children=(), tag=None, active=True, position=None, ...) -> dict
    comp(type, **settings) -> dict                     one component entry
    binding(target, component, method, arg=None)       a button-to-method binding

Infrastructure (every screen of the app carries these)
    camera(color)                                      "Main Camera": orthographic Camera
    scene_loader()                                     "SceneLoader" object with `SceneLoader`
    bg_music()                                         "BGmusic": AudioSource (music/bg_music.ogg,
                                                       loop, plays on awake) + `BGmusic`
                                                       + `BackButtonHandler` (the history rides on
                                                       the surviving music object, see below)
    swap_scenes()                                      "SwapScenes" object with `SwapScenes`
    back_button_handler()                              standalone `BackButtonHandler` object (for
                                                       screens without music)
    scene_mover(transition_time=0.5)                   "SceneMover" object with `SceneMover`
    transition_squares(color, in_color=None)           the two full-screen squares, tagged "InTrans"
                                                       and "OutTrans"; put them LAST under the canvas
                                                       so they cover everything
    standard_services(music=True, mover=True, ...)     list of the objects above that a screen needs

UI
    canvas(children, name="Canvas")                    screen-space overlay canvas
    rect(anchor_min, anchor_max, pos, size, pivot)     RectTransform component
    stretch(margin=0) / anchored(ax, ay, pos, size)    shorthand rectangles
    panel(name, children, color=None, rect=None, active=True, radius=0)
    background(picture=None, color=BG_COLOR)           full-screen picture (colour beneath it, so a
                                                       missing picture still gives a friendly screen)
    label(name, text, size, color, rect, font, align)  text label
    title(text, subtitle=None)                         big friendly title at the top
    picture_button(name, picture, caption, on_click, rect, color)
                                                       big rounded card: picture + caption, bound
                                                       to one or more bindings
    text_button(name, caption, on_click, rect, color)  rounded button with a caption only
    back_button(on_click)                              round arrow button at the top left
    grid(name, children, cell, spacing, columns, rect) container with a GridLayoutGroup
    scroll_view(name, content_children, rect, ...)     ScrollRect + viewport + content

Conventions
    - Scene-wide back history: `BackButtonHandler` sits on the "BGmusic" object, which survives scene
      loads, so forward moves made through `SceneChanger.ChangeScene` can be walked back with the back
      key. In the three music-free scenes a local handler takes over.
    - Button bindings call methods of components in the SAME scene file (targets are resolved when the
      scene loads); use the scene's own `SceneChanger`/`SceneLoader`/`SceneMover` objects.
    - Names of UI component types and settings are collected in the UI table below; if the engine's
      UI changes a name, change it there.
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
TRANSITION_COLOR = "#FFC83D"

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


def dumps(doc) -> str:
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def write_scene(name: str, doc: dict, only_if_missing: bool = False) -> bool:
    """Writes content/scenes/<name>.json. With only_if_missing an existing file is never touched
    (placeholders for screens that other developers own). Returns True when the file was written."""
    path = SCENES / f"{name}.json"
    if only_if_missing and path.exists():
        return False
    SCENES.mkdir(parents=True, exist_ok=True)
    text = dumps(doc)
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return False
    path.write_text(text, encoding="utf-8")
    return True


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

def camera(color: str = BG_COLOR) -> dict:
    return obj("Main Camera", [comp(UI["Camera"], orthographicSize=5, backgroundColor=color)],
               position=(0, 0, -10))


def scene_loader() -> dict:
    return obj("SceneLoader", [comp("SceneLoader")])


def bg_music(with_back_handler: bool = True) -> dict:
    return obj("BGmusic", [
        comp(UI["Audio"], clip=MUSIC_CLIP, loop=True, playOnAwake=True, volume=0.45),
        comp("BGmusic"),
        comp("BackButtonHandler") if with_back_handler else None,
    ])


def swap_scenes() -> dict:
    return obj("SwapScenes", [comp("SwapScenes")])


def back_button_handler() -> dict:
    return obj("BackButtonHandler", [comp("BackButtonHandler")])


def scene_changer() -> dict:
    return obj("SceneChanger", [comp("SceneChanger")])


def scene_mover(transition_time: float = 0.5) -> dict:
    return obj("SceneMover", [comp("SceneMover", transitionTime=transition_time)])


def transition_squares(color: str = TRANSITION_COLOR, in_color: str | None = None) -> list:
    """The square that covers the screen as the scene opens ("OutTrans", slides away to the left) and
    the one that slides in before the next scene ("InTrans", parked two widths to the left by
    `SceneMover`). Both fill the canvas, so they cover any screen shape."""
    def square(name, tag, c):
        return obj(name, [stretch(), comp(UI["Image"], color=c, raycastTarget=False)], tag=tag)
    return [square("TransitionIn", "InTrans", in_color or color), square("TransitionOut", "OutTrans", color)]


def standard_services(music: bool = True, mover: bool = True, loader: bool = True, changer: bool = True,
                      swap: bool = True, back_handler: bool | None = None, transition_time: float = 0.5) -> list:
    """Root objects most screens carry. back_handler defaults to 'standalone handler when there is no
    music object' (the music object carries the history otherwise)."""
    if back_handler is None:
        back_handler = not music
    return [o for o in [
        bg_music() if music else None,
        back_button_handler() if back_handler else None,
        scene_loader() if loader else None,
        scene_changer() if changer else None,
        swap_scenes() if swap else None,
        scene_mover(transition_time) if mover else None,
    ] if o]


# ----------------------------------------------------------------------------------------- UI

def canvas(children, name: str = "Canvas") -> dict:
    return obj(name, [comp(UI["Canvas"], referenceResolution=[REF_W, REF_H], matchWidthOrHeight=0.5)],
               children)


def image(picture=None, color=WHITE, preserve_aspect=True, raycast=False, sliced=False):
    return comp(UI["Image"], sprite=picture, color=color, preserveAspect=preserve_aspect if picture else None,
                raycastTarget=raycast, type="sliced" if sliced else None)


def rounded(color, radius=40, outline=None, outline_width=0):
    return comp(UI["RoundedRect"], color=color, radius=radius,
                outlineColor=outline if outline else None, outlineWidth=outline_width or None)


def shadow(offset=(0, -10), color="#00000033"):
    return comp(UI["Shadow"], effectDistance=list(offset), effectColor=color)


def outline(color=WHITE, width=4):
    return comp(UI["Outline"], effectColor=color, effectDistance=[width, width])


def panel(name, children=(), color=None, rect_c=None, active=True, radius=0, tag=None) -> dict:
    comps = [rect_c or stretch()]
    if color:
        comps.append(rounded(color, radius) if radius else comp(UI["Image"], color=color, raycastTarget=False))
    return obj(name, comps, children, active=active, tag=tag)


def background(picture=None, color=BG_COLOR, name="Background") -> dict:
    """Full-screen backdrop: a solid colour, and the picture over it (cropped to fill) when present."""
    kids = []
    if picture:
        kids.append(obj("Picture", [stretch(), comp(UI["Image"], sprite=picture, color=WHITE,
                                                    preserveAspect=False, fill="cover", raycastTarget=False)]))
    return obj(name, [stretch(), comp(UI["Image"], color=color, raycastTarget=False)], kids)


def label(name, text, size=64, color=INK, rect_c=None, font=None, align="center", valign="middle",
          wrap=True, outline_c=None, outline_width=0, shadow_c=None) -> dict:
    return obj(name, [
        rect_c or stretch(),
        comp(UI["Label"], text=text, fontSize=size, color=color, font=font or FONT_LATIN, alignment=align,
             verticalAlignment=valign, wrap=wrap, outlineColor=outline_c, outlineWidth=outline_width or None,
             shadowColor=shadow_c),
    ])


def title(text, subtitle=None, color=INK, band_color=None, top=70, height=170, size=92) -> dict:
    kids = [label("Text", text, size=size, color=color, rect_c=stretch(left=170, right=170), wrap=False)]
    if subtitle:
        kids.append(label("Subtitle", subtitle, size=44, color=color,
                          rect_c=top_band(70, top=height - 10, margin=120)))
    comps = [top_band(height, top=top, margin=40)]
    if band_color:
        comps.append(rounded(band_color, radius=height / 2))
    return obj("Title", comps, kids)


def _as_list(on_click):
    if on_click is None:
        return []
    return on_click if isinstance(on_click, list) else [on_click]


def button_comp(on_click, interactable=True):
    return comp(UI["Button"], onClick=_as_list(on_click), interactable=None if interactable else False)


def picture_button(name, picture, caption, on_click, rect_c, color=None, caption_size=56, tag=None,
                   font=None, radius=48, active=True) -> dict:
    """A big rounded card: coloured body, the picture in the upper part, the caption below.
    Without a picture the caption fills the card, so nothing looks empty."""
    color = color or PALETTE[0]
    kids = []
    if picture:
        kids.append(obj("Picture", [rect((0, 0.28), (1, 1), (0, -10), (-50, -40)),
                                    image(picture, preserve_aspect=True)]))
        kids.append(label("Caption", caption, size=caption_size, color=WHITE, font=font,
                          rect_c=rect((0, 0), (1, 0.3), (0, 8), (-30, 0)),
                          outline_c="#00000040", outline_width=2))
    else:
        kids.append(label("Caption", caption, size=caption_size, color=WHITE, font=font,
                          rect_c=stretch(20), outline_c="#00000040", outline_width=2))
    return obj(name, [rect_c, rounded(color, radius, outline=WHITE, outline_width=8), shadow(),
                      button_comp(on_click)], kids, tag=tag, active=active)


def text_button(name, caption, on_click, rect_c, color=None, size=52, font=None, radius=None, tag=None,
                active=True) -> dict:
    color = color or PALETTE[1]
    return obj(name, [rect_c, rounded(color, radius if radius is not None else 44, outline=WHITE, outline_width=6),
                      shadow(), button_comp(on_click)],
               [label("Caption", caption, size=size, color=WHITE, font=font, rect_c=stretch(12),
                      outline_c="#00000040", outline_width=2)], tag=tag, active=active)


def icon_button(name, picture, fallback_text, on_click, rect_c, color=None) -> dict:
    """Round button with an icon picture (or a symbol when the picture is missing)."""
    color = color or PALETTE[1]
    kid = (obj("Icon", [stretch(26), image(picture)]) if picture_exists(picture)
           else label("Icon", fallback_text, size=72, color=WHITE, rect_c=stretch(6), wrap=False))
    return obj(name, [rect_c, rounded(color, radius=9999, outline=WHITE, outline_width=6), shadow(),
                      button_comp(on_click)], [kid])


def back_button(on_click, color=None) -> dict:
    """Round back arrow in the top-left corner (150 x 150 layout units, well over 48 dp)."""
    return icon_button("BackButton", "pictures/icons/back.png", "\u2190", on_click,
                       anchored(0, 1, pos=(40, -80), size=(150, 150)), color or PALETTE[1])


def grid(name, children, cell=(300, 300), spacing=(40, 40), columns=None, rect_c=None, padding=0,
         align="middle_center") -> dict:
    """A GridLayoutGroup container. columns=None lets the grid fit as many columns as the width allows,
    which keeps one layout working in portrait and landscape."""
    g = comp(UI["Grid"], cellSize=list(cell), spacing=list(spacing), childAlignment=align,
             constraint="fixedColumnCount" if columns else "flexible", constraintCount=columns,
             padding=[padding, padding, padding, padding] if padding else None)
    return obj(name, [rect_c or stretch(), g], children)


def scroll_view(name, content, rect_c=None, content_name="Content", vertical=True, horizontal=False,
                content_components=(), color=None) -> dict:
    """ScrollRect with a clipping "Viewport" and its "Content" (content_components are added to the
    content object, e.g. a GridLayoutGroup)."""
    content_obj = obj(content_name, [rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)), *content_components], content)
    viewport = obj("Viewport", [stretch(), comp(UI["Image"], color=color or "#FFFFFF00", raycastTarget=True),
                                comp("RectMask2D")], [content_obj])
    return obj(name, [rect_c or stretch(),
                      comp(UI["ScrollRect"], content=f"./Viewport/{content_name}", viewport="./Viewport",
                           horizontal=horizontal, vertical=vertical)], [viewport])
