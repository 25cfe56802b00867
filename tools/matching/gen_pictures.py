#!/usr/bin/python3
"""Pictures of the drag-line matching game: each thing as a colour card and as its shadow.

Writes content/matching/<round>/<name>.png (the picture card the child drags from) and
content/matching/<round>/<name>_shadow.png (the card with the thing's dark silhouette, where the
line must end), 256x256 each. The things are Noto Color Emoji (Apache-2.0) drawn on our own
tiles; the shadow is the emoji's own outline filled with one soft colour, so it has exactly the
picture's shape.

Usage: /usr/bin/python3 tools/matching/gen_pictures.py [--sheet FILE]
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))

from PIL import Image  # noqa: E402

import artlib as L  # noqa: E402

SIZE = 256
OUT = os.path.join(L.CONTENT, "matching")

# Rounds of the game: four things each that a small child knows and can tell apart by outline.
ROUNDS = {
    "animals": [("cat", "🐈"), ("elephant", "🐘"), ("duck", "🦆"), ("rabbit", "🐇")],
    "fruits": [("apple", "🍎"), ("banana", "🍌"), ("grapes", "🍇"), ("pineapple", "🍍")],
    "vehicles": [("car", "🚗"), ("bicycle", "🚲"), ("aeroplane", "✈️"), ("sailboat", "⛵")],
    "things": [("umbrella", "☂️"), ("star", "⭐"), ("house", "🏠"), ("tree", "🌳")],
}
SHADOW = (58, 46, 92)


def tile(fill, rim, dashed=False):
    b = L.Big(SIZE, SIZE)
    b.rrect([4, 4, SIZE - 4, SIZE - 4], 44, fill=rim)
    b.rrect([12, 12, SIZE - 12, SIZE - 12], 37, fill=fill)
    return b.result()


def shadow_of(art):
    sil = Image.new("RGBA", art.size, SHADOW + (0,))
    alpha = art.getchannel("A").point(lambda a: 255 if a > 60 else int(a * 255 / 60))
    sil.putalpha(alpha.point(lambda a: int(a * 0.82)))
    return sil


def cards(name, ch, i):
    _, bright, pastel, _ = L.PALETTE[i % len(L.PALETTE)]
    art = L.emoji_fit(ch, 190, 184)
    face = tile(pastel, bright)
    L.paste_center(face, L.with_shadow(art, blur=5, offset=(0, 5), opacity=0.28), SIZE / 2, SIZE / 2 + 2)
    back = tile("#FFFFFF", "#D9D3EE")
    L.paste_center(back, shadow_of(art), SIZE / 2, SIZE / 2 + 2)
    return face, back


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sheet", help="also write a contact sheet of every card to this file")
    args = ap.parse_args()
    L.check_env()
    written = []
    i = 0
    for folder, things in ROUNDS.items():
        for name, ch in things:
            face, back = cards(name, ch, i)
            i += 1
            for suffix, img in (("", face), ("_shadow", back)):
                path = os.path.join(OUT, folder, name + suffix + ".png")
                L.save(img, path)
                written.append(path)
    if args.sheet:
        L.contact_sheet(written, 8, 160, args.sheet)
    print("%d pictures in %s" % (len(written), OUT))


if __name__ == "__main__":
    main()
