#!/usr/bin/python3
"""Checks content/tracing/strokes.json (and optionally pictures.json).

Usage: check_strokes.py [strokes.json] [--pictures pictures.json]
Exit 0 when every rule holds, 1 otherwise (each broken rule printed as
"<group> <name> stroke <n>: <problem>", strokes counted from 1).

The rules are what the tracing game relies on:
- every stroke has at least two points; the game reads point 1 as soon as
  point 0 is reached, and the hand guide needs two points to travel;
- a two-point stroke is a dot (points closer than the dot threshold), which
  the hand guide pulses on; any other stroke is sampled densely, so a finger
  sliding along it meets every point in order well inside the reach radius;
- nothing leaves the frame; capitals and numbers are centred on the origin,
  small letters are centred across and sit on one baseline, as on the ruled
  lines of a school notebook (descenders below it, ascenders above).
"""

import json
import math
import os
import sys

DOT_THRESHOLD = 0.3      # the hand guide's dot test
MAX_SPACING = 0.25       # well under the 1.0 reach radius
MIN_STROKE_LENGTH = 0.6  # a real stroke must not look like a tap
CENTRE_TOLERANCE = 0.02
FRAME = {"xmin": -2.4, "xmax": 2.4, "ymin": -2.7, "ymax": 2.7}
# The ruled lines of the small letters (world y): descender, baseline, x-height, ascender.
SMALL_LINES = {"descender": -2.7, "baseline": -1.3, "x-height": 1.2, "ascender": 2.7}
DESCENDERS = set("gjpqy")
BASELINE_TOLERANCE = 0.03

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hindi_items  # noqa: E402

GROUPS = {
    "capital": [chr(ord("A") + i) for i in range(26)],
    "small": [chr(ord("a") + i) for i in range(26)],
    "numbers": [str(i) for i in range(101)],
    "hindi": hindi_items.NAMES,
}
# Hindi items are placed by their glyph's ink box (their strokes are checked against the glyph
# itself, check_devanagari.py), so their strokes' box may sit a little off the origin.
HINDI_CENTRE_TOLERANCE = 0.5


def _is_point(p):
    return (isinstance(p, (list, tuple)) and len(p) == 2
            and all(isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v) for v in p))


def check_item(group, name, strokes, frame=FRAME):
    """Problems of one trace item; an empty list when it is sound."""
    where = f"{group} {name}"
    errors = []
    if not isinstance(strokes, list) or not strokes:
        return [f"{where}: has no strokes"]
    xs, ys = [], []
    for n, stroke in enumerate(strokes, 1):
        at = f"{where} stroke {n}"
        if not isinstance(stroke, list) or len(stroke) < 2:
            errors.append(f"{at}: needs at least 2 points, has {len(stroke) if isinstance(stroke, list) else 0}")
            continue
        bad = [i for i, p in enumerate(stroke) if not _is_point(p)]
        if bad:
            errors.append(f"{at}: point {bad[0]} is not an [x, y] pair of numbers")
            continue
        gaps = [math.dist(stroke[i], stroke[i + 1]) for i in range(len(stroke) - 1)]
        if len(stroke) == 2:
            if gaps[0] >= DOT_THRESHOLD:
                errors.append(f"{at}: two-point strokes are only for dots, but its points are "
                              f"{gaps[0]:.3f} apart (a dot must be under {DOT_THRESHOLD})")
            elif gaps[0] == 0:
                errors.append(f"{at}: dot with both points in the same place")
        else:
            worst = max(range(len(gaps)), key=lambda i: gaps[i])
            if gaps[worst] > MAX_SPACING:
                errors.append(f"{at}: points {worst} and {worst + 1} are {gaps[worst]:.3f} apart "
                              f"(at most {MAX_SPACING})")
            zero = [i for i, d in enumerate(gaps) if d == 0]
            if zero:
                errors.append(f"{at}: point {zero[0] + 1} repeats point {zero[0]}")
            total = sum(gaps)
            if total < MIN_STROKE_LENGTH:
                errors.append(f"{at}: only {total:.3f} long; it would pass for a dot "
                              f"(at least {MIN_STROKE_LENGTH})")
        for i, (x, y) in enumerate(stroke):
            if not (frame["xmin"] <= x <= frame["xmax"] and frame["ymin"] <= y <= frame["ymax"]):
                errors.append(f"{at}: point {i} ({x}, {y}) is outside the frame")
                break
        xs += [p[0] for p in stroke]
        ys += [p[1] for p in stroke]
    if xs:
        cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        if group == "small":
            bottom = min(ys)
            if abs(cx) > CENTRE_TOLERANCE:
                errors.append(f"{where}: bounding box centred across at {cx:.3f}, not at 0")
            if name not in DESCENDERS and abs(bottom - SMALL_LINES["baseline"]) > BASELINE_TOLERANCE:
                errors.append(f"{where}: sits at {bottom:.3f}, not on the baseline {SMALL_LINES['baseline']}")
            if name in DESCENDERS and abs(bottom - SMALL_LINES["descender"]) > BASELINE_TOLERANCE:
                errors.append(f"{where}: descender ends at {bottom:.3f}, not on the line {SMALL_LINES['descender']}")
        elif group == "hindi":
            if abs(cx) > HINDI_CENTRE_TOLERANCE or abs(cy) > HINDI_CENTRE_TOLERANCE:
                errors.append(f"{where}: strokes centred at ({cx:.3f}, {cy:.3f}), far from the origin")
        elif abs(cx) > CENTRE_TOLERANCE or abs(cy) > CENTRE_TOLERANCE:
            errors.append(f"{where}: bounding box centred at ({cx:.3f}, {cy:.3f}), not at the origin")
    return errors


def check_document(doc):
    if not isinstance(doc, dict):
        return ["strokes file: the top level is not an object"]
    errors = []
    if doc.get("version") != 1:
        errors.append(f"strokes file: version is {doc.get('version')!r}, expected 1")
    frame = doc.get("frame")
    if frame != FRAME:
        errors.append(f"strokes file: frame is {frame!r}, expected {FRAME!r}")
        frame = FRAME
    ppu = doc.get("pixelsPerUnit")
    if not isinstance(ppu, (int, float)) or isinstance(ppu, bool) or ppu <= 0:
        errors.append(f"strokes file: pixelsPerUnit is {ppu!r}, expected a positive number")
    items = doc.get("items")
    if not isinstance(items, dict):
        return errors + ["strokes file: \"items\" is missing or not an object"]
    for group, names in GROUPS.items():
        entries = items.get(group)
        if not isinstance(entries, list):
            errors.append(f"strokes file: group \"{group}\" is missing")
            continue
        got = [e.get("name") if isinstance(e, dict) else None for e in entries]
        if got != names:
            errors.append(f"strokes file: group \"{group}\" holds {got[:5]}... ({len(got)} items), "
                          f"expected {names[0]}..{names[-1]} ({len(names)} items) in order")
        for e in entries:
            if isinstance(e, dict):
                errors += check_item(group, e.get("name"), e.get("strokes"), frame)
    extra = sorted(set(items) - set(GROUPS))
    if extra:
        errors.append(f"strokes file: unknown groups {extra}")
    return errors


def check_pictures(pictures, strokes_doc, content_dir):
    """The picture manifest matches the strokes: one guide per stroke, one fill per item, files present."""
    errors = []

    def rect_ok(r, what):
        if not isinstance(r, dict) or not isinstance(r.get("png"), str):
            errors.append(f"pictures: {what} has no png")
            return
        for k in ("cx", "cy", "w", "h"):
            if not isinstance(r.get(k), (int, float)):
                errors.append(f"pictures: {what} has no number \"{k}\"")
                return
        if r["w"] <= 0 or r["h"] <= 0:
            errors.append(f"pictures: {what} has an empty rectangle")
        if not os.path.isfile(os.path.join(content_dir, r["png"])):
            errors.append(f"pictures: {what}: file {r['png']} is missing")

    for key in ("hand", "maskStamp", "pointer"):
        rect_ok(pictures.get(key), key)
    for group in GROUPS:
        want = {e["name"]: len(e["strokes"]) for e in strokes_doc["items"][group]}
        have = pictures.get("items", {}).get(group, [])
        if [e.get("name") for e in have] != list(want):
            errors.append(f"pictures: group \"{group}\" does not list the same items as the strokes")
            continue
        for e in have:
            rect_ok(e.get("fill"), f"{group} {e['name']} fill")
            guides = e.get("guides", [])
            if len(guides) != want[e["name"]]:
                errors.append(f"pictures: {group} {e['name']} has {len(guides)} guides "
                              f"for {want[e['name']]} strokes")
            for n, gd in enumerate(guides, 1):
                rect_ok(gd, f"{group} {e['name']} guide {n}")
    return errors


def read_json(path, what):
    """The JSON document at `path`, or None after a line that says why `what` cannot be read."""
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        print(f"{path}: cannot read {what}: {e}")
        return None


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    content = os.path.normpath(os.path.join(here, "..", "..", "content"))
    args = list(argv)
    pictures_path = None
    if "--pictures" in args:
        i = args.index("--pictures")
        pictures_path = args[i + 1] if i + 1 < len(args) else os.path.join(content, "tracing", "pictures.json")
        del args[i:i + 2]
    path = args[0] if args else os.path.join(content, "tracing", "strokes.json")
    doc = read_json(path, "stroke data")
    if doc is None:
        return 1
    errors = check_document(doc)
    if pictures_path and not errors:
        pictures = read_json(pictures_path, "picture manifest")
        if pictures is None:
            return 1
        errors += check_pictures(pictures, doc, os.path.dirname(os.path.dirname(os.path.abspath(pictures_path))))
    for e in errors:
        print(e)
    if errors:
        print(f"{path}: {len(errors)} problem(s)")
        return 1
    n = sum(len(doc["items"][g]) for g in GROUPS)
    print(f"{path}: {n} items ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
