#!/usr/bin/python3
"""The page's fonts, cut down to the letters the app writes and a parent may type.

Andika carries Cyrillic, Greek, IPA and hundreds of Latin variants the app never draws; in the
page every byte of it is waited for before the first screen. A subset keeps what the app's own
texts use (every string of every content file, whatever is added later) and what a grown-up may
type into a field: Basic Latin, Latin-1, Latin Extended-A (names written with marks), Devanagari
with its extensions, the common punctuation, the rupee and euro signs, and the dotted circle
HarfBuzz draws under a mark typed on its own. Every layout table is kept, so Devanagari shapes
exactly as with the whole face, and so are the hinting tables, so the letters land on the same
pixels. A face whose licence reserves its name (Andika's reserves "Andika" and "SIL") may
not carry that name once changed, so its subset is named "Slate Print"; its copyright and licence
lines stay as they are.

usage: fonts.py SRC.ttf DST.ttf      one face, with the content's texts added
       fonts.py --report             what each shipped face weighs before and after"""
import io
import json
import logging
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

RANGES = [
    (0x0020, 0x007E),  # Basic Latin
    (0x00A0, 0x00FF),  # Latin-1: accented letters, ×, ÷, ±, ·, «»
    (0x0100, 0x017F),  # Latin Extended-A
    (0x0900, 0x097F),  # Devanagari
    (0xA8E0, 0xA8FF),  # Devanagari Extended
    (0x1CD0, 0x1CFF),  # Vedic Extensions
    (0x200B, 0x200D),  # zero-width space, non-joiner, joiner (shaping controls)
    (0x2010, 0x2027),  # dashes, quotes, bullet, ellipsis
    (0x2030, 0x203A),  # per mille, primes, single guillemets
    (0x20AC, 0x20AC),  # €
    (0x20B9, 0x20B9),  # ₹
    (0x2122, 0x2122),  # ™
    (0x25CC, 0x25CC),  # dotted circle, the base of a lone mark
    (0xFEFF, 0xFEFF),  # byte-order mark, which a pasted text may start with
]

RENAMED = "Slate Print"

# Changing what a subset keeps must make every kept copy stale: assemble.py keys its cache on this.
VERSION = "1"


def typed():
    """The code points a grown-up may type or the app may write, besides its own texts."""
    out = set()
    for lo, hi in RANGES:
        out.update(range(lo, hi + 1))
    return out


def content_text(content=CONTENT):
    """Every code point in the strings (keys and values) of the content's JSON files."""
    seen = set()

    def walk(v):
        if isinstance(v, str):
            seen.update(map(ord, v))
        elif isinstance(v, dict):
            for k, x in v.items():
                walk(k)
                walk(x)
        elif isinstance(v, list):
            for x in v:
                walk(x)

    for p in sorted(content.rglob("*.json")):
        try:
            walk(json.loads(p.read_text(encoding="utf-8")))
        except (OSError, ValueError):
            continue  # not ours to judge here: the scene loader reports a broken file
    return {cp for cp in seen if cp >= 0x20}


def wanted(content=CONTENT):
    return typed() | content_text(content)


def options():
    o = subset.Options()
    o.layout_features = ["*"]  # every GSUB/GPOS feature: conjuncts, half forms, reph, mark placement
    o.layout_scripts = ["*"]
    o.hinting = True
    o.notdef_outline = True  # a letter a face lacks still shows as a box, not as nothing
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.glyph_names = False
    o.recalc_timestamp = False  # the same input gives the same bytes
    return o


def reserved_names(font):
    """The names a face's licence reserves ('with Reserved Font Names "Andika" and "SIL"')."""
    out = set()
    for rec in font["name"].names:
        if rec.nameID in (0, 13):
            text = rec.toUnicode()
            for clause in re.findall(r"Reserved Font Names?\s+((?:\"[^\"]+\"[\s,]*(?:and\s+)?)+)", text):
                out.update(re.findall(r'"([^"]+)"', clause))
    return out


def rename(font):
    """Gives a changed face with reserved names a name of its own (the ones a user is shown)."""
    if not reserved_names(font):
        return
    name = font["name"]
    style = name.getDebugName(2) or "Regular"
    full = RENAMED if style == "Regular" else f"{RENAMED} {style}"
    ps = (RENAMED + "-" + style).replace(" ", "")
    for rec in list(name.names):
        if rec.nameID in (16, 17, 18, 21, 22, 25):  # typographic and variation names: not needed
            name.removeNames(nameID=rec.nameID)
    for nid, text in ((1, RENAMED), (3, f"{ps} subset {VERSION}"), (4, full), (6, ps)):
        for rec in name.names:
            if rec.nameID == nid:
                rec.string = text
    if "CFF " in font:
        font["CFF "].cff.fontNames = [ps]


def subset_bytes(raw, codepoints):
    """The face in `raw` (TTF bytes) keeping `codepoints` and everything its shaping reaches."""
    # Bounding boxes as the face has them: FreeType places a glyph by its stored xMin, and one
    # face (Lohit's middle dot) stores one a unit off its points, which a recount would move.
    font = TTFont(io.BytesIO(raw), recalcTimestamp=False, recalcBBoxes=False)
    sub = subset.Subsetter(options())
    sub.populate(unicodes=sorted(codepoints))
    sub.subset(font)
    rename(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def covered(raw):
    """The code points a face (TTF bytes) maps to a glyph."""
    font = TTFont(io.BytesIO(raw), lazy=True)
    return set(font.getBestCmap() or {})


# Tables a subsetter cannot cut (Graphite's, FontForge's stamp) are dropped, which is what the
# page wants; fontTools says so for every face.
logging.getLogger("fontTools.subset").setLevel(logging.ERROR)


def main(argv):
    if argv[1:] == ["--report"]:
        want = wanted()
        for f in sorted((CONTENT / "fonts").glob("*.ttf")):
            raw = f.read_bytes()
            print(f"{f.name:<32} {len(raw) / 1e3:7.0f} KB -> {len(subset_bytes(raw, want)) / 1e3:5.0f} KB")
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    Path(argv[2]).write_bytes(subset_bytes(Path(argv[1]).read_bytes(), wanted()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
