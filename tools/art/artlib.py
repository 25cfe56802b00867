"""Drawing helpers shared by the picture generators.

Shapes are drawn on a canvas SS times larger than the target and scaled down
with Lanczos, which gives clean anti-aliased edges that Pillow's primitives do
not have on their own. Text and emoji are drawn at their final size (Pillow
anti-aliases glyphs itself; scaling them twice would only soften them).
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont, features

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(REPO, "content")

SS = 4

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_SIZE = 109          # the only size the bitmap strike accepts; gives 136x128
ANDIKA_BOLD = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"
ANDIKA_REGULAR = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf"
DEVA_BOLD = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"
DEVA_REGULAR = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"

# Bright colours for glyphs and art, each with a soft pastel of the same family
# for the tile behind it and a darker shade for depth.
PALETTE = [
    # (name, bright, pastel, dark)
    ("red", "#EF4444", "#FFE1E1", "#B91C1C"),
    ("orange", "#F97316", "#FFE8D2", "#C2410C"),
    ("yellow", "#F5B400", "#FFF4C7", "#B07F00"),
    ("green", "#22A34A", "#DDF6DF", "#15703A"),
    ("teal", "#0EA5A0", "#D3F4F1", "#0B7470"),
    ("blue", "#2F80ED", "#DCEBFF", "#1D5BB5"),
    ("purple", "#8B5CF6", "#ECE3FF", "#6236C9"),
    ("pink", "#EC4899", "#FFE0F0", "#B8236C"),
]
PASTELS = ["#FFE1E1", "#FFE8D2", "#FFF4C7", "#DDF6DF", "#D3F4F1", "#DCEBFF", "#ECE3FF", "#FFE0F0"]
BRAND = "#5B6CF0"


def check_env():
    missing = [p for p in (EMOJI_FONT, ANDIKA_BOLD, ANDIKA_REGULAR, DEVA_BOLD, DEVA_REGULAR) if not os.path.exists(p)]
    if missing:
        sys.exit("missing fonts: %s (apt-get install fonts-noto-color-emoji fonts-sil-andika fonts-noto-core)"
                 % ", ".join(missing))
    if not features.check("raqm"):
        sys.exit("Pillow has no raqm: run the tools with Debian's /usr/bin/python3 (python3-pil)")


def rgba(c, a=255):
    if isinstance(c, tuple):
        return c if len(c) == 4 else c + (a,)
    c = c.lstrip("#")
    return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16), a)


def mix(c1, c2, t):
    a, b = rgba(c1), rgba(c2)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


# --- canvases ---------------------------------------------------------------
class Big:
    """A supersampled canvas: draw in target pixel units, get a clean image.

    Drawing writes pixels as given (no blending), which makes cut-outs easy:
    draw with (0, 0, 0, 0) to punch a hole. Blend by compositing layers.
    """

    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), rgba(bg) if bg else (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def s(self, v):
        return v * self.ss

    def box(self, b):
        return [v * self.ss for v in b]

    def rrect(self, b, r, fill=None, outline=None, width=0):
        self.d.rounded_rectangle(self.box(b), r * self.ss, fill=rgba(fill) if fill else None,
                                 outline=rgba(outline) if outline else None, width=int(width * self.ss))

    def ellipse(self, b, fill=None, outline=None, width=0):
        self.d.ellipse(self.box(b), fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None, width=int(width * self.ss))

    def circle(self, cx, cy, r, **kw):
        self.ellipse([cx - r, cy - r, cx + r, cy + r], **kw)

    def poly(self, pts, fill=None, outline=None, width=0):
        self.d.polygon([(x * self.ss, y * self.ss) for x, y in pts], fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None, width=int(width * self.ss))

    def line(self, pts, fill, width, round_caps=True):
        p = [(x * self.ss, y * self.ss) for x, y in pts]
        self.d.line(p, fill=rgba(fill), width=int(width * self.ss), joint="curve")
        if round_caps:
            r = width * self.ss / 2
            for x, y in (p[0], p[-1]):
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=rgba(fill))

    def arc(self, b, start, end, fill, width):
        self.d.arc(self.box(b), start, end, fill=rgba(fill), width=int(width * self.ss))

    def pieslice(self, b, start, end, fill):
        self.d.pieslice(self.box(b), start, end, fill=rgba(fill))

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def blend_circle(img, cx, cy, r, color):
    """Composite one anti-aliased circle onto img (so overlaps blend)."""
    d = int(math.ceil(r * 2)) + 4
    b = Big(d, d)
    b.circle(d / 2, d / 2, r, fill=color)
    img.alpha_composite(b.result(), (int(round(cx - d / 2)), int(round(cy - d / 2))))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(big, cx, cy, r_out, r_in, fill, n=5, rot=-90, soften=0.0):
    """A star with softly rounded tips (drawn as a polygon plus a blur-free
    dilation trick: a thick outline in the same colour rounds the corners)."""
    pts = star_points(cx, cy, r_out - soften, r_in - soften * 0.4, n, rot)
    big.poly(pts, fill=fill)
    if soften > 0:
        big.line(pts + [pts[0]], fill, soften * 2, round_caps=False)
        for x, y in pts:
            big.circle(x, y, soften, fill=fill)


def rounded_poly(big, pts, r, fill):
    """A convex polygon with corners rounded by radius r (the polygon pulled in
    towards its centre, then grown back by a disc of radius r)."""
    cx = sum(x for x, _ in pts) / len(pts)
    cy = sum(y for _, y in pts) / len(pts)
    inner = []
    for x, y in pts:
        d = math.hypot(x - cx, y - cy) or 1.0
        k = max(0.0, 1 - 1.6 * r / d)
        inner.append((cx + (x - cx) * k, cy + (y - cy) * k))
    big.poly(inner, fill=fill)
    big.line(inner + [inner[0]], fill, r * 2, round_caps=False)
    for x, y in inner:
        big.circle(x, y, r, fill=fill)


def shadow_of(img, blur=6, offset=(0, 4), opacity=0.35, color=(30, 30, 60)):
    """Soft drop shadow of an image's alpha, same size, to put under it."""
    a = img.getchannel("A").point(lambda v: int(v * opacity))
    sh = Image.new("RGBA", img.size, color + (0,))
    sh.putalpha(a)
    sh = sh.filter(ImageFilter.GaussianBlur(blur))
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.alpha_composite(sh, (max(0, offset[0]), max(0, offset[1])))
    return out


def with_shadow(img, blur=6, offset=(0, 4), opacity=0.35, color=(30, 30, 60)):
    out = shadow_of(img, blur, offset, opacity, color)
    out.alpha_composite(img)
    return out


def vgradient(w, h, top, bottom):
    """Vertical gradient. Each row is one colour, so PNG compresses it to almost nothing."""
    t, b = rgba(top), rgba(bottom)
    col = Image.new("RGBA", (1, h))
    for y in range(h):
        col.putpixel((0, y), mix(t, b, y / max(1, h - 1)))
    return col.resize((w, h), Image.NEAREST)


def rounded_mask(w, h, r, inset=0):
    big = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(big).rounded_rectangle([inset * SS, inset * SS, (w - inset) * SS - 1, (h - inset) * SS - 1],
                                          r * SS, fill=255)
    return big.resize((w, h), Image.LANCZOS)


# --- glyphs -------------------------------------------------------------------
_font_cache = {}


def font(path, size):
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.RAQM)
    return _font_cache[key]


def _emoji_raw(ch):
    f = font(EMOJI_FONT, EMOJI_SIZE)
    im = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((8, 8), ch, font=f, embedded_color=True)
    return im


_NOTDEF = None


def emoji(ch, scale=1.0):
    """One Noto emoji, cropped to its ink, scaled by `scale` (kept <= 1.5 so the
    136x128 bitmap does not turn soft)."""
    global _NOTDEF
    if _NOTDEF is None:
        _NOTDEF = _emoji_raw("\U0010FFFD").tobytes()   # a code point no font has
    im = _emoji_raw(ch)
    if im.tobytes() == _NOTDEF:
        raise SystemExit("emoji %r is not in %s" % (ch, EMOJI_FONT))
    bb = im.getbbox()
    if bb is None:
        raise SystemExit("emoji %r rendered empty" % ch)
    im = im.crop(bb)
    if scale != 1.0:
        if scale > 1.5:
            raise ValueError("emoji scale %.2f would blur the bitmap" % scale)
        im = im.resize((round(im.width * scale), round(im.height * scale)), Image.LANCZOS)
    return im


def emoji_fit(ch, box_w, box_h, max_scale=1.5):
    base = emoji(ch)
    s = min(max_scale, box_w / base.width, box_h / base.height)
    return emoji(ch, s) if abs(s - 1.0) > 1e-3 else base


def text_ink(text, path, size, fill, stroke=0, stroke_fill=None, lang=None):
    """Text drawn on its own transparent image and cropped to the ink."""
    f = font(path, size)
    kw = {}
    if lang:
        kw["language"] = lang
    l, t, r, b = f.getbbox(text, stroke_width=stroke, **kw)
    pad = 8 + stroke
    im = Image.new("RGBA", (r - l + 2 * pad, b - t + 2 * pad), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((pad - l, pad - t), text, font=f, fill=rgba(fill), stroke_width=stroke,
                            stroke_fill=rgba(stroke_fill) if stroke_fill else None, **kw)
    bb = im.getbbox()
    return im.crop(bb) if bb else im


def fit_text_size(text, path, box_w, box_h, lang=None, start=400, stroke_ratio=0.0):
    size = start
    while size > 8:
        stroke = int(round(size * stroke_ratio))
        im = text_ink(text, path, size, "#000000", stroke, "#000000", lang)
        if im.width <= box_w and im.height <= box_h:
            return size
        size -= max(1, size // 40)
    return size


def bubbly_text(text, path, box_w, box_h, fill, dark, outline="#FFFFFF", lang=None, depth=None):
    """Big friendly glyphs: white outline, a darker 'depth' copy underneath.
    All layers are drawn from one origin on one canvas so they line up exactly."""
    ratio = 0.06
    size = fit_text_size(text, path, box_w, box_h - (depth or 0), lang, stroke_ratio=ratio)
    stroke = max(2, int(round(size * ratio)))
    depth = depth if depth is not None else max(3, size // 28)
    f = font(path, size)
    kw = {"language": lang} if lang else {}
    l, t, r, b = f.getbbox(text, stroke_width=stroke, **kw)
    pad = 8 + stroke
    im = Image.new("RGBA", (r - l + 2 * pad, b - t + 2 * pad + depth), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    o = (pad - l, pad - t)
    d.text((o[0], o[1] + depth), text, font=f, fill=rgba(dark), stroke_width=stroke, stroke_fill=rgba(dark), **kw)
    d.text(o, text, font=f, fill=rgba(fill), stroke_width=stroke, stroke_fill=rgba(outline), **kw)
    # the coloured face again without stroke: a stroke is centred on the
    # outline and would otherwise eat half its width out of the glyph
    d.text(o, text, font=f, fill=rgba(fill), **kw)
    bb = im.getbbox()
    return im.crop(bb) if bb else im


def paste_center(dst, src, cx, cy):
    dst.alpha_composite(src, (int(round(cx - src.width / 2)), int(round(cy - src.height / 2))))


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # No metadata: Pillow then writes the same bytes for the same pixels.
    img.save(path, "PNG", optimize=True)


def contact_sheet(paths, cols, cell, out, bg="#F3F4F6", label=True):
    rows = (len(paths) + cols - 1) // cols
    pad = 24 if label else 0
    sheet = Image.new("RGBA", (cols * cell, rows * (cell + pad)), rgba(bg))
    d = ImageDraw.Draw(sheet)
    f = font(ANDIKA_REGULAR, 16)
    for i, p in enumerate(paths):
        im = Image.open(p).convert("RGBA")
        im.thumbnail((cell - 8, cell - 8), Image.LANCZOS)
        x, y = (i % cols) * cell, (i // cols) * (cell + pad)
        sheet.alpha_composite(im, (x + (cell - im.width) // 2, y + (cell - im.height) // 2))
        if label:
            d.text((x + cell // 2, y + cell + pad // 2), os.path.basename(p), font=f, fill=(40, 40, 40, 255),
                   anchor="mm")
    sheet.convert("RGB").save(out)
