#!/usr/bin/python3
"""Renders every tracing item with its stroke order for a visual review.

Usage: contact_sheet.py [strokes.json] [--out DIR]

Writes contact-sheet-capital.png, contact-sheet-small.png and
contact-sheet-numbers.png (default DIR: docs/tracing). Each stroke is drawn in
its own colour with a green start dot, its number, an arrow a little way along
and a bar across its end; dots are drawn as rings. The faint lines are the
frame, the baseline and the x-height of the small letters.
These sheets are for people checking the content; the app does not use them.
"""

import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"
COLOURS = [(220, 50, 47), (38, 139, 210), (133, 153, 0), (211, 54, 130), (181, 137, 0),
           (108, 113, 196), (42, 161, 152), (203, 75, 22)]
START = (40, 170, 60)


def load_font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def point_at(stroke, s):
    """Point and unit heading at arc length s along the stroke."""
    acc = 0.0
    for i in range(len(stroke) - 1):
        a, b = stroke[i], stroke[i + 1]
        d = math.dist(a, b)
        if d > 0 and acc + d >= s:
            t = (s - acc) / d
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), ((b[0] - a[0]) / d, (b[1] - a[1]) / d)
        acc += d
    a, b = stroke[-2], stroke[-1]
    d = math.dist(a, b) or 1.0
    return b, ((b[0] - a[0]) / d, (b[1] - a[1]) / d)


def stroke_length(stroke):
    return sum(math.dist(stroke[i], stroke[i + 1]) for i in range(len(stroke) - 1))


def draw_item(draw, item, frame, ox, oy, ppu, label_font, num_font, group):
    def px(p):
        return (ox + (p[0] - frame["xmin"]) * ppu, oy + (frame["ymax"] - p[1]) * ppu)

    x0, y0 = px((frame["xmin"], frame["ymax"]))
    x1, y1 = px((frame["xmax"], frame["ymin"]))
    draw.rectangle([x0, y0, x1, y1], outline=(225, 225, 225))
    draw.text((x0 + 4, y0 + 2), item["name"], fill=(90, 90, 90), font=label_font)
    strokes = item["strokes"]
    starts = []
    for n, stroke in enumerate(strokes):
        colour = COLOURS[n % len(COLOURS)]
        pts = [px(p) for p in stroke]
        if len(stroke) == 2 and math.dist(*stroke) < 0.3:
            c = px(((stroke[0][0] + stroke[1][0]) / 2, (stroke[0][1] + stroke[1][1]) / 2))
            r = 0.2 * ppu
            draw.ellipse([c[0] - r, c[1] - r, c[0] + r, c[1] + r], outline=colour, width=3)
            draw.text((c[0] + r + 2, c[1] - r - 4), str(n + 1), fill=colour, font=num_font)
            continue
        draw.line(pts, fill=colour, width=max(2, int(0.07 * ppu)), joint="curve")
        for p in pts:
            draw.point(p, fill=(60, 60, 60))
        total = stroke_length(stroke)
        # Arrow a little way along, showing the direction.
        for frac in (min(0.9, total * 0.5), total * 0.6):
            (ax, ay), (hx, hy) = point_at(stroke, frac)
            tip = px((ax + hx * 0.3, ay + hy * 0.3))
            l = px((ax - hy * 0.2, ay + hx * 0.2))
            r = px((ax + hy * 0.2, ay - hx * 0.2))
            draw.polygon([tip, l, r], fill=colour)
        # A bar across the end.
        (ex, ey), (hx, hy) = point_at(stroke, total)
        draw.line([px((ex - hy * 0.15, ey + hx * 0.15)), px((ex + hy * 0.15, ey - hx * 0.15))], fill=colour, width=3)
        s = pts[0]
        r = 0.13 * ppu
        draw.ellipse([s[0] - r, s[1] - r, s[0] + r, s[1] + r], fill=START, outline=(255, 255, 255))
        # Numbers of strokes that start at the same place are stacked downwards.
        shared = sum(1 for q in starts if math.dist(q, stroke[0]) < 0.35)
        starts.append(stroke[0])
        lx = min(s[0] + r + 1, x1 - num_font.size * 0.7)  # keep labels of edge strokes inside the cell
        draw.text((lx, s[1] - r - 10 + shared * num_font.size), str(n + 1), fill=colour, font=num_font)


def sheet(items, frame, cols, cell_ppu, group):
    fw = frame["xmax"] - frame["xmin"]
    fh = frame["ymax"] - frame["ymin"]
    cw, ch = int(fw * cell_ppu) + 16, int(fh * cell_ppu) + 16
    rows = (len(items) + cols - 1) // cols
    img = Image.new("RGB", (cols * cw, rows * ch), "white")
    draw = ImageDraw.Draw(img)
    label_font = load_font(max(12, cell_ppu // 3))
    num_font = load_font(max(12, cell_ppu // 3))
    for k, item in enumerate(items):
        ox = (k % cols) * cw + 8
        oy = (k // cols) * ch + 8
        draw_item(draw, item, frame, ox, oy, cell_ppu, label_font, num_font, group)
    return img


def main(argv):
    args = list(argv)
    out_dir = os.path.join(ROOT, "docs", "tracing")
    if "--out" in args:
        i = args.index("--out")
        out_dir = args[i + 1]
        del args[i:i + 2]
    path = args[0] if args else os.path.join(ROOT, "content", "tracing", "strokes.json")
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    os.makedirs(out_dir, exist_ok=True)
    frame = doc["frame"]
    for group, cols, ppu in (("capital", 7, 52), ("small", 7, 52), ("numbers", 11, 34)):
        img = sheet(doc["items"][group], frame, cols, ppu, group)
        out = os.path.join(out_dir, f"contact-sheet-{group}.png")
        img = img.quantize(colors=64, method=Image.Quantize.MEDIANCUT)
        img.save(out, optimize=True)
        print(f"contact_sheet: wrote {out} ({os.path.getsize(out) // 1024} KB)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
