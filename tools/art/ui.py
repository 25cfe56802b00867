"""Tintable UI pieces: buttons, panel, frame, icons and the transition square.

Buttons, panel and frame are white (the app tints them); their darker 'lip'
is light grey so a tint darkens it into a matching shade. Icons are white
shapes on transparency with a faint shadow so they read on light buttons too;
three colourful variants (gold star, green check, red cross) are for feedback.
"""
import math

from PIL import Image

import artlib as L

WHITE = "#FFFFFF"
LIP = "#D9DCE8"


def button_rounded():
    """256x128 button: white face over a grey lip, soft shadow.
    Face: x 8..248, y 6..110 (radius 40); lip shows 8 px below it. It can be
    9-sliced with a 50 px border on every side."""
    w, h = 256, 128
    b = L.Big(w, h)
    b.rrect([8, 14, 248, 118], 40, fill=LIP)
    b.rrect([8, 6, 248, 110], 40, fill=WHITE)
    img = b.result()
    return L.with_shadow(img, blur=4, offset=(0, 3), opacity=0.28)


def button_round():
    """128x128 round button: white face (radius 54) over a grey lip."""
    w = h = 128
    b = L.Big(w, h)
    b.circle(64, 66, 54, fill=LIP)
    b.circle(64, 59, 54, fill=WHITE)
    return L.with_shadow(b.result(), blur=4, offset=(0, 3), opacity=0.28)


PANEL_SIZE = 192
PANEL_BORDER = 64   # 9-slice border on every side: shadow margin 12 + corner radius 36, plus room
                    # for the shadow's blur to settle so the stretched edges are uniform


def panel():
    """White rounded panel for 9-slice scaling (border PANEL_BORDER px)."""
    s = PANEL_SIZE
    b = L.Big(s, s)
    b.rrect([12, 10, s - 12, s - 14], 36, fill=WHITE)
    return L.with_shadow(b.result(), blur=5, offset=(0, 4), opacity=0.22)


FRAME_SIZE = 128
FRAME_BORDER = 32   # 9-slice border: corner radius 24 + 8; the line is 6 px thick


def frame():
    s = FRAME_SIZE
    b = L.Big(s, s)
    b.rrect([3, 3, s - 3, s - 3], 24, outline=WHITE, width=6)
    return b.result()


def transition_square():
    return Image.new("RGBA", (64, 64), L.rgba(L.BRAND))


# --- icons (128x128) -----------------------------------------------------------
S = 128
W = 15  # stroke width of line icons


def _icon(draw_fn, shadow=True):
    b = L.Big(S, S)
    draw_fn(b)
    img = b.result()
    if shadow:
        img = L.with_shadow(img, blur=3, offset=(0, 3), opacity=0.30, color=(20, 20, 50))
    return img


def icon_back(b):
    b.line([(100, 64), (30, 64)], WHITE, W)
    b.line([(62, 30), (28, 64), (62, 98)], WHITE, W)


def icon_next(b):
    L.rounded_poly(b, [(42, 24), (104, 64), (42, 104)], 10, WHITE)


def icon_prev(b):
    L.rounded_poly(b, [(86, 24), (24, 64), (86, 104)], 10, WHITE)


def ring_arc(b, cx, cy, r, start, end, color, width):
    """Arc whose stroke is centred on radius r (Pillow draws arc strokes inwards
    from the box), with round ends."""
    o = r + width / 2
    b.arc([cx - o, cy - o, cx + o, cy + o], start, end, color, width)
    for a in (start, end):
        t = math.radians(a)
        b.circle(cx + r * math.cos(t), cy + r * math.sin(t), width / 2, fill=color)


def icon_retry(b):
    # a ring running clockwise with an arrow head at its end
    cx, cy, r = 64, 66, 38
    start, end = 40, 300
    ring_arc(b, cx, cy, r, start, end, WHITE, W)
    t = math.radians(end)
    px, py = cx + r * math.cos(t), cy + r * math.sin(t)
    tx, ty = -math.sin(t), math.cos(t)      # direction of travel
    nx, ny = math.cos(t), math.sin(t)       # outwards
    tip = (px + tx * 24, py + ty * 24)
    L.rounded_poly(b, [tip, (px + nx * 22 - tx * 6, py + ny * 22 - ty * 6),
                       (px - nx * 22 - tx * 6, py - ny * 22 - ty * 6)], 4, WHITE)


def icon_home(b):
    L.rounded_poly(b, [(64, 14), (116, 62), (12, 62)], 7, WHITE)
    b.rrect([26, 54, 102, 112], 10, fill=WHITE)
    b.rrect([52, 76, 76, 112], 8, fill=(0, 0, 0, 0))  # door
    b.rrect([84, 20, 98, 48], 3, fill=WHITE)          # chimney


def icon_menu(b):
    for x in (20, 70):
        for y in (20, 70):
            b.rrect([x, y, x + 38, y + 38], 11, fill=WHITE)


def icon_speaker(b):
    b.rrect([14, 46, 44, 82], 6, fill=WHITE)
    L.rounded_poly(b, [(36, 48), (72, 18), (72, 110), (36, 80)], 5, WHITE)
    ring_arc(b, 70, 64, 20, -48, 48, WHITE, 10)
    ring_arc(b, 70, 64, 40, -48, 48, WHITE, 10)


def icon_close(b):
    ring_arc(b, 64, 64, 48, 0, 360, WHITE, 12)
    b.line([(44, 44), (84, 84)], WHITE, 14)
    b.line([(84, 44), (44, 84)], WHITE, 14)


def _cross(b, color, w=20, m=30):
    b.line([(m, m), (S - m, S - m)], color, w)
    b.line([(S - m, m), (m, S - m)], color, w)


def icon_cross(b):
    _cross(b, WHITE, 22, 28)


def _check(b, color, w=20):
    b.line([(26, 66), (52, 92), (102, 36)], color, w)


def icon_check(b):
    _check(b, WHITE, 22)


def icon_star(b):
    L.rounded_star(b, 64, 68, 58, 27, WHITE, soften=6)


def icon_lock(b):
    ring_arc(b, 64, 44, 24, 180, 360, WHITE, 13)
    b.line([(40, 44), (40, 60)], WHITE, 13, round_caps=False)
    b.line([(88, 44), (88, 60)], WHITE, 13, round_caps=False)
    b.rrect([22, 54, 106, 116], 14, fill=WHITE)
    b.circle(64, 78, 9, fill=(0, 0, 0, 0))
    b.rrect([59, 80, 69, 100], 4, fill=(0, 0, 0, 0))


def icon_globe(b):
    cx = cy = 64
    r = 46
    ring_arc(b, cx, cy, r, 0, 360, WHITE, 10)
    b.ellipse([cx - 20, cy - r, cx + 20, cy + r], outline=WHITE, width=8)
    b.line([(cx, cy - r), (cx, cy + r)], WHITE, 8, round_caps=False)
    for dy in (-24, 0, 24):
        half = math.sqrt(r * r - dy * dy)
        b.line([(cx - half, cy + dy), (cx + half, cy + dy)], WHITE, 8, round_caps=False)


def icon_change_class(b):
    # mortarboard on top, two arrows below that swap places
    L.rounded_poly(b, [(64, 10), (118, 32), (64, 54), (10, 32)], 4, WHITE)
    b.rrect([34, 38, 94, 64], 10, fill=WHITE)
    b.line([(110, 34), (110, 58)], WHITE, 6)
    b.circle(110, 62, 6, fill=WHITE)
    b.line([(28, 84), (96, 84)], WHITE, 10)
    L.rounded_poly(b, [(92, 72), (112, 84), (92, 96)], 3, WHITE)
    b.line([(100, 108), (32, 108)], WHITE, 10)
    L.rounded_poly(b, [(36, 96), (16, 108), (36, 120)], 3, WHITE)


def _badge(b, fill, dark):
    b.circle(64, 67, 56, fill=dark)
    b.circle(64, 62, 56, fill=fill)


def icon_check_green(b):
    _badge(b, "#34C759", "#23913F")
    _check(b, WHITE, 20)


def icon_cross_red(b):
    _badge(b, "#FF5A5F", "#C93A40")
    _cross(b, WHITE, 20, 38)


def icon_star_gold(b):
    L.rounded_star(b, 64, 70, 60, 28, "#E8A200", soften=7)
    L.rounded_star(b, 64, 66, 60, 28, "#FFC83D", soften=7)
    L.rounded_star(b, 58, 56, 22, 10, (255, 240, 170, 255), soften=3)


ICONS = {
    "icon_back": icon_back, "icon_next": icon_next, "icon_prev": icon_prev, "icon_retry": icon_retry,
    "icon_home": icon_home, "icon_menu": icon_menu, "icon_speaker": icon_speaker, "icon_close": icon_close,
    "icon_star": icon_star, "icon_lock": icon_lock, "icon_globe": icon_globe,
    "icon_change_class": icon_change_class, "icon_check": icon_check, "icon_cross": icon_cross,
    "icon_check_green": icon_check_green, "icon_cross_red": icon_cross_red, "icon_star_gold": icon_star_gold,
}


def icons():
    return {name: _icon(fn) for name, fn in ICONS.items()}
