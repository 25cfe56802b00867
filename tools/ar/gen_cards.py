#!/usr/bin/python3
"""Makes the printable sheet of AR picture cards (docs/ar-cards.pdf) and the card pictures the
synthetic test videos use.

One A4 page per scene, four cards a page. Each card: the name, a big marker (ArUco 4x4,
dictionary of 50; the number is in tools/ar/cards.py) with a white margin around it, and the
picture of the thing that comes alive on it. Print at 100 % ("actual size"), cut along the
dotted lines, and keep the marker flat and uncovered.

The sheet is drawn with cairo in millimetres: its words are real text in the app's font (they
can be searched and copied, and print sharp), each marker is drawn as squares, exactly
MARKER_MM wide with its black border (docs/ar.md says so to the grown-ups), and only the small
pictures are raster images. Everything stays PRINTABLE_MM inside the page's edge; a text that
would not fit is wrapped onto the next line, and layout() refuses a page that does not fit.

    /usr/bin/python3 tools/ar/gen_cards.py                 # docs/ar-cards.pdf
    /usr/bin/python3 tools/ar/gen_cards.py --png DIR       # also each card as DIR/<label>.png
"""
from __future__ import annotations

import argparse
import pathlib
import subprocess
import sys

import cairo
import cv2
import numpy as np
from PIL import Image, ImageDraw

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from cards import CARDS, SCENES  # noqa: E402

ROOT = HERE.parents[1]
CONTENT = ROOT / "content"
FONT_FAMILY = "Andika"       # fonts-sil-andika, found through fontconfig
INK = (0x3A / 255, 0x2E / 255, 0x5C / 255)
SOFT_INK = (0x6B / 255, 0x63 / 255, 0x85 / 255)
CUT = (0xB8 / 255, 0xB2 / 255, 0xC8 / 255)
NUMBER = (0x9A / 255, 0x92 / 255, 0xB0 / 255)

PAGE_MM = (210.0, 297.0)     # A4
PRINTABLE_MM = 6.0           # nothing closer to the page's edge (most printers leave 4-5 mm)
TEXT_MARGIN_MM = 12.0        # the heading and the note keep this far from the sides
CARD_MM = (92.0, 128.0)
CARD_GAP_MM = 4.0            # between the two rows of cards
MARKER_MM = 66.0             # printed side, black border included
MARKER_TOP_MM = 22.0         # from the card's top edge
PICTURE_MM = 30.0            # the picture's box under the marker
TITLE_MM = 6.5               # font sizes
NOTE_MM = 4.2
LABEL_MM = 9.0
NUMBER_MM = 3.2
NOTE = ("Print at actual size (100 %), cut along the dotted lines, open the 3D game and hold a card "
        "up to the camera.")

# The card pictures for the test videos: the same drawing at this resolution.
DPI = 150


def px(mm: float) -> int:
    return round(mm * DPI / 25.4)


CARD = (px(CARD_MM[0]), px(CARD_MM[1]))
MARKER = px(MARKER_MM)
MARKER_TOP = px(MARKER_TOP_MM)
DICT = cv2.aruco.getPredefinedDictionary(cv2.aruco.DICT_4X4_50)


def hex_colour(c: str):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255 for i in (0, 2, 4))


def check_font() -> None:
    """cairo finds fonts through fontconfig and quietly uses another when one is missing."""
    try:
        found = subprocess.run(["fc-match", "-f", "%{family}", FONT_FAMILY + ":bold"], capture_output=True,
                               text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise SystemExit("gen_cards: cannot ask fontconfig for %s (%s)" % (FONT_FAMILY, e))
    if FONT_FAMILY not in found:
        raise SystemExit("gen_cards: the font %s is not installed (fonts-sil-andika); fontconfig offers %r"
                         % (FONT_FAMILY, found))


def marker_bits(marker_id: int) -> np.ndarray:
    """The marker's 6 x 6 cells (border included): 0 black, 255 white."""
    return cv2.aruco.drawMarker(DICT, marker_id, 6, borderBits=1)


def cairo_picture(img: Image.Image) -> cairo.ImageSurface:
    rgba = np.asarray(img.convert("RGBA"), dtype=np.uint16)
    alpha = rgba[..., 3:4]
    rgb = rgba[..., :3] * alpha // 255  # cairo wants premultiplied colour
    h, w = rgba.shape[:2]
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, w)
    data = np.zeros((h, stride // 4, 4), dtype=np.uint8)
    data[:, :w, 0], data[:, :w, 1], data[:, :w, 2] = rgb[..., 2], rgb[..., 1], rgb[..., 0]
    data[:, :w, 3] = alpha[..., 0]
    return cairo.ImageSurface.create_for_data(bytearray(data.tobytes()), cairo.FORMAT_ARGB32, w, h, stride)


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


class Page:
    """What was drawn where, in millimetres from the page's top left: ("text", text, box),
    ("card", label, box), ("marker", id, box)."""

    def __init__(self):
        self.items = []


def set_font(ctx: cairo.Context, size_mm: float, bold: bool) -> None:
    ctx.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size_mm)


def wrap(ctx: cairo.Context, text: str, width: float) -> list[str]:
    lines, line = [], ""
    for word in text.split():
        trial = word if not line else line + " " + word
        if line and ctx.text_extents(trial).x_advance > width:
            lines.append(line)
            line = word
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


def centred_text(ctx, page: Page | None, text: str, cx: float, top: float, size_mm: float, bold: bool, colour):
    """One line centred on cx with its ink's top at `top`; returns the bottom of its ink."""
    set_font(ctx, size_mm, bold)
    e = ctx.text_extents(text)
    x, baseline = cx - e.x_advance / 2, top - e.y_bearing
    ctx.set_source_rgb(*colour)
    ctx.move_to(x, baseline)
    ctx.show_text(text)
    if page is not None:
        page.items.append(("text", text, (x + e.x_bearing, top, e.width, e.height)))
    return top + e.height


def draw_marker(ctx, marker_id: int, x: float, y: float, side: float) -> None:
    cell = side / 6
    ctx.set_source_rgb(0, 0, 0)
    ctx.rectangle(x, y, side, side)
    ctx.fill()
    # The white cells in one fill, so neighbours meet without a hairline between them.
    bits = marker_bits(marker_id)
    for r in range(6):
        for c in range(6):
            if bits[r, c]:
                ctx.rectangle(x + c * cell, y + r * cell, cell, cell)
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill()


def draw_card(ctx, card: dict, x: float, y: float, page: Page | None = None) -> None:
    w, h = CARD_MM
    accent = hex_colour(SCENES[card["scene"]][2])
    ctx.new_path()
    r, inset = 7.0, 1.0
    x0, y0, x1, y1 = x + inset, y + inset, x + w - inset, y + h - inset
    ctx.arc(x1 - r, y0 + r, r, -1.5708, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, 1.5708)
    ctx.arc(x0 + r, y1 - r, r, 1.5708, 3.14159)
    ctx.arc(x0 + r, y0 + r, r, 3.14159, 4.71239)
    ctx.close_path()
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgb(*accent)
    ctx.set_line_width(2.0)
    ctx.stroke()
    centred_text(ctx, page, card["label"], x + w / 2, y + 7.0, LABEL_MM, True, INK)
    mx, my = x + (w - MARKER_MM) / 2, y + MARKER_TOP_MM
    draw_marker(ctx, card["marker"], mx, my, MARKER_MM)
    if page is not None:
        page.items.append(("marker", card["marker"], (mx, my, MARKER_MM, MARKER_MM)))
    # The picture, at 12 pixels a millimetre (300 dpi) in its box under the marker.
    pic = picture(card, round(PICTURE_MM * 12))
    scale = PICTURE_MM / max(pic.width, pic.height)
    surface = cairo_picture(pic)
    pw, ph = pic.width * scale, pic.height * scale
    top = my + MARKER_MM + 3.0
    ctx.save()
    ctx.translate(x + (w - pw) / 2, top + (PICTURE_MM - ph) / 2)
    ctx.scale(scale, scale)
    ctx.set_source_surface(surface, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint()
    ctx.restore()
    set_font(ctx, NUMBER_MM, True)
    number = "#%d" % card["marker"]
    e = ctx.text_extents(number)
    ctx.set_source_rgb(*NUMBER)
    ctx.move_to(x + w - 6.0 - e.x_advance, y + h - 4.5)
    ctx.show_text(number)


def draw_page(ctx, scene: str) -> Page:
    page = Page()
    title, _, _ = SCENES[scene]
    w, h = PAGE_MM
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    bottom = centred_text(ctx, page, "Slate picture cards: %s" % title, w / 2, 8.0, TITLE_MM, True, INK)
    set_font(ctx, NOTE_MM, False)
    for line in wrap(ctx, NOTE, w - 2 * TEXT_MARGIN_MM):
        bottom = centred_text(ctx, page, line, w / 2, bottom + 2.2, NOTE_MM, False, SOFT_INK)
    cards = [c for c in CARDS if c["scene"] == scene]
    gap_x = (w - 2 * CARD_MM[0]) / 3
    top = bottom + 4.0
    for i, c in enumerate(cards):
        x = gap_x + (i % 2) * (CARD_MM[0] + gap_x)
        y = top + (i // 2) * (CARD_MM[1] + CARD_GAP_MM)
        draw_card(ctx, c, x, y, page)
        page.items.append(("card", c["label"], (x, y, CARD_MM[0], CARD_MM[1])))
        # The cut line, a little outside the card.
        ctx.set_source_rgb(*CUT)
        ctx.set_line_width(0.3)
        ctx.set_dash([1.2, 1.2])
        ctx.rectangle(x - 1.5, y - 1.5, CARD_MM[0] + 3.0, CARD_MM[1] + 3.0)
        ctx.stroke()
        ctx.set_dash([])
    return page


def layout(scene: str) -> Page:
    """The page of a scene, drawn nowhere; refuses one that leaves the printable area."""
    surface = cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None)
    page = draw_page(cairo.Context(surface), scene)
    w, h = PAGE_MM
    for kind, what, (x, y, bw, bh) in page.items:
        edge = TEXT_MARGIN_MM if kind == "text" else PRINTABLE_MM
        if x < edge - 0.01 or y < PRINTABLE_MM - 0.01 or x + bw > w - edge + 0.01 or y + bh > h - PRINTABLE_MM + 0.01:
            raise SystemExit("gen_cards: %s %r of %s does not fit the page (%.1f, %.1f, %.1f x %.1f mm)"
                             % (kind, what, scene, x, y, bw, bh))
    return page


def render_page(scene: str, dpi: int) -> Image.Image:
    """The page as a picture, as a printer would put it on paper."""
    w, h = (round(v * dpi / 25.4) for v in PAGE_MM)
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    ctx = cairo.Context(surface)
    ctx.scale(dpi / 25.4, dpi / 25.4)
    draw_page(ctx, scene)
    surface.flush()
    data = np.ndarray((h, surface.get_stride() // 4, 4), dtype=np.uint8, buffer=surface.get_data())
    return Image.fromarray(data[:, :w, 2::-1].copy(), "RGB")


def card_image(card: dict) -> Image.Image:
    """One card at DPI, CARD pixels: for the test videos."""
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, CARD[0], CARD[1])
    ctx = cairo.Context(surface)
    ctx.scale(CARD[0] / CARD_MM[0], CARD[1] / CARD_MM[1])
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    draw_card(ctx, card, 0, 0)
    surface.flush()
    data = np.ndarray((CARD[1], surface.get_stride() // 4, 4), dtype=np.uint8, buffer=surface.get_data())
    return Image.fromarray(data[:, :CARD[0], 2::-1].copy(), "RGB")


def write_pdf(path: str) -> None:
    w, h = (v * 72 / 25.4 for v in PAGE_MM)
    surface = cairo.PDFSurface(path, w, h)
    surface.set_metadata(cairo.PDF_METADATA_TITLE, "Slate picture cards")
    ctx = cairo.Context(surface)
    ctx.scale(72 / 25.4, 72 / 25.4)
    for scene in SCENES:
        layout(scene)
        ctx.save()
        draw_page(ctx, scene)
        ctx.restore()
        ctx.show_page()
    surface.finish()


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--pdf", default=str(ROOT / "docs" / "ar-cards.pdf"))
    ap.add_argument("--png", help="also write each card as a PNG into this folder")
    args = ap.parse_args()
    check_font()
    write_pdf(args.pdf)
    print("wrote:", args.pdf)
    if args.png:
        folder = pathlib.Path(args.png)
        folder.mkdir(parents=True, exist_ok=True)
        for c in CARDS:
            card_image(c).save(folder / f"{c['label']}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
