#!/usr/bin/python3
"""Checks the Hindi items of content/tracing/strokes.json against their font glyphs.

Usage: check_devanagari.py [strokes.json]
Exit 0 when every rule holds, 1 otherwise (one line per problem, "hindi <name> stroke <n>: ...").

Each item's glyph is drawn again the way devanagari.py placed it (same font, one scale for all,
its ink box centred on the origin), and then:
- every point of every stroke lies inside the glyph's outline (a point may sit up to OUTSIDE
  world units off the ink: the centre line was smoothed);
- the strokes cover the glyph: at least COVERAGE of its ink lies within REACH of a stroke (a
  finger on the strokes passes over the whole letter; the rounded knobs at the ends of lines are
  what is left);
- the start dots are apart: no two strokes start within START_GAP of each other, so the
  numbered dots do not sit on each other.
"""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_strokes  # noqa: E402
import devanagari  # noqa: E402

OUTSIDE = 0.1
REACH = 0.30
COVERAGE = 0.80
START_GAP = 0.54  # the start dots of the guide pictures are 0.54 across


def _distance_to(mask):
    """For every pixel, the distance (pixels) to the nearest True pixel of mask (a two-pass chamfer)."""
    inf = 1e9
    d = np.where(mask, 0.0, inf)
    h, w = d.shape
    a, b = 1.0, math.sqrt(2)
    for y in range(h):
        row = d[y]
        if y > 0:
            up = d[y - 1]
            row = np.minimum(row, up + a)
            row[1:] = np.minimum(row[1:], up[:-1] + b)
            row[:-1] = np.minimum(row[:-1], up[1:] + b)
        for x in range(1, w):
            row[x] = min(row[x], row[x - 1] + a)
        d[y] = row
    for y in range(h - 1, -1, -1):
        row = d[y]
        if y < h - 1:
            dn = d[y + 1]
            row = np.minimum(row, dn + a)
            row[1:] = np.minimum(row[1:], dn[:-1] + b)
            row[:-1] = np.minimum(row[:-1], dn[1:] + b)
        for x in range(w - 2, -1, -1):
            row[x] = min(row[x], row[x + 1] + a)
        d[y] = row
    return d


def check_item(name, strokes, scale):
    where = f"hindi {name}"
    a = devanagari.ink(name)
    x0, y0, x1, y1 = devanagari._box(a)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2

    def to_px(p):
        return (p[0] / scale + cx, -p[1] / scale + cy)

    errors = []
    off_ink = _distance_to(a)
    h, w = a.shape
    drawn = np.zeros_like(a)
    for n, stroke in enumerate(strokes, 1):
        for i, p in enumerate(stroke):
            x, y = to_px(p)
            c, r = int(round(x)), int(round(y))
            if not (0 <= r < h and 0 <= c < w) or off_ink[r, c] * scale > OUTSIDE:
                errors.append(f"{where} stroke {n}: point {i} ({p[0]}, {p[1]}) lies outside the glyph")
                break
        for i in range(len(stroke) - 1):
            (xa, ya), (xb, yb) = to_px(stroke[i]), to_px(stroke[i + 1])
            steps = max(1, int(math.dist((xa, ya), (xb, yb))))
            for k in range(steps + 1):
                t = k / steps
                r, c = int(round(ya + (yb - ya) * t)), int(round(xa + (xb - xa) * t))
                if 0 <= r < h and 0 <= c < w:
                    drawn[r, c] = True
    near = _distance_to(drawn) * scale <= REACH
    share = float((near & a).sum()) / max(1.0, float(a.sum()))
    if share < COVERAGE:
        errors.append(f"{where}: the strokes pass over {share:.0%} of the glyph (at least {COVERAGE:.0%})")
    starts = [s[0] for s in strokes]
    for i in range(len(starts)):
        for j in range(i + 1, len(starts)):
            if math.dist(starts[i], starts[j]) < START_GAP:
                errors.append(f"{where}: strokes {i + 1} and {j + 1} start {math.dist(starts[i], starts[j]):.2f} "
                              f"apart (at least {START_GAP})")
    return errors


def check_document(doc):
    entries = doc.get("items", {}).get("hindi")
    if not isinstance(entries, list):
        return ["strokes file: group \"hindi\" is missing"]
    names = [e.get("name") for e in entries]
    if names != devanagari.NAMES:
        return [f"strokes file: group \"hindi\" holds {names[:3]}... ({len(names)} items), "
                f"expected the {len(devanagari.NAMES)} Hindi items in order"]
    scale = devanagari.scale_for_all()
    errors = []
    for e in entries:
        errors += check_item(e["name"], e["strokes"], scale)
    return errors


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    path = argv[0] if argv else os.path.normpath(os.path.join(here, "..", "..", "content", "tracing",
                                                              "strokes.json"))
    doc = check_strokes.read_json(path, "stroke data")
    if doc is None:
        return 1
    errors = check_document(doc)
    for e in errors:
        print(e)
    if errors:
        print(f"{path}: {len(errors)} problem(s) in the Hindi items")
        return 1
    print(f"{path}: {len(doc['items']['hindi'])} Hindi items lie on their glyphs")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
