#!/usr/bin/python3
"""Makes the printable sheet of AR picture cards (docs/ar-cards.pdf) and the card pictures the
synthetic test videos use.

One A4 page per scene, four cards a page. Each card: the name, a big marker (ArUco 4x4,
dictionary of 50; the number is in tools/ar/cards.py) with a white margin around it, and the
picture of the thing that comes alive on it. Print at 100 % ("actual size"), cut along the
dotted lines, and keep the marker flat and uncovered.

    /usr/bin/python3 tools/ar/gen_cards.py                 # docs/ar-cards.pdf
    /usr/bin/python3 tools/ar/gen_cards.py --png DIR       # also each card as DIR/<label>.png
"""
from __future__ import annotations

import argparse
import math
import pathlib
import sys

import cv2
import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from cards import CARDS, SCENES  # noqa: E402

ROOT = HERE.parents[1]
CONTENT = ROOT / "content"
FONT = CONTENT / "fonts" / "Andika-Bold.ttf"
INK = "#3A2E5C"
DPI = 150
A4 = (1240, 1754)            # pixels at 150 dpi
CARD = (560, 800)            # 9.5 x 13.5 cm
MARKER = 390                 # 6.6 cm, black border included
DICT = cv2.aruco.getPredefinedDictionary(cv2.aruco.DICT_4X4_50)


def marker_image(marker_id: int, size: int) -> Image.Image:
    bits = cv2.aruco.drawMarker(DICT, marker_id, 6 * 20, borderBits=1)  # exact 20 px cells
    return Image.fromarray(bits).convert("RGB").resize((size, size), Image.NEAREST)


def shape_picture(label: str, size: int) -> Image.Image:
    """Pictures for the shapes and planets (no emoji tile for those)."""
    ss = 4
    big = Image.new("RGBA", (size * ss, size * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    s = size * ss
    c = s / 2
    if label == "Cube":
        r = s * 0.36
        top = [(c, c - r), (c + r * 0.87, c - r / 2), (c, c), (c - r * 0.87, c - r / 2)]
        left = [(c - r * 0.87, c - r / 2), (c, c), (c, c + r), (c - r * 0.87, c + r / 2)]
        right = [(c, c), (c + r * 0.87, c - r / 2), (c + r * 0.87, c + r / 2), (c, c + r)]
        d.polygon(top, fill="#FFC83D")
        d.polygon(left, fill="#4FB3FF")
        d.polygon(right, fill="#FF7A59")
    elif label == "Pyramid":
        d.polygon([(c, s * 0.12), (s * 0.12, s * 0.82), (c * 1.05, s * 0.9)], fill="#B98CFF")
        d.polygon([(c, s * 0.12), (c * 1.05, s * 0.9), (s * 0.88, s * 0.78)], fill="#FF8FC7")
    elif label == "Earth":
        r = s * 0.4
        d.ellipse([c - r, c - r, c + r, c + r], fill="#3A8DFF")
        for (x, y, w, h) in [(-0.5, -0.4, 0.45, 0.35), (0.1, -0.2, 0.5, 0.55), (-0.45, 0.25, 0.3, 0.3)]:
            d.ellipse([c + x * r, c + y * r, c + (x + w) * r, c + (y + h) * r], fill="#5CCB6A")
        d.chord([c - r, c - r, c + r, c + r], 235, 305, fill="#F4FBFF")
    elif label == "Saturn":
        r = s * 0.27
        d.ellipse([c - r * 1.9, c - r * 0.55, c + r * 1.9, c + r * 0.55], outline="#C9AE85", width=int(s * 0.05))
        d.ellipse([c - r, c - r, c + r, c + r], fill="#F3C77B")
        d.rectangle([c - r * 0.9, c - r * 0.15, c + r * 0.9, c + r * 0.05], fill="#E8A95B")
        d.arc([c - r * 1.9, c - r * 0.55, c + r * 1.9, c + r * 0.55], 0, 180, fill="#C9AE85", width=int(s * 0.05))
    return big.resize((size, size), Image.LANCZOS)


def picture(card: dict, size: int) -> Image.Image:
    if card["picture"]:
        img = Image.open(CONTENT / card["picture"]).convert("RGBA")
        img.thumbnail((size, size), Image.LANCZOS)
        return img
    return shape_picture(card["label"], size)


def card_image(card: dict) -> Image.Image:
    accent = SCENES[card["scene"]][2]
    w, h = CARD
    img = Image.new("RGB", (w, h), "white")
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([6, 6, w - 7, h - 7], radius=40, outline=accent, width=12)
    f = ImageFont.truetype(str(FONT), 64)
    d.text((w / 2, 70), card["label"], font=f, fill=INK, anchor="mm")
    # The marker with its white margin (a quarter of its size) inside the card.
    top = 128
    img.paste(marker_image(card["marker"], MARKER), ((w - MARKER) // 2, top))
    pic = picture(card, 210)
    img.paste(pic, ((w - pic.width) // 2, top + MARKER + 40 + (210 - pic.height) // 2), pic)
    small = ImageFont.truetype(str(FONT), 22)
    d.text((w - 40, h - 34), f"#{card['marker']}", font=small, fill="#9A92B0", anchor="rm")
    return img


def dotted_box(d: ImageDraw.ImageDraw, box, colour="#B8B2C8"):
    x0, y0, x1, y1 = box
    for x in range(int(x0), int(x1), 16):
        d.line([(x, y0), (min(x + 8, x1), y0)], fill=colour, width=2)
        d.line([(x, y1), (min(x + 8, x1), y1)], fill=colour, width=2)
    for y in range(int(y0), int(y1), 16):
        d.line([(x0, y), (x0, min(y + 8, y1))], fill=colour, width=2)
        d.line([(x1, y), (x1, min(y + 8, y1))], fill=colour, width=2)


def pages() -> list[Image.Image]:
    out = []
    head = ImageFont.truetype(str(FONT), 44)
    body = ImageFont.truetype(str(FONT), 26)
    for scene, (title, _, accent) in SCENES.items():
        page = Image.new("RGB", A4, "white")
        d = ImageDraw.Draw(page)
        d.text((A4[0] / 2, 60), f"Slate picture cards: {title}", font=head, fill=INK, anchor="mm")
        d.text((A4[0] / 2, 110), "Print at actual size (100 %), cut along the dotted lines, open the 3D game "
               "and hold a card up to the camera.", font=body, fill="#6B6385", anchor="mm")
        cards = [c for c in CARDS if c["scene"] == scene]
        gap_x = (A4[0] - 2 * CARD[0]) // 3
        for i, c in enumerate(cards):
            x = gap_x + (i % 2) * (CARD[0] + gap_x)
            y = 150 + (i // 2) * (CARD[1] + 20)
            page.paste(card_image(c), (x, y))
            dotted_box(d, (x - 6, y - 6, x + CARD[0] + 6, y + CARD[1] + 6))
        out.append(page)
    return out


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--pdf", default=str(ROOT / "docs" / "ar-cards.pdf"))
    ap.add_argument("--png", help="also write each card as a PNG into this folder")
    args = ap.parse_args()
    p = pages()
    p[0].save(args.pdf, "PDF", resolution=DPI, save_all=True, append_images=p[1:])
    print("wrote:", args.pdf)
    if args.png:
        folder = pathlib.Path(args.png)
        folder.mkdir(parents=True, exist_ok=True)
        for c in CARDS:
            card_image(c).save(folder / f"{c['label']}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
