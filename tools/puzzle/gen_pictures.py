#!/usr/bin/python3
"""Level pictures of the rotation puzzle.

Writes content/puzzle/<Name>.png: five 900x600 pictures (3:2) for the 2 x 3 levels and twelve
720x720 pictures for the 3 x 3 levels. The file name is the short name the child is shown on a
win, so it is a plain word with a capital letter.

Each picture is one big, well-known thing (a Noto Color Emoji glyph) standing in a simple bright
scene whose top and bottom cannot be mixed up: sky and sun above, grass, road, sand or a table
below. That is what lets a four-year-old see when every piece is the right way up: each of the
pieces shows a part of the sky, the ground or the thing itself.

The glyph bitmaps are 136x128, so the subject is scaled up with Lanczos and lightly sharpened;
the scene around it is drawn as shapes at full size.

Also writes content/puzzle/ui/icon_hint.png, the white icon of the hint button.

Banana and Strawberry are drawn here as shapes (draw_banana, draw_strawberry), the others are
emoji glyphs.

Every piece of every picture must show which way is up: --check compares each piece of the
committed pictures with its quarter-turns and fails on one that looks nearly the same turned
(./test runs it); writing the pictures reports the same.

Usage: tools/puzzle/gen_pictures.py [--sheet DIR]   (--sheet also writes a contact sheet)
       tools/puzzle/gen_pictures.py --check
"""
import argparse
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
sys.path.insert(0, HERE)

from PIL import Image, ImageChops, ImageFilter, ImageStat  # noqa: E402

import artlib as L  # noqa: E402
from pictures import PICTURES, SQUARE, WIDE  # noqa: E402
import ui as U  # noqa: E402
from backgrounds import cloud, flower, hill  # noqa: E402

OUT = os.path.join(L.CONTENT, "puzzle")
SS = 2


# Where the subject stands: centre x, bottom y (share of the picture) and height (share).
PLACE = {
    "meadow": (0.5, 0.86, 0.66), "road": (0.5, 0.84, 0.56), "rails": (0.5, 0.80, 0.56),
    "sea": (0.5, 0.72, 0.56), "field": (0.5, 0.84, 0.6), "table": (0.5, 0.80, 0.58),
    "space": (0.5, 0.80, 0.6), "garden": (0.5, 0.88, 0.66), "pond": (0.5, 0.80, 0.5),
    "room": (0.5, 0.84, 0.58), "sky": (0.5, 0.68, 0.5),
}


def sun(b, x, y, r):
    for k in range(12):
        a = math.radians(k * 30 + 8)
        b.line([(x + math.cos(a) * r * 1.25, y + math.sin(a) * r * 1.25),
                (x + math.cos(a) * r * 1.8, y + math.sin(a) * r * 1.8)], (255, 200, 40, 255), r * 0.22)
    b.circle(x, y, r, fill="#FFC928")
    b.circle(x, y, r * 0.8, fill="#FFE066")


def sky_top(w, h, top="#5BB8F5", bottom="#D8F1FF", sun_at=(0.14, 0.16), clouds=True):
    img = L.vgradient(w, h, top, bottom)
    b = L.Big(w, h, ss=SS)
    u = min(w, h)
    sun(b, w * sun_at[0], h * sun_at[1], u * 0.075)
    if clouds:
        cloud(b, w * 0.62, h * 0.13, u * 0.06)
        cloud(b, w * 0.88, h * 0.25, u * 0.045)
    img.alpha_composite(b.result())
    return img


def grass(img, ground, hills=True, flowers=True, seed=3):
    w, h = img.size
    u = min(w, h)
    g = L.Big(w, h, ss=SS)
    if hills:
        hill(g, w, h, ground - u * 0.04, u * 0.05, 0.4, "#A6E07A", waves=1.4)
    hill(g, w, h, ground + u * 0.02, u * 0.03, 2.0, "#6CC24A", waves=1.1)
    if flowers:
        rnd = random.Random(seed)
        for _ in range(int(w / 60)):
            x = rnd.uniform(0.03, 0.97) * w
            y = rnd.uniform(ground + u * 0.08, h - u * 0.03)
            flower(g, x, y, u * 0.011, rnd.choice(["#FF7AA2", "#FFFFFF", "#FFB347", "#C792EA"]))
    img.alpha_composite(g.result())


def scene_meadow(w, h):
    img = sky_top(w, h)
    grass(img, h * 0.74)
    return img


def scene_garden(w, h):
    img = sky_top(w, h, sun_at=(0.84, 0.15))
    grass(img, h * 0.78, hills=False, seed=5)
    b = L.Big(w, h, ss=SS)
    # a picket fence along the back of the garden
    y0, y1 = h * 0.66, h * 0.8
    b.rrect([0, y0 + (y1 - y0) * 0.3, w, y0 + (y1 - y0) * 0.45], 4, fill="#FFFFFF")
    for x in range(10, w, int(w / 14)):
        b.poly([(x, y0 + 12), (x + 12, y0), (x + 24, y0 + 12), (x + 24, y1), (x, y1)], fill="#FFFFFF")
    img.alpha_composite(b.result())
    grass_front = L.Big(w, h, ss=SS)
    hill(grass_front, w, h, h * 0.8, h * 0.01, 1.0, "#6CC24A", waves=1.0)
    img.alpha_composite(grass_front.result())
    return img


def road_band(img, top, bottom, color="#5E6675"):
    w, h = img.size
    b = L.Big(w, h, ss=SS)
    b.d.rectangle(b.box([0, top, w, bottom]), fill=L.rgba(color))
    mid = (top + bottom) / 2
    dash = w / 9
    for k in range(10):
        x = k * dash + dash * 0.2
        b.rrect([x, mid - 5, x + dash * 0.5, mid + 5], 5, fill="#FFFFFF")
    img.alpha_composite(b.result())


def scene_road(w, h):
    img = sky_top(w, h)
    grass(img, h * 0.66, flowers=False)
    road_band(img, h * 0.76, h * 0.94)
    return img


def scene_rails(w, h):
    img = sky_top(w, h, sun_at=(0.86, 0.15))
    grass(img, h * 0.7, flowers=True, seed=9)
    b = L.Big(w, h, ss=SS)
    for x in range(0, w, 36):
        b.rrect([x, h * 0.79, x + 20, h * 0.86], 3, fill="#8B5A2B")
    for y in (h * 0.8, h * 0.845):
        b.d.rectangle(b.box([0, y, w, y + 7]), fill=L.rgba("#7D8794"))
    img.alpha_composite(b.result())
    return img


def scene_field(w, h):
    img = sky_top(w, h, sun_at=(0.86, 0.15))
    b = L.Big(w, h, ss=SS)
    hill(b, w, h, h * 0.68, h * 0.03, 0.5, "#A6E07A", waves=1.2)
    b.d.rectangle(b.box([0, h * 0.76, w, h]), fill=L.rgba("#C98B4B"))
    for k in range(7):
        y = h * 0.79 + k * h * 0.03
        b.d.rectangle(b.box([0, y, w, y + 4]), fill=L.rgba("#A86E35"))
    img.alpha_composite(b.result())
    return img


def scene_sea(w, h):
    img = L.vgradient(w, h, "#7FD6FF", "#1E7FD8")
    b = L.Big(w, h, ss=SS)
    # light from the surface above, sand and weed below
    for k, x in enumerate((0.12, 0.3, 0.7, 0.88)):
        b.poly([(w * x - 20, 0), (w * x + 30, 0), (w * x + 90, h * 0.6), (w * x + 10, h * 0.6)],
               fill=(255, 255, 255, 40))
    hill(b, w, h, h * 0.84, h * 0.025, 0.8, "#F4D58D", waves=1.5)
    rnd = random.Random(4)
    for x in (0.08, 0.2, 0.82, 0.93):
        base = h * 0.88
        for k in range(3):
            xx = w * x + (k - 1) * 14
            b.line([(xx, base), (xx - 10, base - h * 0.1), (xx + 6, base - h * 0.18), (xx - 4, base - h * 0.25)],
                   "#2FB36E", 12)
    for _ in range(14):
        x, y, r = rnd.uniform(0.05, 0.95) * w, rnd.uniform(0.08, 0.5) * h, rnd.uniform(5, 12)
        b.circle(x, y, r, outline=(255, 255, 255, 200), width=3)
    img.alpha_composite(b.result())
    return img


def window(b, w, h, x0, y0, x1, y1):
    """A white-framed window with sky in it, corners as shares of the picture."""
    b.rrect([w * x0, h * y0, w * x1, h * y1], 16, fill="#FFFFFF")
    b.rrect([w * (x0 + 0.02), h * (y0 + 0.02), w * (x1 - 0.02), h * (y1 - 0.02)], 10, fill="#8FD3FF")


def scene_table(w, h):
    img = L.vgradient(w, h, "#FFE8D2", "#FFD9B8")
    b = L.Big(w, h, ss=SS)
    # a window with sky in the wall behind, a wooden table in front
    window(b, w, h, 0.08, 0.08, 0.38, 0.42)
    sun(b, w * 0.17, h * 0.18, min(w, h) * 0.04)
    b.d.rectangle(b.box([w * 0.225 - 4, h * 0.1, w * 0.225 + 4, h * 0.4]), fill=L.rgba("#FFFFFF"))
    b.d.rectangle(b.box([w * 0.1, h * 0.25 - 4, w * 0.36, h * 0.25 + 4]), fill=L.rgba("#FFFFFF"))
    # a shelf with a plant in a pot on the wall at the right: the plain wall there looked the same
    # at every angle, so that piece could never be told the right way up
    shelf_y = h * 0.33
    b.rrect([w * 0.64, shelf_y, w * 0.97, shelf_y + h * 0.028], 6, fill="#A8652F")
    for x in (0.7, 0.91):
        b.poly([(w * x, shelf_y + h * 0.028), (w * (x + 0.025), shelf_y + h * 0.028), (w * x, shelf_y + h * 0.08)],
               fill="#8B5A2B")
    pot_top, pot_w = shelf_y - h * 0.1, w * 0.14
    px = w * 0.8
    for k, (ang, length) in enumerate(((-150, 0.11), (-115, 0.14), (-90, 0.16), (-65, 0.14), (-30, 0.11))):
        a = math.radians(ang)
        tip = (px + math.cos(a) * h * length, pot_top + math.sin(a) * h * length)
        side = math.radians(ang + 90)
        wdt = h * 0.022
        b.poly([(px + math.cos(side) * wdt, pot_top + math.sin(side) * wdt), tip,
                (px - math.cos(side) * wdt, pot_top - math.sin(side) * wdt)], fill=("#3FAE49", "#2E8B3A")[k % 2])
    b.poly([(px - pot_w / 2, pot_top), (px + pot_w / 2, pot_top), (px + pot_w * 0.36, shelf_y),
            (px - pot_w * 0.36, shelf_y)], fill="#E2673A")
    b.rrect([px - pot_w * 0.55, pot_top - h * 0.012, px + pot_w * 0.55, pot_top + h * 0.025], 5, fill="#C8502A")
    b.d.rectangle(b.box([0, h * 0.74, w, h]), fill=L.rgba("#C07A3E"))
    b.d.rectangle(b.box([0, h * 0.74, w, h * 0.77]), fill=L.rgba("#E0A060"))
    for k in range(3):
        y = h * (0.82 + k * 0.06)
        b.d.rectangle(b.box([0, y, w, y + 3]), fill=L.rgba("#A8652F"))
    img.alpha_composite(b.result())
    return img


def scene_room(w, h):
    img = L.vgradient(w, h, "#E9E0FF", "#DCD0FF")
    b = L.Big(w, h, ss=SS)
    window(b, w, h, 0.62, 0.1, 0.9, 0.42)
    cloud(b, w * 0.76, h * 0.22, min(w, h) * 0.035)
    b.d.rectangle(b.box([0, h * 0.76, w, h]), fill=L.rgba("#F29E4C"))
    b.ellipse([w * 0.15, h * 0.8, w * 0.85, h * 0.95], fill="#EF4444")
    b.ellipse([w * 0.22, h * 0.83, w * 0.78, h * 0.92], fill="#F87171")
    img.alpha_composite(b.result())
    return img


def scene_space(w, h):
    img = L.vgradient(w, h, "#1B1464", "#3F2B96")
    b = L.Big(w, h, ss=SS)
    rnd = random.Random(11)
    for _ in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.8)
        L.rounded_star(b, x, y, rnd.uniform(5, 10), rnd.uniform(2, 4), "#FFF6A8", soften=1)
    b.circle(w * 0.8, h * 0.2, min(w, h) * 0.09, fill="#FF9F43")
    b.ellipse([w * 0.7, h * 0.18, w * 0.9, h * 0.23], outline="#FFD59E", width=5)
    # the moon's ground below
    hill(b, w, h, h * 0.86, h * 0.03, 0.6, "#B8B8D0", waves=1.3)
    for x, y, r in ((0.2, 0.93, 18), (0.55, 0.95, 12), (0.82, 0.92, 15)):
        b.ellipse([w * x - r * 1.6, h * y - r * 0.6, w * x + r * 1.6, h * y + r * 0.6], fill="#9A9AB8")
    img.alpha_composite(b.result())
    return img


def scene_pond(w, h):
    img = sky_top(w, h)
    grass(img, h * 0.6, flowers=True, seed=12)
    b = L.Big(w, h, ss=SS)
    b.ellipse([w * 0.06, h * 0.66, w * 0.94, h * 0.97], fill="#3FA9F5")
    b.ellipse([w * 0.14, h * 0.7, w * 0.86, h * 0.93], fill="#66C2FF")
    for x in (0.1, 0.9):
        for k in range(3):
            xx = w * x + (k - 1) * 12
            b.line([(xx, h * 0.74), (xx, h * 0.58)], "#3F8F3A", 6)
            b.rrect([xx - 6, h * 0.56, xx + 6, h * 0.62], 6, fill="#8B5A2B")
    img.alpha_composite(b.result())
    return img


def scene_sky(w, h):
    img = sky_top(w, h, top="#3FA9F5", bottom="#CFEFFF", sun_at=(0.84, 0.14), clouds=False)
    b = L.Big(w, h, ss=SS)
    u = min(w, h)
    cloud(b, w * 0.2, h * 0.2, u * 0.06)
    cloud(b, w * 0.78, h * 0.5, u * 0.05)
    # the town far below
    hill(b, w, h, h * 0.86, h * 0.02, 0.3, "#7CCB56", waves=1.0)
    for k, x in enumerate(range(20, w, 70)):
        hh = 30 + (k * 37) % 50
        b.rrect([x, h * 0.86 - hh, x + 46, h * 0.9], 6, fill=["#FF8A80", "#FFD166", "#A0C4FF", "#CDB4DB"][k % 4])
    img.alpha_composite(b.result())
    return img


SCENES = {
    "meadow": scene_meadow, "garden": scene_garden, "road": scene_road, "rails": scene_rails,
    "field": scene_field, "sea": scene_sea, "table": scene_table, "room": scene_room,
    "space": scene_space, "pond": scene_pond, "sky": scene_sky,
}


# ----------------------------------------------------------------------------- own drawings
# Subjects drawn here as shapes instead of taken from the emoji font.

def draw_strawberry(height):
    """A strawberry drawn as shapes: leaves and stalk on top, the point at the bottom."""
    H = int(height)
    W = int(H * 0.86)
    b = L.Big(W, H, ss=2)
    cx = W / 2
    top, bottom = H * 0.2, H * 0.98
    half = W * 0.47

    def hw(t):  # half width at t in [0, 1] from the shoulders down to the point
        return half * (math.sin(math.pi * (0.5 + 0.5 * t)) ** 0.45) * (1 - 0.1 * t) if t < 1 else 0

    left, right = [], []
    n = 40
    for i in range(n + 1):
        t = i / n
        y = top + (bottom - top) * t
        w = hw(t) if t > 0 else half * 0.92
        left.append((cx - w, y))
        right.append((cx + w, y))
    body = left + right[::-1]
    # rounded shoulders
    b.ellipse([cx - half, top - H * 0.06, cx + half, top + H * 0.16], fill="#D81E35")
    b.poly(body, fill="#D81E35")
    b.ellipse([cx + half * 0.25, top + H * 0.05, cx + half * 0.7, top + H * 0.32], fill="#F0485A")
    # seeds in staggered rows, narrower towards the point
    rows = 6
    for r in range(rows):
        t = (r + 0.6) / (rows + 0.6)
        y = top + (bottom - top) * t * 0.92
        w = hw(t) * 0.78
        count = max(1, int(5 - r * 0.6))
        for k in range(count):
            x = cx - w + (2 * w) * (k + (0.5 if r % 2 else 0.25)) / count
            if abs(x - cx) > hw(t) * 0.85:
                continue
            b.ellipse([x - H * 0.012, y - H * 0.02, x + H * 0.012, y + H * 0.02], fill="#FFE27A")
    # leaves spreading from the top over the shoulders, and the stalk standing up
    for ang, length in ((172, 0.2), (135, 0.2), (95, 0.15), (55, 0.2), (8, 0.2)):
        a = math.radians(ang)
        tip = (cx + math.cos(a) * H * length * 1.6, top + math.sin(a) * H * length * 0.9)
        side = math.radians(ang + 90)
        wdt = H * 0.05
        b.poly([(cx + math.cos(side) * wdt, top + math.sin(side) * wdt), tip,
                (cx - math.cos(side) * wdt, top - math.sin(side) * wdt)], fill="#2E9B45")
    b.ellipse([cx - H * 0.07, top - H * 0.04, cx + H * 0.07, top + H * 0.04], fill="#2E9B45")
    b.line([(cx, top), (cx + H * 0.02, top - H * 0.1), (cx + H * 0.05, top - H * 0.17)], "#3C7A2A", H * 0.035)
    return b.result()


def draw_banana(height):
    """A bunch of three bananas drawn as shapes, lying curved like a smile, stalks joined at the top."""
    H = int(height)
    W = int(H * 1.6)
    b = L.Big(W, H, ss=2)
    R = W * 0.42
    k = H * 0.2
    stalk = (W * 0.9, H * 0.12)
    for j, (dx, dy) in enumerate(((-0.02, 0.0), (0.0, 0.13), (0.03, 0.26))):
        cx, cy = W * (0.45 + dx), H * (0.7 + dy) - R
        X = math.sqrt(R * R - (k / 2) ** 2) * 0.93
        n = 40
        outer = [(cx + x, cy + math.sqrt(R * R - x * x)) for x in (-X + 2 * X * i / n for i in range(n + 1))]
        inner = [(cx + x, cy - k + math.sqrt(R * R - x * x)) for x in (X - 2 * X * i / n for i in range(n + 1))]
        b.poly(outer + inner, fill="#C99A06")
        # the fruit inside its darker edge, with a lighter band along its back
        shrink = [(x, y - H * 0.012) for x, y in outer[2:-2]] + [(x, y + H * 0.012) for x, y in inner[2:-2]]
        b.poly(shrink, fill="#FFD43B")
        band = [(x, y - H * 0.03) for x, y in outer[6:-6]] + \
            [(x, (y + yo) / 2) for (x, y), (_, yo) in zip(inner[6:-6], outer[6:-6][::-1])]
        b.poly(band, fill="#FFE680")
        lx, ly = outer[0]
        b.circle(lx + H * 0.02, ly - k * 0.1, H * 0.028, fill="#5A3E1B")
        rx, ry = outer[-1]
        end = (rx - H * 0.02, ry - k * 0.15)
        b.line([end, ((end[0] + stalk[0]) / 2 + H * 0.02, (end[1] + stalk[1]) / 2), stalk], "#8A6A2F", H * 0.05)
    b.rrect([stalk[0] - H * 0.05, stalk[1] - H * 0.1, stalk[0] + H * 0.05, stalk[1] + H * 0.02], H * 0.03,
            fill="#6B5120")
    return b.result()


OWN_DRAWINGS = {"Banana": draw_banana, "Strawberry": draw_strawberry}


def big_emoji(ch, height):
    """A glyph scaled far above its bitmap size: Lanczos, then a light unsharp mask so the
    outlines stay firm."""
    base = L.emoji(ch)
    s = height / base.height
    im = base.resize((max(1, round(base.width * s)), max(1, round(base.height * s))), Image.LANCZOS)
    rgb = im.convert("RGB").filter(ImageFilter.UnsharpMask(radius=2.2, percent=70, threshold=2))
    rgb.putalpha(im.getchannel("A"))
    return rgb


def picture(name, emoji, scene, size):
    w, h = size
    img = SCENES[scene](w, h)
    cx, bottom, share = PLACE[scene]
    subject = OWN_DRAWINGS[name](h * share) if name in OWN_DRAWINGS else big_emoji(emoji, h * share)
    if subject.width > w * 0.8:
        subject = subject.resize((int(w * 0.8), int(subject.height * w * 0.8 / subject.width)), Image.LANCZOS)
    x = int(w * cx - subject.width / 2)
    y = int(h * bottom - subject.height)
    pad = 24
    lay = Image.new("RGBA", (subject.width + 2 * pad, subject.height + 2 * pad), (0, 0, 0, 0))
    lay.alpha_composite(subject, (pad, pad))
    lay = L.with_shadow(lay, blur=8, offset=(0, 8), opacity=0.3)
    img.alpha_composite(lay, (x - pad, y - pad))
    return img.convert("RGB")


# ------------------------------------------------------------------------ the content check
# Every piece must look different when turned, or the child cannot know which way is up and the
# level may never end. A piece is compared with its three quarter-turns, reduced to CHECK_SIDE
# pixels a side; the mean difference of the colour channels (0-255) must reach MIN_TURN_DIFFERENCE
# for the closest of the three. A piece of plain wall or plain sky scores 1-2; the pieces that
# show a part of the subject or the ground score 10 and more.
CHECK_SIDE = 48
MIN_TURN_DIFFERENCE = 6.0


def grid_of(size):
    """Columns and rows the game cuts a picture of this size into."""
    return (3, 2) if tuple(size) == WIDE else (3, 3)


def turn_differences(img, size):
    """(row, column, difference to the closest quarter-turn) for every piece of a level picture."""
    cols, rows = grid_of(size)
    w, h = img.size
    pw, ph = w // cols, h // rows
    out = []
    for r in range(rows):
        for c in range(cols):
            piece = img.convert("RGB").crop((c * pw, r * ph, c * pw + pw, r * ph + ph))
            piece = piece.resize((CHECK_SIDE, CHECK_SIDE), Image.BOX)
            closest = min(sum(ImageStat.Stat(ImageChops.difference(piece, piece.rotate(angle))).mean) / 3
                          for angle in (90, 180, 270))
            out.append((r, c, closest))
    return out


def check_picture(name, img, size):
    """Problems of one level picture, as lines (empty when it is fine)."""
    problems = []
    if tuple(img.size) != tuple(size):
        problems.append("%s: %dx%d, expected %dx%d" % (name, img.width, img.height, size[0], size[1]))
        return problems
    for r, c, d in turn_differences(img, size):
        if d < MIN_TURN_DIFFERENCE:
            problems.append("%s: the piece in row %d, column %d looks almost the same turned (%.1f < %.1f)"
                            % (name, r + 1, c + 1, d, MIN_TURN_DIFFERENCE))
    return problems


def check_committed():
    problems = []
    for name, _, _, size in PICTURES:
        path = os.path.join(OUT, name + ".png")
        if not os.path.exists(path):
            problems.append("%s: %s is missing" % (name, path))
            continue
        with Image.open(path) as img:
            problems += check_picture(name, img, size)
    for line in problems:
        print("puzzle pictures: " + line, file=sys.stderr)
    print("puzzle pictures: %d checked, %s" % (len(PICTURES), "%d problems" % len(problems) if problems else "every piece shows which way is up"))
    return 1 if problems else 0


def icon_hint(b):
    """A little framed landscape: "show me the whole picture" without words."""
    b.rrect([14, 24, 114, 104], 14, outline=U.WHITE, width=10)
    b.poly([(26, 94), (54, 56), (72, 78), (84, 66), (102, 94)], fill=U.WHITE)
    b.circle(88, 46, 10, fill=U.WHITE)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sheet", help="also write a contact sheet into this folder")
    ap.add_argument("--check", action="store_true",
                    help="only check the committed pictures: every piece differs from its quarter-turns")
    args = ap.parse_args()
    if args.check:
        return check_committed()
    L.check_env()
    os.makedirs(OUT, exist_ok=True)
    wanted = {name + ".png" for name, _, _, _ in PICTURES}
    for f in os.listdir(OUT):
        if f.endswith(".png") and f not in wanted:
            os.remove(os.path.join(OUT, f))
    paths, problems = [], []
    for name, ch, scene, size in PICTURES:
        path = os.path.join(OUT, name + ".png")
        img = picture(name, ch, scene, size)
        problems += check_picture(name, img, size)
        L.save(img, path)
        paths.append(path)
    icon = os.path.join(OUT, "ui", "icon_hint.png")
    L.save(U._icon(icon_hint), icon)
    paths.append(icon)
    if args.sheet:
        os.makedirs(args.sheet, exist_ok=True)
        L.contact_sheet(paths, 6, 240, os.path.join(args.sheet, "puzzle_pictures.png"))
    print("puzzle pictures: %d written to %s" % (len(paths), OUT))
    for line in problems:
        print("puzzle pictures: " + line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
