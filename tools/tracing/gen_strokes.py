#!/usr/bin/python3
"""Writes content/tracing/strokes.json: the strokes of every tracing item.

Usage: gen_strokes.py [--out PATH]

Items: capitals A-Z, small letters a-z, numbers 0-100, and the Hindi letters and numerals
(group "hindi", made from a Devanagari font by devanagari.py). Each is centred on the
origin of the tracing plane (world units, y up) inside the frame below (small
letters are centred across and stand on the shared baseline of the ruled
lines, check_strokes.SMALL_LINES); its
strokes are listed in teaching order, each from its starting point to its
end. Capitals and digits are 5 units tall, small letters share the capitals'
scale (x-height 2.5, ascenders 4 units, descenders 1.4). Numbers 10-100 put the digits side by
side, left to right, and shrink them evenly to fit the frame's width; all
numbers with the same count of digits share one size.

The data is checked before anything is written; a glyph that breaks a rule is
named with its stroke and the script exits with status 1.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_strokes  # noqa: E402
import glyphs  # noqa: E402
from geometry import bbox, length, resample, transform  # noqa: E402

FRAME = check_strokes.FRAME
PIXELS_PER_UNIT = 160
STEP = 0.2           # spacing of the points along a stroke, world units
DOT_HALF = 0.06      # a dot is a short downward tap 0.12 long
SCALE = 0.5          # design units (capitals 10 tall) to world units
DIGIT_GAP = 0.85     # world units between the digits of a number (the bodies are 0.7 wide)


class GlyphError(Exception):
    pass


def snap(v):
    """Nearest multiple of one picture pixel, so repeated digits render identically."""
    return round(v * PIXELS_PER_UNIT) / PIXELS_PER_UNIT


def to_world(strokes, scale, where):
    """Scaled and densely sampled strokes, not yet centred (dots kept as centres).

    A drawn stroke that comes out shorter than a real stroke would be
    indistinguishable from a dot in the data, so it is refused here, while the
    design still knows which is which.
    """
    out = []
    for n, (kind, data) in enumerate(strokes, 1):
        if kind == "dot":
            out.append(("dot", (data[0] * scale, data[1] * scale)))
            continue
        pts = resample(transform(data, scale), STEP)
        if length(pts) < check_strokes.MIN_STROKE_LENGTH:
            raise GlyphError(f"{where} stroke {n}: drawn stroke only {length(pts):.3f} long "
                             f"(at least {check_strokes.MIN_STROKE_LENGTH}); use a dot for a tap")
        out.append(("path", pts))
    return out


def extent(world):
    polys = [data if kind == "path" else [(data[0], data[1] + DOT_HALF), (data[0], data[1] - DOT_HALF)]
             for kind, data in world]
    return bbox(polys)


def shifted(world, dx, dy):
    out = []
    for kind, data in world:
        if kind == "dot":
            out.append(("dot", (data[0] + dx, data[1] + dy)))
        else:
            out.append(("path", [(x + dx, y + dy) for x, y in data]))
    return out


def centred(world):
    x0, y0, x1, y1 = extent(world)
    return shifted(world, snap(-(x0 + x1) / 2), snap(-(y0 + y1) / 2))


def on_baseline(world):
    """Centred across, the design's baseline (y 0) on the shared baseline of the ruled lines."""
    x0, _, x1, _ = extent(world)
    return shifted(world, snap(-(x0 + x1) / 2), check_strokes.SMALL_LINES["baseline"])


def clean(v):
    v = round(v, 3)
    return 0.0 if v == 0 else v


def finish(world):
    """World strokes as JSON point lists."""
    strokes = []
    for kind, data in world:
        if kind == "dot":
            x, y = data
            pts = [(x, y + DOT_HALF), (x, y - DOT_HALF)]
        else:
            pts = data
        strokes.append([[clean(x), clean(y)] for x, y in pts])
    return strokes


def number_items(digit_designs):
    """Trace items 0-100 from the digit designs."""
    boxes = {}
    for d, strokes in digit_designs.items():
        polys = [data if kind == "path" else [data] for kind, data in strokes]
        boxes[d] = bbox(polys)
    width = {d: b[2] - b[0] for d, b in boxes.items()}
    frame_w = FRAME["xmax"] - FRAME["xmin"]

    texts = [str(n) for n in range(101)]
    scale_for = {}
    for count in {len(t) for t in texts}:
        widest = max(sum(width[c] for c in t) for t in texts if len(t) == count)
        scale_for[count] = min(SCALE, (frame_w * 0.995 - DIGIT_GAP * (count - 1)) / widest)

    # Each digit is sampled once per size, then placed; numbers only translate it.
    sampled = {}
    items = []
    for text in texts:
        scale = scale_for[len(text)]
        world = []
        x = 0.0
        for c in text:
            key = (c, scale)
            if key not in sampled:
                sampled[key] = to_world(digit_designs[c], scale, f"numbers {text} (digit {c})")
            left = boxes[c][0] * scale
            world += shifted(sampled[key], snap(x - left), 0.0)
            x += width[c] * scale + DIGIT_GAP
        items.append((text, centred(world)))
    return items, scale_for


def build():
    out = {"capital": [], "small": [], "numbers": []}
    caps = glyphs.capitals()
    smalls = glyphs.small_letters()
    digits = glyphs.digits()
    for group, names, designs in (("capital", [chr(65 + i) for i in range(26)], caps),
                                  ("small", [chr(97 + i) for i in range(26)], smalls)):
        for name in names:
            if name not in designs:
                raise GlyphError(f"{group} {name}: no design")
            world = to_world(designs[name], SCALE, f"{group} {name}")
            out[group].append((name, on_baseline(world) if group == "small" else centred(world)))
    numbers, scales = number_items(digits)
    out["numbers"] = numbers
    out["hindi"] = hindi_items()
    return out, scales


def hindi_items():
    """The Hindi letters and numerals, authored from their font glyphs (devanagari.py). They stay
    where their glyph's ink box centres them, so check_devanagari.py can lay each over its glyph."""
    import devanagari  # numpy and the font are needed only here

    designs, _scale = devanagari.designs()
    items = []
    for name in devanagari.NAMES:
        world, _picture, _to_world = designs[name]
        strokes = []
        for n, (kind, data) in enumerate(world, 1):
            if kind == "dot":
                strokes.append(("dot", (snap(data[0]), snap(data[1]))))
                continue
            pts = resample(data, STEP)
            if length(pts) < check_strokes.MIN_STROKE_LENGTH:
                raise GlyphError(f"hindi {name} stroke {n}: only {length(pts):.3f} long; make it a dot or drop it")
            strokes.append(("path", pts))
        items.append((name, strokes))
    return items


def document(items):
    return {
        "version": 1,
        "frame": dict(FRAME),
        "pixelsPerUnit": PIXELS_PER_UNIT,
        "items": {g: [{"name": n, "strokes": finish(w)} for n, w in entries] for g, entries in items.items()},
    }


def dump(doc):
    """JSON with one item per line: small diffs when a glyph changes."""
    head = {k: v for k, v in doc.items() if k != "items"}
    text = json.dumps(head, separators=(", ", ": "))[:-1] + ', "items": {\n'
    groups = []
    for g, entries in doc["items"].items():
        lines = [json.dumps(e, separators=(",", ":")) for e in entries]
        groups.append(f'"{g}": [\n' + ",\n".join(lines) + "\n]")
    return text + ",\n".join(groups) + "\n}}\n"


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = os.path.normpath(os.path.join(here, "..", "..", "content", "tracing", "strokes.json"))
    if "--out" in argv:
        out_path = argv[argv.index("--out") + 1]
    try:
        items, scales = build()
    except (GlyphError, FileNotFoundError, KeyError) as e:
        print(f"gen_strokes: refused: {e}; nothing written", file=sys.stderr)
        return 1
    doc = document(items)
    errors = check_strokes.check_document(doc)
    if errors:
        for e in errors:
            print(f"gen_strokes: refused: {e}", file=sys.stderr)
        print(f"gen_strokes: {len(errors)} problem(s); nothing written", file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(dump(doc))
    npts = sum(len(s) for g in doc["items"].values() for e in g for s in e["strokes"])
    nstr = sum(len(e["strokes"]) for g in doc["items"].values() for e in g)
    sizes = ", ".join(f"{k} digit(s) at {v / SCALE:.3f}" for k, v in sorted(scales.items()))
    print(f"gen_strokes: wrote {out_path}: {nstr} strokes, {npts} points; number sizes: {sizes}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
