#!/usr/bin/python3
"""Writes the tracing play scene, content/scenes/Alphabet Tracing MainGame.json.

Input: content/tracing/strokes.json (the strokes of the 153 trace items) and
content/tracing/pictures.json (where each guide, fill and helper picture goes), both made by the
other scripts of tools/tracing/ (docs/tracing-content.md).

    /usr/bin/python3 tools/tracing/gen_scene.py            # writes the scene
    /usr/bin/python3 tools/tracing/gen_scene.py --check    # only checks the data

The scene holds, under "Item_Trace", the groups "Item_Sprite" (A-Z), "Item_Sprite_Small" (a-z) and
"Item_Sprite_Number" (0-100). Each trace item is an inactive object with its PathGenerateHandler,
one path object per stroke (tag "myPath", at the world origin, so the edge collider's polyline
and the tracing rules both read the stroke points as world coordinates), a "Guides" object with
the GuideSpriteHandler and one guide picture per stroke, the fill picture "Tracing Fill (15)" and
a TraceItemVoice that says the item's name. Only the item that the level loader activates comes
alive; pictures load when first drawn, so the other 152 items cost no texture memory.

Before writing, the data is checked against what the tracing game relies on; any problem is
printed with the group, item and stroke, and nothing is written (exit status 1).
"""
from __future__ import annotations

import argparse
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
sys.path.insert(0, str(ROOT / "tools" / "scenes"))
import scenelib as sl  # noqa: E402

sys.path.insert(0, str(ROOT / "tools" / "tracing"))
import hindi_items  # noqa: E402

SCENE_NAME = "Alphabet Tracing MainGame"
STROKES = CONTENT / "tracing" / "strokes.json"
PICTURES = CONTENT / "tracing" / "pictures.json"

GROUPS = [  # (data key, scene group, voice folder, expected names)
    ("capital", "Item_Sprite", "capital", [chr(ord("A") + i) for i in range(26)]),
    ("small", "Item_Sprite_Small", "small", [chr(ord("a") + i) for i in range(26)]),
    ("numbers", "Item_Sprite_Number", "numbers", [str(i) for i in range(101)]),
    ("hindi", "Item_Sprite_Hindi", "hindi", hindi_items.NAMES),
]

# Tracing rules the data must satisfy (the game's defaults).
REACH = 1.0           # maxPointsDistance: the finger must be closer than this to the next point
DOT_THRESHOLD = 0.3   # a two-point stroke shorter than this is a dot (pulsing hand)
HINT_CLIP = "audio/voice/hints/start_at_green_dot.ogg"  # after a lift, a slide off, a wrong start
# After the second miss of a stroke: where it starts and which way it goes.
CUE_CLIPS = {f"cue{d.capitalize()}": f"audio/voice/hints/start_then_{d}.ogg" for d in ("down", "across", "round", "up")}
# Writing from memory: the prompt before the item's name, and the word when it is not right yet.
CUE_CLIPS.update({
    "promptCapital": "audio/voice/hints/write_capital_letter.ogg",
    "promptSmall": "audio/voice/hints/write_small_letter.ogg",
    "promptNumber": "audio/voice/hints/write_number.ogg",
    "promptOther": "audio/voice/hints/write_this.ogg",
    "lookTogether": "audio/voice/hints/look_together.ogg",
})
# The Hindi letters get the same help in Hindi.
CUE_CLIPS.update({f"cue{d.capitalize()}Hindi": f"audio/voice/hints/hi/start_then_{d}.ogg"
                  for d in ("down", "across", "round", "up")})
CUE_CLIPS.update({"lookTogetherHindi": "audio/voice/hints/hi/look_together.ogg",
                  "promptHindi": "audio/voice/hints/hi/write_this.ogg"})

# Look and feel. World units; the camera shows at least the card in both orientations.
ORTHO_SIZE = 3.6            # landscape: 7.2 units tall
MIN_VISIBLE_WIDTH = 6.9     # portrait: the card and a small margin fit across
CARD_SIZE = (6.7, 7.4)      # panel.png is opaque over 7/8 of its size: a 5.9 x 6.5 card (room for descenders)
SKY = "#8CCBF5"
POINTER_RADIUS = 0.55       # with the stroke's edge radius: how far off the line the finger may slide
EDGE_RADIUS = 0.35
MASK_STAMP_SIZE = 1.0       # a disc that wipes the 0.36-wide guide under the finger
HAND_SCALE = 0.8            # the hand picture is padded around the fingertip; ~1.45 units of hand

ORDER_BACKGROUND, ORDER_CARD, ORDER_SHADOW, ORDER_FILL, ORDER_GUIDE, ORDER_POINTER, ORDER_HAND, ORDER_STARS = -100, -50, -1, 0, 10, 30, 40, 50
ORDER_RULES = -10  # the small letters' ruled lines: on the card, under the letter
# A soft shadow under the letter's body keeps pale fill colours (yellow, lavender) readable.
SHADOW_OFFSET = (0.07, -0.09)
SHADOW_COLOR = "#2A1E5C38"
CARD_COLOR = "#FFFBF2"
# Gold stars that pop up around the card when an item is finished: (x, y, size, turn).
STARS = [(-2.75, 3.05, 1.0, -12), (2.8, 3.0, 0.85, 10), (3.05, 0.6, 0.7, 18), (-3.05, -0.2, 0.8, -20),
         (2.75, -2.95, 1.0, 8), (-2.7, -3.0, 0.75, -6), (0.0, 3.35, 0.65, 0), (-3.0, 1.6, 0.6, 24)]


class DataError(Exception):
    pass


# ------------------------------------------------------------------------------------------ checks

def check_point(p, where):
    if (not isinstance(p, list) or len(p) != 2 or not all(isinstance(v, (int, float)) for v in p)
            or not all(math.isfinite(v) for v in p)):
        raise DataError(f"{where}: a point is not [x, y] with finite numbers: {p!r}")


def check_stroke(stroke, where):
    problems = []
    if not isinstance(stroke, list):
        return [f"{where}: not a list of points"]
    try:
        for p in stroke:
            check_point(p, where)
    except DataError as e:
        return [str(e)]
    if len(stroke) < 2:
        problems.append(f"{where}: {len(stroke)} point(s); a stroke needs at least 2")
        return problems
    for i in range(len(stroke) - 1):
        d = math.dist(stroke[i], stroke[i + 1])
        if d >= REACH:
            problems.append(f"{where}: points {i} and {i + 1} are {d:.3f} apart; the finger could not reach "
                            f"them in order (the reach is {REACH})")
    if len(stroke) == 2 and math.dist(stroke[0], stroke[1]) >= DOT_THRESHOLD:
        problems.append(f"{where}: a two-point stroke {math.dist(stroke[0], stroke[1]):.3f} long; two points "
                        f"make a dot, which must be shorter than {DOT_THRESHOLD}")
    return problems


def check_data(strokes, pictures):
    problems = []
    items = strokes.get("items") if isinstance(strokes, dict) else None
    pitems = pictures.get("items") if isinstance(pictures, dict) else None
    if not isinstance(items, dict):
        return ["strokes.json: no \"items\" object"]
    if not isinstance(pitems, dict):
        return ["pictures.json: no \"items\" object"]
    for key, _group, _voice, names in GROUPS:
        glyphs = items.get(key)
        pics = pitems.get(key)
        if not isinstance(glyphs, list):
            problems.append(f"strokes.json: group {key} is missing")
            continue
        got = [g.get("name") if isinstance(g, dict) else None for g in glyphs]
        if got != names:
            problems.append(f"strokes.json: group {key} holds {got[:5]}... ({len(got)} items); expected "
                            f"{names[0]}..{names[-1]} ({len(names)} items) in that order")
            continue
        if not isinstance(pics, list) or [p.get("name") for p in pics] != names:
            problems.append(f"pictures.json: group {key} does not list the same items as strokes.json")
            continue
        for glyph, pic in zip(glyphs, pics):
            name = glyph["name"]
            st = glyph.get("strokes")
            if not isinstance(st, list) or not st:
                problems.append(f"{key} {name}: no strokes")
                continue
            for si, stroke in enumerate(st):
                problems += check_stroke(stroke, f"{key} {name} stroke {si + 1}")
            guides = pic.get("guides") or []
            if len(guides) != len(st):
                problems.append(f"{key} {name}: {len(st)} strokes but {len(guides)} guide pictures")
            for entry in [pic.get("fill")] + list(guides):
                if not isinstance(entry, dict) or not all(k in entry for k in ("png", "cx", "cy", "w", "h")):
                    problems.append(f"{key} {name}: a picture entry lacks png/cx/cy/w/h")
                elif not (CONTENT / entry["png"]).exists():
                    problems.append(f"{key} {name}: picture {entry['png']} is missing")
    for helper in ("hand", "pointer", "ruledLines"):
        entry = pictures.get(helper)
        if not isinstance(entry, dict) or not (CONTENT / entry.get("png", "")).exists():
            problems.append(f"pictures.json: the {helper} picture is missing")
    return problems


# ------------------------------------------------------------------------------------------ scene

def rnd(v):
    return round(float(v), 4)


def sprite(picture, size, order, color=None):
    return sl.comp("SpriteRenderer", sprite=picture, size=[rnd(size[0]), rnd(size[1])], sortingOrder=order,
                   color=color)


def picture_object(name, entry, order, color=None):
    return sl.obj(name, [sprite(entry["png"], (entry["w"], entry["h"]), order, color)],
                  position=(rnd(entry["cx"]), rnd(entry["cy"])))


def path_object(index, stroke):
    pts = [[rnd(x), rnd(y)] for x, y in stroke]
    return sl.obj(f"Path {index + 1}", [
        sl.comp("PathDrawer", path=pts, MyCurrentNumber=index + 1),
        sl.comp("EdgeCollider2D", points=pts, edgeRadius=EDGE_RADIUS),
    ], tag="myPath")


def trace_item(key, voice, glyph, pic, rules=None, index=0):
    name = glyph["name"]
    strokes = glyph["strokes"]
    paths = [path_object(i, s) for i, s in enumerate(strokes)]
    guides = sl.obj("Guides", [sl.comp("GuideSpriteHandler")],
                    [picture_object(f"Guide {i + 1}", g, ORDER_GUIDE) for i, g in enumerate(pic["guides"])])
    clip = f"audio/voice/{voice}/{name if name.isascii() else hindi_items.file_stem(index)}.ogg"
    comps = [
        sl.comp("PathGenerateHandler", myListOfPaths=[f"./Path {i + 1}" for i in range(len(strokes))],
                LinePathPrefab="Path", theCurrentNumber=len(strokes)),
        sl.comp("TraceItemVoice", nameClip=clip if (CONTENT / clip).exists() else None, audioSource="Voice",
                sayAtCompletion=True if key == "hindi" else None),
    ]
    fill = pic["fill"]
    shadow = dict(fill, cx=fill["cx"] + SHADOW_OFFSET[0], cy=fill["cy"] + SHADOW_OFFSET[1])
    # Small letters stand on the ruled lines of a school notebook; each item carries its own
    # copy, so the lines show exactly while a small letter is open.
    lines = [picture_object("Ruled Lines", rules, ORDER_RULES)] if rules else []
    return sl.obj(name, comps, lines + [picture_object("Fill Shadow", shadow, ORDER_SHADOW, SHADOW_COLOR),
                                        picture_object("Tracing Fill (15)", fill, ORDER_FILL), guides] + paths,
                  active=False)


def templates(pictures):
    pointer = pictures["pointer"]
    return {
        "Pointer": sl.obj("Pointer", [
            sprite(pointer["png"], (pointer["w"], pointer["h"]), ORDER_POINTER),
            sl.comp("CircleCollider2D", isTrigger=True, radius=POINTER_RADIUS),
            sl.comp("PointerAllignmentChecker", myMask="Mask Stamp"),
        ]),
        "Mask Stamp": sl.obj("Mask Stamp", [sl.comp("SpriteMask", size=[MASK_STAMP_SIZE, MASK_STAMP_SIZE])]),
        # Authoring copy of a path object (PathGenerateHandler.GenerateLine); not used in play.
        "Path": sl.obj("Path", [
            sl.comp("PathDrawer"),
            sl.comp("EdgeCollider2D", edgeRadius=EDGE_RADIUS),
            sl.comp("LineRenderer", widthMultiplier=0.2, color="#3A2E5C"),
        ], tag="myPath"),
    }


def ui_button(name, icon, fallback, target, component, method, rect_c, color):
    return sl.icon_button(name, sl.pick_picture(icon), fallback, sl.binding(target, component, method),
                          rect_c, color)


def canvas():
    size = 170
    margin = 44
    nav = "Tracing"
    blue, orange, green, purple = "#4FB3FF", "#FF9F43", "#5CC96B", "#B98CFF"
    home = ui_button("MainMenuButton", "pictures/icon_home.png", "\u2302", nav, "AlphabetNavigationButtons",
                     "GoToMainMenu", sl.anchored(0, 1, pos=(margin, -margin), size=(size, size)), blue)
    previous = ui_button("PreviousButton", "pictures/icon_prev.png", "\u2190", nav, "AlphabetNavigationButtons",
                         "GoToPreviousLevel", sl.anchored(0, 0, pos=(margin, margin), size=(size, size)), purple)
    nxt = ui_button("NextButton", "pictures/icon_next.png", "\u2192", nav, "AlphabetNavigationButtons",
                    "GoToNextLevel", sl.anchored(1, 0, pos=(-margin, margin), size=(size, size)), green)
    # Same place, same picture: "start this one again" while tracing (RestartGame), and "once
    # more" when the item is done (the full reset of OnRetryButtonClick, which also brings the
    # finished strokes' guides back and lets touches count again).
    corner = sl.anchored(1, 1, pos=(-margin, -margin), size=(size, size))
    restart = ui_button("RestartButton", "pictures/icon_retry.png", "\u21bb", nav, "AlphabetNavigationButtons",
                        "RestartGame", corner, orange)
    retry = ui_button("RetryButton", "pictures/icon_retry.png", "\u21bb", nav, "TouchMovementHandler",
                      "OnRetryButtonClick", corner, "#FF7A59")
    # Beside the home button, clear of the card on either screen shape: says again what to do.
    listen = sl.listen_button(sl.anchored(0, 1, pos=(margin + size + 60, -margin), size=(size, size)))
    playing = sl.obj("WhilePlaying", [sl.stretch()], [restart])
    ended = sl.obj("WhenEnded", [sl.stretch()], [retry], active=False)
    return sl.obj("Canvas", [
        sl.comp("Canvas", referenceResolution=[sl.REF_W, sl.REF_H], matchWidthOrHeight=0.5),
        sl.comp("GameEndSwitcher", whilePlaying="./WhilePlaying", whenEnded="./WhenEnded"),
    ], [home, previous, nxt, listen, playing, ended])


def celebration():
    star = sl.pick_picture("pictures/icon_star_gold.png")
    if not star:
        return None
    stars = [sl.obj(f"Star {i + 1}", [sprite(star, (1, 1), ORDER_STARS)], position=(x, y), rotation=turn,
                    scale=size) for i, (x, y, size, turn) in enumerate(STARS)]
    return sl.obj("Celebration", [sl.comp("TracingCelebration", stars="./Stars")], [sl.obj("Stars", [], stars)])


def build(strokes, pictures):
    items = strokes["items"]
    pitems = pictures["items"]
    groups = []
    for key, group, voice, _names in GROUPS:
        rules = pictures.get("ruledLines") if key == "small" else None
        groups.append(sl.obj(group, [], [trace_item(key, voice, g, p, rules, i)
                                         for i, (g, p) in enumerate(zip(items[key], pitems[key]))]))
    hand = pictures["hand"]
    praise = sorted(str(p.relative_to(CONTENT)) for p in (CONTENT / "audio" / "voice" / "praise").glob("*.ogg"))
    card = sl.pick_picture("pictures/panel.png")
    objects = [
        sl.obj("Main Camera", [sl.comp("Camera", orthographicSize=ORTHO_SIZE, minVisibleWidth=MIN_VISIBLE_WIDTH,
                                       backgroundColor=SKY)], position=(0, 0, -10)),
        sl.obj("Background", [
            sl.comp("SpriteRenderer", sortingOrder=ORDER_BACKGROUND),
            sl.comp("TracingBackground", portraitSprite=sl.pick_picture("pictures/bg_sky_portrait.png") or "",
                    landscapeSprite=sl.pick_picture("pictures/bg_sky_landscape.png") or ""),
        ], position=(0, 0, 5)),
        sl.obj("Card", [sprite(card, CARD_SIZE, ORDER_CARD, CARD_COLOR)] if card else [], position=(0, 0, 4)),
        sl.obj("Item_Trace", [sl.comp("TracingFillColorizer")], groups),
        sl.obj("Masks"),
        sl.obj("Hand Guide", [sprite(hand["png"], (hand["w"] * HAND_SCALE, hand["h"] * HAND_SCALE), ORDER_HAND)],
               position=(0, 0, -1)),
        celebration(),
        sl.obj("Voice", [sl.comp("AudioSource")]),
        sl.instruction("trace"),
        sl.obj("Tracing", [
            sl.comp("AudioSource"),
            sl.comp("Game_Manager", audioSource="Tracing", winSound="audio/sfx/win.ogg",
                    pathCompleteSound="audio/sfx/path_complete.ogg"),
            sl.comp("PathTracingHandler"),
            sl.comp("TouchMovementHandler", PointerPrefab="Pointer", maxPointsDistance=REACH),
            sl.comp("HandGuideHandler", handGuide="Hand Guide"),
            sl.comp("AlphabetLoader", itemTraceParent="Item_Trace"),
            sl.comp("AlphabetNavigationButtons"),
            sl.comp("TracingPraise", praiseClips=praise, audioSource="Voice"),
            sl.comp("TracingHint", hintClip=HINT_CLIP if (CONTENT / HINT_CLIP).exists() else None,
                    audioSource="Voice"),
            sl.comp("TracingCoach", audioSource="Voice",
                    **{k: (v if (CONTENT / v).exists() else None) for k, v in CUE_CLIPS.items()}),
            sl.comp("InitializationDebugger"),
        ]),
        # The music plays on across scenes (a copy arriving with this scene gives way to the one
        # already playing) and carries the back-key history.
        sl.bg_music(),
        canvas(),
    ]
    return sl.scene(objects, templates(pictures))


# ------------------------------------------------------------------------------------------ output

def is_flat(v):
    """Numbers, or a list of numbers: written on one line."""
    if isinstance(v, (int, float)):
        return True
    return isinstance(v, list) and all(isinstance(x, (int, float)) for x in v)


def dump(v, indent=0):
    """JSON with one key per line, but point lists on one line (the file stays readable and small)."""
    pad = " " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        inner = ",\n".join(f"{pad} {json.dumps(k, ensure_ascii=False)}: {dump(x, indent + 1)}" for k, x in v.items())
        return "{\n" + inner + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if all(is_flat(x) for x in v):
            return json.dumps(v, ensure_ascii=False, separators=(",", ":"))
        inner = ",\n".join(f"{pad} {dump(x, indent + 1)}" for x in v)
        return "[\n" + inner + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)


def shown(path):
    try:
        return str(path.resolve().relative_to(ROOT))
    except ValueError:
        return str(path)


def load(path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise DataError(f"{shown(path)} is missing (run the other tools/tracing scripts first)")
    except (json.JSONDecodeError, UnicodeDecodeError) as e:
        raise DataError(f"{shown(path)} is not valid JSON: {e}")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="check the data only")
    ap.add_argument("--strokes", type=pathlib.Path, default=STROKES)
    ap.add_argument("--pictures", type=pathlib.Path, default=PICTURES)
    ap.add_argument("--out", type=pathlib.Path, default=None, help="scene file (default: content/scenes/...)")
    args = ap.parse_args(argv)
    try:
        strokes, pictures = load(args.strokes), load(args.pictures)
    except DataError as e:
        print(f"gen_scene: {e}", file=sys.stderr)
        return 1
    problems = check_data(strokes, pictures)
    if problems:
        for p in problems:
            print(f"gen_scene: {p}", file=sys.stderr)
        print(f"gen_scene: {len(problems)} problem(s); the scene was not written", file=sys.stderr)
        return 1
    if args.check:
        return 0
    text = dump(build(strokes, pictures)) + "\n"
    out = args.out or (sl.SCENES / f"{SCENE_NAME}.json")
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")
        print(f"wrote {out} ({len(text) // 1024} KB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
