#!/usr/bin/python3
"""Pictures and sounds of the match-three tile types.

    /usr/bin/python3 tools/match3/gen_content.py [--sheet FILE]

Writes content/match3/tiles/<Name>.png (256 x 256, transparent) and
content/audio/match3/<Name>.ogg for every tile type in TYPES. Each type differs in shape as well
as in colour, so a child who cannot tell the colours apart still sees the lines; each has a
little face, and a short sound of its own that plays when a line of it clears.

Pictures are drawn with tools/art/artlib.py (4x supersampled shapes), sounds are sox synth
scores rendered by tools/audio/gen_sfx.py. Both are reproducible: a rerun leaves git clean.
tools/match3/gen_scene.py reads TYPES for the scene's tile type catalogue.
"""
from __future__ import annotations

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
sys.path.insert(0, os.path.join(HERE, "..", "audio"))

SIZE = 256
PICTURES = "match3/tiles"   # under content/
SOUNDS = "audio/match3"     # under content/

# name, shape, bright, dark, face offset (fraction of the radius, downwards), face scale
TYPES = [
    ("Heart", "heart", "#EF4444", "#A61B1B", 0.02, 1.0),
    ("Star", "star", "#F5B400", "#A87800", 0.10, 0.72),
    ("Ball", "circle", "#2F80ED", "#1B4F9C", 0.05, 1.0),
    ("Block", "square", "#22A34A", "#136B30", 0.05, 1.0),
    ("Triangle", "triangle", "#F97316", "#B04A09", 0.30, 0.8),
    ("Diamond", "diamond", "#8B5CF6", "#5B2FC0", 0.05, 0.82),
    ("Moon", "moon", "#0EA5A0", "#086B68", 0.0, 0.75),
    ("Flower", "flower", "#EC4899", "#A61E63", 0.0, 0.8),
]


def picture_path(name):
    return "%s/%s.png" % (PICTURES, name)


def sound_path(name):
    return "%s/%s.ogg" % (SOUNDS, name)


# --------------------------------------------------------------------------------- pictures
def draw_shape(A, big, shape, cx, cy, r, fill, inset=0):
    """One filled shape of radius about r around (cx, cy), shrunk by `inset` all round."""
    if shape == "moon":
        # A crescent: a disc with a second disc punched out of its upper right; the punch grows
        # by the inset, so an outline follows the inner curve too.
        big.circle(cx, cy, r * 0.98 - inset, fill=fill)
        big.circle(cx + r * 0.62, cy - r * 0.42, r * 0.8 + inset, fill=(0, 0, 0, 0))
        return
    r -= inset
    if shape == "circle":
        big.circle(cx, cy, r * 0.93, fill=fill)
    elif shape == "square":
        s = r * 0.84
        big.rrect([cx - s, cy - s, cx + s, cy + s], r * 0.26, fill=fill)
    elif shape == "triangle":
        pts = [(cx, cy - r * 1.02), (cx + r * 1.02, cy + r * 0.78), (cx - r * 1.02, cy + r * 0.78)]
        A.rounded_poly(big, pts, r * 0.16, fill)
    elif shape == "diamond":
        pts = [(cx, cy - r * 1.04), (cx + r * 0.82, cy), (cx, cy + r * 1.04), (cx - r * 0.82, cy)]
        A.rounded_poly(big, pts, r * 0.12, fill)
    elif shape == "star":
        A.rounded_star(big, cx, cy + r * 0.06, r * 1.08, r * 0.52, fill, soften=r * 0.09)
    elif shape == "heart":
        pts = []
        for i in range(120):
            t = 2 * math.pi * i / 120
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * r / 16.5, cy - 0.12 * r - y * r / 16.5))
        big.poly(pts, fill=fill)
    elif shape == "flower":
        for i in range(5):
            a = math.radians(-90 + 72 * i)
            big.circle(cx + math.cos(a) * r * 0.55, cy + math.sin(a) * r * 0.55, r * 0.45, fill=fill)
        big.circle(cx, cy, r * 0.6, fill=fill)
    else:
        raise ValueError(shape)


def tile_picture(A, shape, bright, dark, face_dy, face_scale):
    from PIL import Image, ImageChops

    cx, cy, r = SIZE / 2, SIZE / 2 + 4, 104
    outline = A.Big(SIZE, SIZE)
    draw_shape(A, outline, shape, cx, cy, r, dark)
    body = A.Big(SIZE, SIZE)
    draw_shape(A, body, shape, cx, cy, r, bright, inset=12)
    img = outline.result()
    body_img = body.result()
    img.alpha_composite(body_img)

    # A soft light from the upper left, kept inside the body.
    glow = A.Big(SIZE, SIZE)
    glow.ellipse([cx - r * 0.85, cy - r * 0.95, cx + r * 0.2, cy - r * 0.05], fill=(255, 255, 255, 110))
    glow_img = glow.result()
    glow_img.putalpha(ImageChops.multiply(glow_img.getchannel("A"), body_img.getchannel("A")))
    img.alpha_composite(glow_img)

    # A friendly face.
    fx = cx - (r * 0.22 if shape == "moon" else 0)
    fy = cy + r * face_dy + (r * 0.12 if shape == "moon" else 0)
    s = r * face_scale
    face = A.Big(SIZE, SIZE)
    ink = "#2B2140"
    for side in (-1, 1):
        ex, ey = fx + side * s * 0.3, fy - s * 0.12
        face.ellipse([ex - s * 0.1, ey - s * 0.14, ex + s * 0.1, ey + s * 0.14], fill=ink)
        face.circle(ex + s * 0.035, ey - s * 0.06, s * 0.04, fill="#FFFFFF")
    face.arc([fx - s * 0.26, fy - s * 0.12, fx + s * 0.26, fy + s * 0.3], 20, 160, fill=ink, width=s * 0.07)
    for side in (-1, 1):
        face.circle(fx + side * s * 0.5, fy + s * 0.1, s * 0.09, fill=(255, 255, 255, 90))
    img.alpha_composite(face.result())
    return A.with_shadow(img, blur=5, offset=(0, 5), opacity=0.3)


# ----------------------------------------------------------------------------------- sounds
def scores(S):
    N = S.N
    return {
        # Warm two-note "ta-da" on soft triangles.
        "Heart": ([N(0.0, "C5", 0.22, "triangle", gain=-2), N(0.10, "E5", 0.32, "triangle", gain=-1)], -4.0, []),
        # Quick sparkle up high.
        "Star": ([N(0.0, "E6", 0.16, gain=-3), N(0.05, "G6", 0.16, gain=-3), N(0.10, "B6", 0.28)], -5.0, []),
        # Bouncy "boing": a rising sweep.
        "Ball": ([N(0.0, (260, 620), 0.24, "sine", bell=False, bright=0)], -5.0, ["lowpass", "2500"]),
        # Two wooden knocks.
        "Block": ([N(0.0, "G4", 0.07, "square", gain=-10, bright=0), N(0.11, "C5", 0.09, "square", gain=-10, bright=0)],
                  -6.0, ["lowpass", "1600"]),
        # One clear ring, like the instrument it is named after.
        "Triangle": ([N(0.0, "A6", 0.45, "sine", bright=0.5)], -6.0, []),
        # Glassy chime.
        "Diamond": ([N(0.0, "C7", 0.3, gain=-2, bright=0.3), N(0.04, "G7", 0.26, gain=-8, bright=0)], -6.0, []),
        # Soft, sleepy glide.
        "Moon": ([N(0.0, ("G4", "C5"), 0.34, "sine", bell=False, bright=0), N(0.12, "G5", 0.3, gain=-9)], -6.0,
                 ["lowpass", "3000"]),
        # Plucked rising triad.
        "Flower": ([N(0.0, "D5", 0.14, "triangle", gain=-2), N(0.06, "F#5", 0.14, "triangle", gain=-2),
                    N(0.12, "A5", 0.26, "triangle")], -4.0, []),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sheet", help="also write a contact sheet of the pictures to this file")
    args = ap.parse_args()

    import artlib as A
    import audiolib as AU
    import gen_sfx as S

    AU.need("sox", "soxi")
    pictures = []
    for name, shape, bright, dark, face_dy, face_scale in TYPES:
        path = os.path.join(A.CONTENT, picture_path(name))
        A.save(tile_picture(A, shape, bright, dark, face_dy, face_scale), path)
        pictures.append(path)
    table = scores(S)
    assert sorted(table) == sorted(t[0] for t in TYPES), "every tile type needs its sound"
    for name, *_ in TYPES:
        notes, peak, post = table[name]
        dst = S.render(name, notes, peak, post, dst=os.path.join(A.CONTENT, sound_path(name)))
        print("match3: %-9s %.2f s %5d bytes" % (name, AU.duration(dst), os.path.getsize(dst)))
    if args.sheet:
        A.contact_sheet(pictures, 4, 200, args.sheet)
        print("sheet:", args.sheet)


if __name__ == "__main__":
    main()
