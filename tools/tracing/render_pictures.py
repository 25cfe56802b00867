#!/usr/bin/python3
"""Renders the tracing pictures from content/tracing/strokes.json.

Usage: render_pictures.py [strokes.json]

Writes content/tracing/pictures/ and the manifest content/tracing/pictures.json:
- a guide sprite per stroke: rounded grey-blue dashes along the stroke, a
  green start dot carrying the stroke's number (1, 2, 3: the order to trace)
  and an arrow just after it pointing the way to go (a dot stroke gets a
  numbered tap target instead). Where strokes start at the same place (the
  apex of A, the top of g's stem beside its bowl) the later start dots are
  set beside the earlier ones, within reach of their own starting point, and
  each arrow begins clear of the other strokes' dots;
- the ruled lines of a school notebook behind the small letters;
- a fill sprite per item: the letter's thick rounded body in pure white on
  transparent, tinted by the game;
- the hand guide (the pointing-up emoji of Noto Color Emoji, tilted, with the
  fingertip at the picture's centre), the mask stamp (white disc) and the
  pointer (faint disc).

Each picture is trimmed to its content plus a small margin. The manifest gives
its path relative to content/ and the world rectangle it covers:
cx, cy (centre) and w, h (size), at pixelsPerUnit pixels per world unit.
Numbers repeat the same digit at the same size, so guide sprites that would
come out identical are written once and shared.
"""

import json
import math
import os
import shutil
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_strokes  # noqa: E402
import hindi_items  # noqa: E402
from geometry import _catmull_rom, turning_deg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
OUT_DIR = os.path.join(CONTENT, "tracing", "pictures")
MANIFEST = os.path.join(CONTENT, "tracing", "pictures.json")
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
HAND_TEXT = "\u261D\uFE0F"  # index pointing up
NUMBER_FONT = os.path.join(CONTENT, "fonts", "Andika-Bold.ttf")

SS = 4  # supersampling factor for smooth edges

# Look of the guide (world units and RGB).
GUIDE_WIDTH = 0.30
GUIDE_RIM = 0.03          # white rim that keeps the dashes visible on any fill colour
DASH = 0.20               # straight middle of a dash; the round ends add the width
GAP = 0.20                # clear space between two dashes
START_RADIUS = 0.27       # big enough for the stroke's number
MARKER_GAP = 0.06         # clear space between two start dots
MARKER_BOUNDS = (2.6, 2.75)  # a start dot's centre stays on the card (world |x|, |y|)
ARROW_LEN = 0.46
ARROW_HALF = 0.21
GUIDE_COLOUR = (112, 148, 204)
START_COLOUR = (64, 186, 84)
ARROW_COLOUR = (58, 98, 168)
RIM_COLOUR = (255, 255, 255)
FILL_WIDTH = 0.7
MARGIN_PX = 3

RULED_HALF_WIDTH = 2.75   # the ruled lines span the card's opaque middle
RULE_COLOUR = (120, 160, 220)
BASELINE_COLOUR = (214, 96, 96)

HAND_HEIGHT = 1.8         # world units
STAMP_DIAMETER = 1.0
POINTER_DIAMETER = 0.6

DOT_THRESHOLD = 0.3


# ---------------------------------------------------------------- geometry helpers

def seg_len(a, b):
    return math.hypot(b[0] - a[0], b[1] - a[1])


def cumulative(pts):
    acc = [0.0]
    for i in range(len(pts) - 1):
        acc.append(acc[-1] + seg_len(pts[i], pts[i + 1]))
    return acc


def at_length(pts, acc, s):
    s = max(0.0, min(acc[-1], s))
    for i in range(len(pts) - 1):
        if acc[i + 1] >= s:
            span = acc[i + 1] - acc[i]
            t = 0.0 if span == 0 else (s - acc[i]) / span
            a, b = pts[i], pts[i + 1]
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    return pts[-1]


def sub_path(pts, acc, s0, s1):
    """The part of the polyline between arc lengths s0 and s1."""
    out = [at_length(pts, acc, s0)]
    for i, a in enumerate(acc):
        if s0 < a < s1:
            out.append(pts[i])
    out.append(at_length(pts, acc, s1))
    return out


def smooth_for_drawing(pts, corner_deg=25.0, pieces=6):
    """The stroke with its gently curving stretches rounded between the points.

    The data's points are 0.2 apart; drawn as straight chords, a thick curve
    shows facets. Corners (sharp turns) stay sharp.
    """
    if len(pts) < 3:
        return [tuple(p) for p in pts]
    n = len(pts)

    def smooth_at(i):
        return 0 < i < n - 1 and turning_deg(pts[i - 1], pts[i], pts[i + 1]) < corner_deg

    out = [tuple(pts[0])]
    for i in range(n - 1):
        a, b = tuple(pts[i]), tuple(pts[i + 1])
        if (smooth_at(i) or i == 0) and (smooth_at(i + 1) or i + 1 == n - 1) and (smooth_at(i) or smooth_at(i + 1)):
            p0 = tuple(pts[i - 1]) if i > 0 else (2 * a[0] - b[0], 2 * a[1] - b[1])
            p3 = tuple(pts[i + 2]) if i + 2 < n else (2 * b[0] - a[0], 2 * b[1] - a[1])
            out += _catmull_rom(p0, a, b, p3, pieces)[1:]
        out.append(b)
    return out


def is_dot(stroke):
    return len(stroke) == 2 and seg_len(stroke[0], stroke[1]) < DOT_THRESHOLD


class Canvas:
    """A world rectangle snapped to the pixel grid, drawn in supersampled masks."""

    def __init__(self, x0, y0, x1, y1, ppu):
        self.ppu = ppu
        self.px0 = math.floor(x0 * ppu) - MARGIN_PX
        self.py0 = math.floor(y0 * ppu) - MARGIN_PX
        self.px1 = math.ceil(x1 * ppu) + MARGIN_PX
        self.py1 = math.ceil(y1 * ppu) + MARGIN_PX
        self.w = self.px1 - self.px0
        self.h = self.py1 - self.py0

    def rect(self):
        ppu = self.ppu
        return {"cx": round((self.px0 + self.px1) / 2 / ppu, 5), "cy": round((self.py0 + self.py1) / 2 / ppu, 5),
                "w": round(self.w / ppu, 5), "h": round(self.h / ppu, 5)}

    def mask(self):
        return Image.new("L", (self.w * SS, self.h * SS), 0)

    def to_px(self, p):
        return ((p[0] * self.ppu - self.px0) * SS, (self.py1 - p[1] * self.ppu) * SS)

    def scale(self, world_len):
        return world_len * self.ppu * SS

    def disc(self, draw, p, r):
        x, y = self.to_px(p)
        rr = self.scale(r)
        draw.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)

    def polyline(self, draw, pts, width):
        """A thick line with round caps and joins, stamped as closely spaced discs
        (Pillow's wide lines come out with uneven edges at an angle)."""
        q = [self.to_px(p) for p in pts]
        r = self.scale(width) / 2
        step = max(1.0, r / 6)

        def stamp(x, y):
            draw.ellipse([x - r, y - r, x + r, y + r], fill=255)

        stamp(*q[0])
        for a, b in zip(q, q[1:]):
            d = math.hypot(b[0] - a[0], b[1] - a[1])
            n = max(1, int(math.ceil(d / step)))
            for k in range(1, n + 1):
                stamp(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n)

    def polygon(self, draw, pts, outline=0.0):
        q = [self.to_px(p) for p in pts]
        draw.polygon(q, fill=255)
        if outline > 0:
            w = max(1, int(round(self.scale(2 * outline))))
            draw.line(q + [q[0]], fill=255, width=w, joint="curve")

    def compose(self, layers, base=(255, 255, 255)):
        """Solid colour layers (colour, supersampled mask) stacked bottom to top."""
        img = Image.new("RGBA", (self.w, self.h), base + (0,))
        for colour, m in layers:
            small = m.resize((self.w, self.h), Image.Resampling.BOX)
            layer = Image.new("RGBA", (self.w, self.h), colour + (0,))
            layer.putalpha(small)
            img = Image.alpha_composite(img, layer)
        return img


def save_png(img, rel):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    return rel


# ---------------------------------------------------------------- sprites

def guide_extent(stroke, marker=None):
    pad = max(GUIDE_WIDTH / 2 + GUIDE_RIM, START_RADIUS + 0.06 + GUIDE_RIM, ARROW_HALF + GUIDE_RIM)
    pts = list(stroke) + ([marker] if marker else [])
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


def arrow_place(total, start=None):
    """Arc lengths of the arrow's middle and of its tip along a stroke of this length."""
    if start is None:
        start = START_RADIUS + 0.1 + ARROW_LEN * 0.45
    middle = min(start, total * 0.45)
    return middle, middle + ARROW_LEN * 0.55


def heading(stroke):
    """Unit direction of a stroke's first stretch (a little way in, so one short step does not decide)."""
    a = stroke[0]
    b = stroke[min(len(stroke) - 1, 2)]
    d = seg_len(a, b) or 1.0
    return ((b[0] - a[0]) / d, (b[1] - a[1]) / d)


def place_markers(strokes):
    """Where each stroke's numbered start dot goes, and where its arrow may begin.

    A start dot sits on its stroke's first point unless an earlier stroke's dot is there
    already; then it moves one dot across, to whichever side (back along the way in, to either
    side, or between) leaves the most room to the other dots and to every stroke's line while
    staying on the card. That is well within the finger's reach of the real start. Arrows begin
    past every other stroke's dot, so none runs under another.
    Returns [(marker centre, arrow middle arc length or None)] in stroke order.
    """
    placed = []
    out = []
    clear = 2 * START_RADIUS + MARKER_GAP
    for si, stroke in enumerate(strokes):
        if is_dot(stroke):
            c = ((stroke[0][0] + stroke[1][0]) / 2, (stroke[0][1] + stroke[1][1]) / 2)
            placed.append(c)
            out.append((c, None))
            continue
        p0 = tuple(stroke[0])
        centre = p0
        if any(seg_len(p0, q) < clear for q in placed):
            hx, hy = heading(stroke)
            lines = [q for j, other in enumerate(strokes) if j != si for q in other] + list(stroke[4:])
            best, room = p0, -1e9
            for k in range(16):
                ang = 2 * math.pi * k / 16
                ux, uy = math.cos(ang), math.sin(ang)
                if ux * hx + uy * hy > 0.3:
                    continue  # not onto the stroke's own way
                c = (p0[0] + ux * clear, p0[1] + uy * clear)
                near = min([seg_len(c, q) for q in placed] + [seg_len(c, q) + START_RADIUS for q in lines])
                if abs(c[0]) > MARKER_BOUNDS[0] or abs(c[1]) > MARKER_BOUNDS[1]:
                    near -= 10.0  # off the card
                if near > room + 1e-6:
                    best, room = c, near
            centre = best
        placed.append(centre)
        out.append((centre, None))
    # Arrows: past this stroke's own dot and clear of the other dots.
    result = []
    for i, (stroke, (centre, _)) in enumerate(zip(strokes, out)):
        if is_dot(stroke):
            result.append((centre, None))
            continue
        smooth = smooth_for_drawing(stroke)
        acc = cumulative(smooth)
        others = [c for j, (c, _) in enumerate(out) if j != i]
        middle = START_RADIUS + 0.1 + ARROW_LEN * 0.45
        middle = max(middle, seg_len(centre, stroke[0]) + START_RADIUS + 0.1 + ARROW_LEN * 0.45)
        while middle < acc[-1] * 0.6:
            tail = at_length(smooth, acc, middle - ARROW_LEN * 0.45)
            tip = at_length(smooth, acc, middle + ARROW_LEN * 0.55)
            mid = at_length(smooth, acc, middle)
            if all(min(seg_len(q, tail), seg_len(q, tip), seg_len(q, mid)) > START_RADIUS + ARROW_HALF
                   for q in others):
                break
            middle += 0.05
        result.append((centre, middle))
    return result


def arrow_head(pts, acc, start=None):
    """Arrowhead just past the start dot, along the stroke's local heading."""
    middle, _ = arrow_place(acc[-1], start)
    a = at_length(pts, acc, middle - 0.15)
    b = at_length(pts, acc, middle + 0.15)
    d = seg_len(a, b) or 1.0
    hx, hy = (b[0] - a[0]) / d, (b[1] - a[1]) / d
    c = at_length(pts, acc, middle)
    tip = (c[0] + hx * ARROW_LEN * 0.55, c[1] + hy * ARROW_LEN * 0.55)
    back = (c[0] - hx * ARROW_LEN * 0.45, c[1] - hy * ARROW_LEN * 0.45)
    notch = (c[0] - hx * ARROW_LEN * 0.25, c[1] - hy * ARROW_LEN * 0.25)
    left = (back[0] - hy * ARROW_HALF, back[1] + hx * ARROW_HALF)
    right = (back[0] + hy * ARROW_HALF, back[1] - hx * ARROW_HALF)
    return [tip, left, notch, right]


_number_fonts = {}


def number_mask(cv, centre, number):
    """The stroke's number, white, centred on its start dot (a supersampled mask)."""
    m = cv.mask()
    text = str(number)
    size = int(round(cv.scale(START_RADIUS * (1.45 if len(text) == 1 else 1.05))))
    font = _number_fonts.get(size)
    if font is None:
        font = _number_fonts[size] = ImageFont.truetype(NUMBER_FONT, size)
    x, y = cv.to_px(centre)
    ImageDraw.Draw(m).text((x, y), text, font=font, fill=255, anchor="mm")
    return m


def render_guide(stroke, ppu, number=1, marker=None, arrow_start=None):
    if marker is None:
        marker = place_markers([stroke])[0][0]
    cv = Canvas(*guide_extent(stroke, marker), ppu)
    rim, dashes, start, arrow = cv.mask(), cv.mask(), cv.mask(), cv.mask()
    drim, ddash, dstart, darrow = (ImageDraw.Draw(m) for m in (rim, dashes, start, arrow))
    label = number_mask(cv, marker, number)
    if is_dot(stroke):
        c = marker
        cv.disc(drim, c, START_RADIUS + 0.06 + GUIDE_RIM)
        cv.disc(ddash, c, START_RADIUS + 0.06)
        cv.disc(dstart, c, START_RADIUS)
        layers = [(RIM_COLOUR, rim), (GUIDE_COLOUR, dashes), (START_COLOUR, start), (RIM_COLOUR, label)]
        return cv, cv.compose(layers)
    stroke = smooth_for_drawing(stroke)
    acc = cumulative(stroke)
    total = acc[-1]
    # The start dot and the arrow stand alone; the dashes follow them, spread
    # evenly so that the stroke ends on a whole dash.
    cap = GUIDE_WIDTH / 2 + GUIDE_RIM
    period = DASH + 2 * cap + GAP
    first = arrow_place(total, arrow_start)[1] + GAP + cap + DASH / 2
    if total - first < DASH / 2:
        centres = [max(0.0, total - DASH / 2)] if total - first > -DASH else []
    else:
        count = max(1, int(round((total - first) / period))) + 1
        centres = [first + (total - first) * k / (count - 1) for k in range(count)]
    for c in centres:
        part = sub_path(stroke, acc, max(0.0, c - DASH / 2), min(total, c + DASH / 2))
        cv.polyline(drim, part, GUIDE_WIDTH + 2 * GUIDE_RIM)
        cv.polyline(ddash, part, GUIDE_WIDTH)
    head = arrow_head(stroke, acc, arrow_start)
    cv.polygon(drim, head, outline=GUIDE_RIM)
    cv.polygon(darrow, head)
    cv.disc(drim, marker, START_RADIUS + GUIDE_RIM)
    cv.disc(dstart, marker, START_RADIUS)
    layers = [(RIM_COLOUR, rim), (GUIDE_COLOUR, dashes), (ARROW_COLOUR, arrow), (START_COLOUR, start),
              (RIM_COLOUR, label)]
    return cv, cv.compose(layers)


def render_fill(strokes, ppu):
    pad = FILL_WIDTH / 2
    xs = [p[0] for s in strokes for p in s]
    ys = [p[1] for s in strokes for p in s]
    cv = Canvas(min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad, ppu)
    body = cv.mask()
    d = ImageDraw.Draw(body)
    for s in strokes:
        if is_dot(s):
            c = ((s[0][0] + s[1][0]) / 2, (s[0][1] + s[1][1]) / 2)
            cv.disc(d, c, FILL_WIDTH / 2)
        else:
            cv.polyline(d, smooth_for_drawing(s), FILL_WIDTH)
    return cv, cv.compose([((255, 255, 255), body)])


# ---------------------------------------------------------------- extras

def render_hand(ppu):
    font = ImageFont.truetype(EMOJI_FONT, 109)
    raw = Image.new("RGBA", (220, 220), (0, 0, 0, 0))
    ImageDraw.Draw(raw).text((40, 40), HAND_TEXT, font=font, embedded_color=True)
    # Pillow hands back the colour bitmap with premultiplied colours (edge pixels
    # such as (64, 51, 10, 64)); read it as such, or every edge gets a dark fringe.
    raw = Image.frombytes("RGBa", raw.size, raw.tobytes())
    raw = raw.crop(raw.getbbox())
    # The face's bitmaps are small; enlarge before turning so the edges stay clean.
    raw = raw.resize((raw.size[0] * 2, raw.size[1] * 2), Image.Resampling.LANCZOS)
    # Tilt the finger a little to the left, as a right hand held below the stroke points.
    raw = raw.rotate(18, resample=Image.Resampling.BICUBIC, expand=True).convert("RGBA")
    alpha = raw.getchannel("A")
    w, h = raw.size
    # Fingertip: the middle of the topmost solid run of pixels.
    tip = None
    for y in range(h):
        xs = [x for x in range(w) if alpha.getpixel((x, y)) > 128]
        if xs:
            tip = ((xs[0] + xs[-1]) / 2.0, y + 6.0)
            break
    # Pad so that the fingertip sits at the centre: the picture's pivot is the fingertip.
    half_w = int(math.ceil(max(tip[0], w - tip[0]))) + 1
    half_h = int(math.ceil(max(tip[1], h - tip[1]))) + 1
    # Clear pixels carry the hand's colour, so filtering at run time leaves no dark edge.
    out = Image.new("RGBA", (2 * half_w, 2 * half_h), (250, 190, 40, 0))
    out.alpha_composite(raw, (int(round(half_w - tip[0])), int(round(half_h - tip[1]))))
    unit = HAND_HEIGHT / h  # world units per picture pixel
    rel = save_png(out, "tracing/pictures/hand.png")
    return {"png": rel, "cx": 0.0, "cy": 0.0, "w": round(out.size[0] * unit, 4), "h": round(out.size[1] * unit, 4),
            "pivot": "fingertip at the centre"}


def render_disc(rel, diameter, ppu, fill_alpha, rim_alpha=None, rim=0.0):
    """A white disc; with a rim, the rim is more opaque than the inside."""
    r = diameter / 2
    cv = Canvas(-r, -r, r, r, ppu)
    full, inner = cv.mask(), cv.mask()
    cv.disc(ImageDraw.Draw(full), (0, 0), r)
    cv.disc(ImageDraw.Draw(inner), (0, 0), r - rim)
    if rim_alpha is None:
        alpha = full.point(lambda v: v * fill_alpha // 255)
    else:
        outer = full.point(lambda v: v * rim_alpha // 255)
        cut = inner.point(lambda v: v * (rim_alpha - fill_alpha) // 255)
        alpha = ImageChops.subtract(outer, cut)
    img = cv.compose([((255, 255, 255), alpha)])
    save_png(img, rel)
    rect = cv.rect()
    rect["png"] = rel
    return rect


def render_ruled_lines(ppu):
    """The four lines of a school notebook for the small letters: ascender and descender lines
    thin, the x-height line dashed, the baseline the strongest, in the red of a ruled page."""
    lines = check_strokes.SMALL_LINES
    half_w = RULED_HALF_WIDTH
    cv = Canvas(-half_w, lines["descender"] - 0.05, half_w, lines["ascender"] + 0.05, ppu)
    thin, base, dash = cv.mask(), cv.mask(), cv.mask()
    for key in ("ascender", "descender"):
        y = lines[key]
        cv.polyline(ImageDraw.Draw(thin), [(-half_w, y), (half_w, y)], 0.035)
    cv.polyline(ImageDraw.Draw(base), [(-half_w, lines["baseline"]), (half_w, lines["baseline"])], 0.05)
    y = lines["x-height"]
    x = -half_w
    dd = ImageDraw.Draw(dash)
    while x < half_w:
        cv.polyline(dd, [(x, y), (min(half_w, x + 0.22), y)], 0.035)
        x += 0.38
    img = cv.compose([(RULE_COLOUR, thin), (RULE_COLOUR, dash), (BASELINE_COLOUR, base)])
    rect = cv.rect()
    rect["png"] = save_png(img, "tracing/pictures/ruled_lines.png")
    return rect


# ---------------------------------------------------------------- main

def main(argv):
    path = argv[0] if argv else os.path.join(CONTENT, "tracing", "strokes.json")
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    ppu = doc["pixelsPerUnit"]
    if os.path.isdir(OUT_DIR):
        shutil.rmtree(OUT_DIR)
    manifest = {"version": 1, "pixelsPerUnit": ppu}
    manifest["hand"] = render_hand(ppu)
    manifest["maskStamp"] = render_disc("tracing/pictures/mask_stamp.png", STAMP_DIAMETER, ppu, 255)
    manifest["ruledLines"] = render_ruled_lines(ppu)
    manifest["pointer"] = render_disc("tracing/pictures/pointer.png", POINTER_DIAMETER, ppu, 70, rim_alpha=150,
                                      rim=0.05)
    shared = {}  # (size, point count) -> [(relative points, rel path)]
    written = reused = 0
    items_out = {}
    for group, entries in doc["items"].items():
        items_out[group] = []
        for index, e in enumerate(entries):
            name = e["name"]
            # Hindi names are not file names that travel well (zips, addresses): their place is.
            stem = name if name.isascii() else hindi_items.file_stem(index)
            cv, img = render_fill(e["strokes"], ppu)
            fill = cv.rect()
            fill["png"] = save_png(img, f"tracing/pictures/{group}/{stem}_fill.png")
            guides = []
            markers = place_markers(e["strokes"])
            for n, (stroke, (marker, arrow_start)) in enumerate(zip(e["strokes"], markers), 1):
                cv = Canvas(*guide_extent(stroke, marker), ppu)
                rel_pts = [(p[0] - cv.px0 / ppu, p[1] - cv.py0 / ppu) for p in list(stroke) + [marker]]
                key = (cv.w, cv.h, len(stroke), n, None if arrow_start is None else round(arrow_start, 3))
                found = None
                for other_pts, other_rel in shared.get(key, []):
                    if all(abs(a[0] - b[0]) < 0.002 and abs(a[1] - b[1]) < 0.002 for a, b in zip(rel_pts, other_pts)):
                        found = other_rel
                        break
                if found is None:
                    cv, img = render_guide(stroke, ppu, n, marker, arrow_start)
                    found = save_png(img, f"tracing/pictures/{group}/{stem}_guide_{n}.png")
                    shared.setdefault(key, []).append((rel_pts, found))
                    written += 1
                else:
                    reused += 1
                rect = cv.rect()
                rect["png"] = found
                guides.append(rect)
            items_out[group].append({"name": name, "fill": fill, "guides": guides})
    manifest["items"] = items_out
    with open(MANIFEST, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")
    total = sum(os.path.getsize(os.path.join(dp, fn)) for dp, _, fns in os.walk(OUT_DIR) for fn in fns)
    print(f"render_pictures: {written} guide sprites written, {reused} shared; "
          f"pictures {total / 1e6:.2f} MB in {OUT_DIR}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
