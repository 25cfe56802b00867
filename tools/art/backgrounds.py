"""Full-screen backgrounds, each in a portrait (1080x1920) and a landscape
(1920x1080) variant. Every scene is laid out from the size it is given, so the
same drawing code serves both; nothing important sits near the edges, where a
phone with a different aspect ratio crops."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

import artlib as L

SIZES = {"portrait": (1080, 1920), "landscape": (1920, 1080)}
BG_SS = 2  # full-screen canvases at 4x would need >500 MB of memory


def cloud(b, cx, cy, s, fill="#FFFFFF"):
    """A fluffy cloud made of overlapping circles on a flat bottom."""
    parts = [(-0.9, 0.15, 0.55), (-0.35, -0.2, 0.75), (0.35, -0.3, 0.85), (0.95, 0.1, 0.55), (0.1, 0.2, 0.7)]
    for dx, dy, r in parts:
        b.circle(cx + dx * s, cy + dy * s, r * s, fill=fill)
    b.rrect([cx - 1.2 * s, cy + 0.05 * s, cx + 1.25 * s, cy + 0.72 * s], 0.33 * s, fill=fill)


def hill(b, w, h, base_y, amp, phase, color, waves=1.0):
    pts = []
    steps = 120
    for i in range(steps + 1):
        x = -20 + (w + 40) * i / steps
        y = base_y - amp * math.sin(math.pi * waves * i / steps + phase)
        pts.append((x, y))
    pts += [(w + 20, h + 20), (-20, h + 20)]
    b.poly(pts, fill=color)


def flower(b, x, y, r, petal, center="#FFD54A"):
    for k in range(5):
        a = math.radians(k * 72 - 90)
        b.circle(x + math.cos(a) * r, y + math.sin(a) * r, r * 0.75, fill=petal)
    b.circle(x, y, r * 0.6, fill=center)


def sky(w, h):
    img = L.vgradient(w, h, "#6CC3F7", "#D6F0FF")
    b = L.Big(w, h, ss=BG_SS)
    u = min(w, h)
    # sun in the upper left with soft rays
    sx, sy = u * 0.24, u * 0.2
    for k in range(12):
        a = math.radians(k * 30 + 8)
        r0, r1 = u * 0.115, u * 0.17
        b.line([(sx + math.cos(a) * r0, sy + math.sin(a) * r0), (sx + math.cos(a) * r1, sy + math.sin(a) * r1)],
               (255, 214, 74, 255), u * 0.022)
    b.circle(sx, sy, u * 0.095, fill="#FFD23F")
    b.circle(sx, sy, u * 0.075, fill="#FFE066")
    for cx, cy, s in ((0.62, 0.13, 0.085), (0.86, 0.2, 0.06), (0.35, 0.26, 0.07), (0.78, 0.38, 0.05),
                      (0.12, 0.44, 0.055)):
        cloud(b, w * cx, h * cy, u * s * (1.25 if w > h else 1.0))
    top = b.result()
    img.alpha_composite(top)
    g = L.Big(w, h, ss=BG_SS)
    ground = h * 0.80
    hill(g, w, h, ground - u * 0.03, u * 0.09, 0.3, "#A6E07A", waves=1.6)
    hill(g, w, h, ground + u * 0.06, u * 0.07, 2.2, "#7CCB56", waves=1.2)
    hill(g, w, h, ground + u * 0.14, u * 0.04, 1.0, "#5DB645", waves=2.0)
    rnd = random.Random(7)
    colors = ["#FF7AA2", "#FFFFFF", "#FFB347", "#C792EA", "#FF6B6B"]
    for _ in range(int(w / 45)):
        x = rnd.uniform(0.02, 0.98) * w
        y = rnd.uniform(ground + u * 0.12, h - u * 0.03)
        flower(g, x, y, u * rnd.uniform(0.008, 0.013), rnd.choice(colors))
    img.alpha_composite(g.result())
    return img


def classroom(w, h):
    """A playful pattern: soft cream with scattered pastel shapes, letters and numbers."""
    img = Image.new("RGBA", (w, h), L.rgba("#FFF7E8"))
    b = L.Big(w, h, ss=BG_SS)
    rnd = random.Random(11)
    cols = ["#FFD3DC", "#FFE3B8", "#FFF0A6", "#CDEFD0", "#C8EEF0", "#CFE2FF", "#E3D6FF"]
    cell = 150
    glyph_layers = []
    for gy in range(-1, h // cell + 2):
        for gx in range(-1, w // cell + 2):
            x = gx * cell + (cell / 2 if gy % 2 else 0) + rnd.uniform(-28, 28)
            y = gy * cell + rnd.uniform(-28, 28)
            c = rnd.choice(cols)
            kind = rnd.randrange(6)
            s = rnd.uniform(26, 40)
            if kind == 0:
                b.circle(x, y, s, fill=c)
            elif kind == 1:
                L.rounded_star(b, x, y, s * 1.2, s * 0.55, c, rot=rnd.uniform(-110, -70), soften=s * 0.12)
            elif kind == 2:
                b.rrect([x - s, y - s, x + s, y + s], s * 0.35, fill=c)
            elif kind == 3:
                pts = [(x + s * 1.1 * math.cos(math.radians(a)), y + s * 1.1 * math.sin(math.radians(a)))
                       for a in (-90 + rnd.uniform(-20, 20), 30, 150)]
                L.rounded_poly(b, pts, s * 0.18, c)
            elif kind == 4:
                # a little squiggle
                pts = [(x - s * 1.2 + i * s * 0.3, y + math.sin(i * 1.3) * s * 0.35) for i in range(9)]
                b.line(pts, c, s * 0.28)
            else:
                glyph_layers.append((x, y, rnd.choice("ABCabc123"), c, rnd.uniform(-18, 18)))
    img.alpha_composite(b.result())
    for x, y, ch, c, rot in glyph_layers:
        g = L.text_ink(ch, L.ANDIKA_BOLD, 84, c)
        g = g.rotate(rot, resample=Image.BICUBIC, expand=True)
        L.paste_center(img, g, x, y)
    return img


def tracing(w, h):
    """Soft paper with faint handwriting lines (top, dashed middle, base)."""
    img = L.vgradient(w, h, "#FFFEF8", "#FFF7E6")
    b = L.Big(w, h, ss=BG_SS)
    band = 210
    y = 150
    line_c = (120, 170, 230, 70)
    mid_c = (240, 120, 120, 60)
    while y + band * 0.66 < h - 60:
        b.line([(0, y), (w, y)], line_c, 4, round_caps=False)
        yb = y + band * 0.66
        ym = (y + yb) / 2
        x = 20
        while x < w:
            b.line([(x, ym), (min(w, x + 28), ym)], mid_c, 3, round_caps=False)
            x += 52
        b.line([(0, yb), (w, yb)], line_c, 4, round_caps=False)
        y += band
    # margin line like an exercise book
    b.line([(w * 0.07, 0), (w * 0.07, h)], (240, 130, 150, 55), 4, round_caps=False)
    img.alpha_composite(b.result())
    # a few cheerful corner stars so the page feels friendly, kept small and out of the middle
    s = L.Big(w, h, ss=BG_SS)
    for fx, fy, r, c in ((0.9, 0.05, 34, "#FFD23F"), (0.955, 0.11, 20, "#FF9EC4"), (0.04, 0.95, 26, "#8ED1FC"),
                         (0.95, 0.955, 30, "#B9E769")):
        L.rounded_star(s, w * fx, h * fy, r, r * 0.48, c, soften=r * 0.12)
    img.alpha_composite(s.result())
    return img


def quiz(w, h):
    """Sunny sunburst: soft yellow rays from the middle, a light vignette."""
    img = Image.new("RGBA", (w, h), L.rgba("#FFF1C2"))
    b = L.Big(w, h, ss=BG_SS)
    cx, cy = w / 2, h * 0.45
    R = math.hypot(w, h)
    n = 24
    for k in range(n):
        if k % 2:
            continue
        a0 = math.radians(k * 360 / n)
        a1 = math.radians((k + 1) * 360 / n)
        b.poly([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)), (cx + R * math.cos(a1), cy + R * math.sin(a1))],
               fill="#FFE39A")
    img.alpha_composite(b.result())
    # soft glow in the middle where the question sits
    # (blur only the mask: blurring a coloured circle on transparent black would
    # pull a grey ring into the edge)
    u = min(w, h)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).ellipse([cx - u * 0.42, cy - u * 0.42, cx + u * 0.42, cy + u * 0.42], fill=200)
    glow = Image.new("RGBA", (w, h), L.rgba("#FFFAE6"))
    glow.putalpha(mask.filter(ImageFilter.GaussianBlur(u * 0.08)))
    img.alpha_composite(glow)
    # confetti dots along the edges
    c = L.Big(w, h, ss=BG_SS)
    rnd = random.Random(5)
    cols = ["#FF7AA2", "#5BC0EB", "#9BC53D", "#FDE74C", "#C792EA", "#FF9F43"]
    for _ in range(70):
        side = rnd.randrange(4)
        t = rnd.random()
        m = rnd.uniform(0.01, 0.09) * u
        x, y = [(t * w, m), (t * w, h - m), (m, t * h), (w - m, t * h)][side]
        r = rnd.uniform(0.006, 0.012) * u
        if rnd.random() < 0.5:
            c.circle(x, y, r, fill=rnd.choice(cols))
        else:
            L.rounded_star(c, x, y, r * 1.6, r * 0.75, rnd.choice(cols), rot=rnd.uniform(-120, -60), soften=r * 0.2)
    img.alpha_composite(c.result())
    return img


def memory(w, h):
    """Lavender to aqua with soft bubbles and twinkly stars."""
    img = L.vgradient(w, h, "#B7A7FF", "#9EE3F0")
    rnd = random.Random(3)
    u = min(w, h)
    for _ in range(26):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(0.03, 0.11) * u
        # clipped at the canvas edge by alpha_composite's bounds: keep inside
        x = min(max(x, r + 2), w - r - 2)
        y = min(max(y, r + 2), h - r - 2)
        L.blend_circle(img, x, y, r, (255, 255, 255, rnd.randrange(28, 52)))
    s = L.Big(w, h, ss=BG_SS)
    for _ in range(55):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(0.008, 0.02) * u
        L.rounded_star(s, x, y, r * 1.5, r * 0.6, (255, 255, 255, rnd.randrange(120, 210)), rot=rnd.uniform(-100, -80),
                       soften=r * 0.15)
    img.alpha_composite(s.result())
    return img


BACKGROUNDS = {
    "bg_sky": sky,
    "bg_classroom": classroom,
    "bg_tracing": tracing,
    "bg_quiz": quiz,
    "bg_memory": memory,
}
