#!/usr/bin/python3
"""Memory game card faces and the face-down card back.

Writes content/cards/<Folder>/<name>.png (256x256) for the eight picture
folders and content/cards/card_back.png. The file name is the picture's
identity in the game (two cards match when their names are equal), so each
name says what the picture shows.

Usage: tools/art/gen_cards.py [--sheet DIR]   (--sheet also writes contact sheets)
"""
import argparse
import os
import shutil

from PIL import Image

import artlib as L

SIZE = 256
OUT = os.path.join(L.CONTENT, "cards")

EMOJI_SETS = {
    "Animals": [
        ("cat", "🐱"), ("dog", "🐶"), ("cow", "🐮"), ("pig", "🐷"), ("lion", "🦁"), ("tiger", "🐯"),
        ("elephant", "🐘"), ("monkey", "🐵"), ("rabbit", "🐰"), ("panda", "🐼"), ("frog", "🐸"),
        ("horse", "🐴"), ("duck", "🦆"), ("giraffe", "🦒"),
    ],
    "Vehicles": [
        ("car", "🚗"), ("bus", "🚌"), ("train", "🚂"), ("aeroplane", "✈️"), ("bicycle", "🚲"),
        ("sailboat", "⛵"), ("ship", "🚢"), ("truck", "🚚"), ("tractor", "🚜"), ("helicopter", "🚁"),
        ("rocket", "🚀"), ("ambulance", "🚑"), ("fire_engine", "🚒"), ("auto_rickshaw", "🛺"),
    ],
    "Flowers": [
        ("rose", "🌹"), ("sunflower", "🌻"), ("tulip", "🌷"), ("hibiscus", "🌺"), ("cherry_blossom", "🌸"),
        ("daisy", "🌼"), ("lotus", "🪷"), ("bouquet", "💐"), ("hyacinth", "🪻"), ("marigold", "🏵️"),
    ],
    "Vegetable": [
        ("carrot", "🥕"), ("broccoli", "🥦"), ("corn", "🌽"), ("tomato", "🍅"), ("potato", "🥔"),
        ("brinjal", "🍆"), ("cucumber", "🥒"), ("onion", "🧅"), ("garlic", "🧄"), ("capsicum", "🫑"),
        ("chilli", "🌶️"), ("peas", "🫛"), ("cabbage", "🥬"), ("mushroom", "🍄"),
    ],
    "Fruits": [
        ("apple", "🍎"), ("banana", "🍌"), ("grapes", "🍇"), ("mango", "🥭"), ("orange", "🍊"),
        ("strawberry", "🍓"), ("watermelon", "🍉"), ("pineapple", "🍍"), ("cherries", "🍒"), ("pear", "🍐"),
        ("peach", "🍑"), ("kiwi", "🥝"), ("lemon", "🍋"), ("coconut", "🥥"),
    ],
}

HINDI = [
    # vowels
    ("a", "अ"), ("aa", "आ"), ("i", "इ"), ("ee", "ई"), ("u", "उ"), ("oo", "ऊ"), ("e", "ए"), ("ai", "ऐ"),
    ("o", "ओ"), ("au", "औ"),
    # consonants
    ("ka", "क"), ("kha", "ख"), ("ga", "ग"), ("gha", "घ"), ("cha", "च"), ("ja", "ज"), ("ta", "त"),
    ("da", "द"), ("na", "न"), ("pa", "प"), ("pha", "फ"), ("ba", "ब"), ("bha", "भ"), ("ma", "म"),
    ("ya", "य"), ("ra", "र"), ("la", "ल"), ("va", "व"), ("sa", "स"), ("ha", "ह"),
]


def tile(pastel, accent):
    """The card's face: a soft rounded pastel tile with a white inner rim."""
    b = L.Big(SIZE, SIZE)
    b.rrect([4, 4, SIZE - 4, SIZE - 4], 40, fill=L.mix(pastel, accent, 0.18))
    b.rrect([10, 10, SIZE - 10, SIZE - 10], 34, fill="#FFFFFF")
    b.rrect([16, 16, SIZE - 16, SIZE - 16], 29, fill=pastel)
    img = b.result()
    # a light sheen at the top so the tile reads as a card, not a flat square
    sheen = L.Big(SIZE, SIZE)
    sheen.ellipse([-40, -150, SIZE + 40, 96], fill=(255, 255, 255, 70))
    sh = sheen.result()
    mask = L.rounded_mask(SIZE, SIZE, 29, 16)
    sh.putalpha(Image.composite(sh.getchannel("A"), Image.new("L", sh.size, 0), mask))
    img.alpha_composite(sh)
    return img


def color(i):
    return L.PALETTE[i % len(L.PALETTE)]


def emoji_card(ch, i):
    _, bright, pastel, _ = color(i)
    img = tile(pastel, bright)
    art = L.emoji_fit(ch, 196, 190)
    art = L.with_shadow(art_pad(art, 12), blur=5, offset=(0, 5), opacity=0.28)
    L.paste_center(img, art, SIZE / 2, SIZE / 2 + 2)
    return img


def art_pad(im, p):
    out = Image.new("RGBA", (im.width + 2 * p, im.height + 2 * p), (0, 0, 0, 0))
    out.alpha_composite(im, (p, p))
    return out


def glyph_card(text, i, path, box, lang=None, cy=None):
    _, bright, pastel, dark = color(i)
    img = tile(pastel, bright)
    g = L.bubbly_text(text, path, box[0], box[1], bright, dark, lang=lang)
    g = L.with_shadow(art_pad(g, 10), blur=4, offset=(0, 4), opacity=0.22)
    L.paste_center(img, g, SIZE / 2, cy if cy is not None else SIZE / 2)
    return img


def number_card(n, i):
    """Numeral on top, the same number of dots below it, so counting helps."""
    _, bright, pastel, dark = color(i)
    if n == 0:
        return glyph_card("0", i, L.ANDIKA_BOLD, (170, 180))
    img = tile(pastel, bright)
    g = L.bubbly_text(str(n), L.ANDIKA_BOLD, 180, 130, bright, dark)
    g = L.with_shadow(art_pad(g, 10), blur=4, offset=(0, 4), opacity=0.22)
    L.paste_center(img, g, SIZE / 2, 98)
    per_row = 5
    rows = (n + per_row - 1) // per_row
    r, gap = 10, 28
    b = L.Big(SIZE, SIZE)
    for k in range(n):
        row, col = divmod(k, per_row)
        in_row = min(per_row, n - row * per_row)
        x = SIZE / 2 + (col - (in_row - 1) / 2) * gap
        y = (200 if rows == 1 else 188) + row * 26
        b.circle(x, y + 2, r, fill=L.mix(dark, (0, 0, 0, 0), 0.55))
        b.circle(x, y, r, fill=bright)
        b.circle(x - 3, y - 3, 3.5, fill=(255, 255, 255, 150))
    img.alpha_composite(b.result())
    return img


def card_back():
    """Face-down picture: a purple card with a star pattern and a big '?' star."""
    purple, deep = "#7C5CFA", "#5B3FD6"
    b = L.Big(SIZE, SIZE)
    b.rrect([4, 4, SIZE - 4, SIZE - 4], 40, fill=deep)
    b.rrect([10, 10, SIZE - 10, SIZE - 10], 34, fill="#FFFFFF")
    b.rrect([16, 16, SIZE - 16, SIZE - 16], 29, fill=purple)
    img = b.result()
    # small stars scattered in a regular, cheerful pattern, clipped to the tile
    pat = L.Big(SIZE, SIZE)
    for row in range(7):
        for col in range(7):
            x = 8 + col * 40 + (20 if row % 2 else 0)
            y = 8 + row * 40
            pat.poly(L.star_points(x, y, 9, 4), fill=(255, 255, 255, 60))
    p = pat.result()
    mask = L.rounded_mask(SIZE, SIZE, 29, 16)
    p.putalpha(Image.composite(p.getchannel("A"), Image.new("L", p.size, 0), mask))
    img.alpha_composite(p)
    s = L.Big(SIZE, SIZE)
    L.rounded_star(s, 128, 134, 98, 46, "#FFC83D", soften=7)
    star = L.with_shadow(s.result(), blur=6, offset=(0, 6), opacity=0.35, color=(40, 20, 90))
    img.alpha_composite(star)
    q = L.bubbly_text("?", L.ANDIKA_BOLD, 80, 96, "#FF6B8B", "#C23A5C")
    L.paste_center(img, q, 128, 136)
    return img


def build(sheet_dir=None):
    L.check_env()
    # Start each folder afresh so a renamed picture does not leave a stale file
    # behind that the game would still deal.
    for folder in ["Numbers", "Alphabets", "Hindi"] + list(EMOJI_SETS):
        shutil.rmtree(os.path.join(OUT, folder), ignore_errors=True)
    written = {}

    def put(folder, name, img):
        path = os.path.join(OUT, folder, name + ".png")
        assert img.size == (SIZE, SIZE)
        L.save(img, path)
        written.setdefault(folder, []).append(path)

    for n in range(0, 11):
        put("Numbers", str(n), number_card(n, n))
    for i, c in enumerate("ABCDEFGHIJKLMNOPQRSTUVWXYZ"):
        put("Alphabets", c, glyph_card(c + c.lower(), i, L.ANDIKA_BOLD, (200, 170)))
    for i, (name, ch) in enumerate(HINDI):
        put("Hindi", name, glyph_card(ch, i, L.DEVA_BOLD, (168, 168), lang="hi", cy=SIZE / 2 - 2))
    for folder, items in EMOJI_SETS.items():
        for i, (name, ch) in enumerate(items):
            put(folder, name, emoji_card(ch, i))
    L.save(card_back(), os.path.join(OUT, "card_back.png"))
    for folder, paths in written.items():
        print("cards: %-10s %2d pictures" % (folder, len(paths)))
    if sheet_dir:
        os.makedirs(sheet_dir, exist_ok=True)
        for folder, paths in written.items():
            L.contact_sheet(paths, 7, 150, os.path.join(sheet_dir, "cards_%s.png" % folder))
        L.contact_sheet([os.path.join(OUT, "card_back.png")], 1, 260, os.path.join(sheet_dir, "card_back.png"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sheet", help="write contact sheets into this folder")
    build(ap.parse_args().sheet)


if __name__ == "__main__":
    main()
