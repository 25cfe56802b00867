"""Pictures for the big activity and class buttons (256x256, colourful).

Each sits on its own bright rounded tile so it reads on any background; the
app may still put it on a tinted button. Letters are drawn with Andika and
Noto Sans Devanagari (shaped by raqm), objects with Noto emoji (at most 1.5x)
or plain shapes."""
import math
import os

from PIL import Image, ImageDraw

import artlib as L

SIZE = 256


def tile(top, bottom, rim="#FFFFFF"):
    """Bright rounded tile with a lighter top, a white rim and a soft shadow."""
    b = L.Big(SIZE, SIZE)
    b.rrect([6, 4, SIZE - 6, SIZE - 10], 52, fill=rim)
    img = b.result()
    body = L.vgradient(SIZE, SIZE, top, bottom)
    inner = Image.new("L", (SIZE, SIZE), 0)
    inner.paste(L.rounded_mask(SIZE - 24, SIZE - 26, 44, 0), (12, 10))
    body.putalpha(inner)
    img.alpha_composite(body)
    sheen = L.Big(SIZE, SIZE)
    sheen.ellipse([-30, -170, SIZE + 30, 92], fill=(255, 255, 255, 56))
    sh = sheen.result()
    sh.putalpha(Image.composite(sh.getchannel("A"), Image.new("L", sh.size, 0), inner))
    img.alpha_composite(sh)
    return L.with_shadow(img, blur=4, offset=(0, 4), opacity=0.25)


def pad(im, p):
    out = Image.new("RGBA", (im.width + 2 * p, im.height + 2 * p), (0, 0, 0, 0))
    out.alpha_composite(im, (p, p))
    return out


def soft(im, blur=4, opacity=0.25):
    return L.with_shadow(pad(im, 10), blur=blur, offset=(0, 4), opacity=opacity)


def word(img, text, colors, path, box, cy, lang=None, darks=None, gap=-4, cx=SIZE / 2):
    """Letters side by side on one baseline, each in its own colour, all at
    the size that fits the whole word into box."""
    size = L.fit_text_size(text, path, box[0], box[1], lang, stroke_ratio=0.06)
    glyphs = []
    for i, ch in enumerate(text):
        c = colors[i % len(colors)]
        d = darks[i % len(darks)] if darks else L.mix(c, "#000000", 0.3)
        glyphs.append(_sized(ch, path, size, c, d, lang))
    total = sum(g.width for g in glyphs) + gap * (len(glyphs) - 1)
    x = cx - total / 2
    # vertical centre from the union of the inks (the images share a line box)
    top = min(g.getbbox()[1] for g in glyphs)
    bottom = max(g.getbbox()[3] for g in glyphs)
    y0 = cy - (top + bottom) / 2
    for g in glyphs:
        img.alpha_composite(soft(g, 3, 0.2), (int(round(x)) - 10, int(round(y0)) - 10))
        x += g.width + gap


def _sized(ch, path, size, fill, dark, lang):
    """One outlined glyph at a given font size, keeping the full line box height
    so that the letters of a word share a baseline."""
    stroke = max(2, int(round(size * 0.06)))
    depth = max(3, size // 28)
    f = L.font(path, size)
    kw = {"language": lang} if lang else {}
    asc, desc = f.getmetrics()
    l, t, r, b = f.getbbox(ch, stroke_width=stroke, **kw)
    w = r - l + 2 * stroke + 8
    im = Image.new("RGBA", (w, asc + desc + 2 * stroke + depth + 8), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    o = (stroke + 4 - l, stroke + 4)
    d.text((o[0], o[1] + depth), ch, font=f, fill=L.rgba(dark), stroke_width=stroke, stroke_fill=L.rgba(dark), **kw)
    d.text(o, ch, font=f, fill=L.rgba(fill), stroke_width=stroke, stroke_fill=L.rgba("#FFFFFF"), **kw)
    d.text(o, ch, font=f, fill=L.rgba(fill), **kw)
    # keep the full line height so letters of one word share a baseline
    bb = im.getbbox()
    return im.crop((bb[0], 0, bb[2], im.height)) if bb else im


def emoji_at(img, ch, cx, cy, box, rot=0):
    e = L.emoji_fit(ch, box, box)
    if rot:
        e = e.rotate(rot, resample=Image.BICUBIC, expand=True)
    L.paste_center(img, soft(e, 4, 0.28), cx, cy)


# --- the pictures ------------------------------------------------------------------
def act_tracing():
    img = tile("#FFB86B", "#FF8A3D")
    word(img, "Aa", ["#3D8BFF", "#34C759"], L.ANDIKA_BOLD, (160, 124), 104,
         darks=["#1D5BB5", "#1F8A3E"], gap=2, cx=116)
    emoji_at(img, "✏️", 182, 178, 96)
    return img


def act_english_quiz():
    img = tile("#7CC8FF", "#3D8BFF")
    word(img, "ABC", ["#FF5A5F", "#FFC83D", "#34C759"], L.ANDIKA_BOLD, (206, 150), 126,
         darks=["#B8323A", "#B07F00", "#1F8A3E"])
    return img


def act_hindi_quiz():
    img = tile("#FF9FC8", "#F0538E")
    word(img, "अआ", ["#8B5CF6", "#FFC83D"], L.DEVA_BOLD, (200, 150), 124, lang="hi",
         darks=["#5B3FD6", "#B07F00"], gap=-12)
    return img


def act_number_quiz():
    img = tile("#8EE59B", "#2FBF71")
    word(img, "123", ["#FF5A5F", "#3D8BFF", "#FFC83D"], L.ANDIKA_BOLD, (200, 150), 126,
         darks=["#B8323A", "#1D5BB5", "#B07F00"])
    return img


def beamed_notes(b, x0, y0, s, color, dark):
    """Two eighth notes joined by a beam (like the music sign), at scale s."""
    heads = [(x0, y0 + 70 * s), (x0 + 70 * s, y0 + 58 * s)]
    for off, col in ((4 * s, dark), (0, color)):
        for hx, hy in heads:
            b.ellipse([hx - 20 * s, hy - 14 * s + off, hx + 20 * s, hy + 14 * s + off], fill=col)
        for hx, hy in heads:
            b.line([(hx + 16 * s, hy + off), (hx + 16 * s, hy - 62 * s + off)], col, 9 * s, round_caps=False)
        hx1, hy1 = heads[0]
        hx2, hy2 = heads[1]
        L.rounded_poly(b, [(hx1 + 11 * s, hy1 - 64 * s + off), (hx2 + 21 * s, hy2 - 76 * s + off),
                           (hx2 + 21 * s, hy2 - 56 * s + off), (hx1 + 11 * s, hy1 - 44 * s + off)], 3 * s, col)


def act_rhymes():
    img = tile("#C8A6FF", "#8B5CF6")
    b = L.Big(SIZE, SIZE)
    beamed_notes(b, 62, 62, 1.25, "#FFFFFF", "#5B3FD6")
    beamed_notes(b, 150, 150, 0.6, "#FFD23F", "#B07F00")
    # a few sparkles around the tune
    for x, y, r in ((52, 60, 10), (206, 72, 8), (60, 196, 7)):
        L.rounded_star(b, x, y, r * 1.6, r * 0.7, "#FFE066", soften=2)
    img.alpha_composite(L.with_shadow(b.result(), blur=3, offset=(0, 3), opacity=0.2))
    return img


def act_memory(card_dir):
    img = tile("#FFE27A", "#FFB703")
    back = Image.open(os.path.join(card_dir, "card_back.png")).convert("RGBA").resize((124, 124), Image.LANCZOS)
    face = Image.open(os.path.join(card_dir, "Animals", "cat.png")).convert("RGBA").resize((124, 124), Image.LANCZOS)
    L.paste_center(img, soft(back.rotate(12, resample=Image.BICUBIC, expand=True), 4, 0.3), 92, 124)
    L.paste_center(img, soft(face.rotate(-10, resample=Image.BICUBIC, expand=True), 4, 0.3), 164, 132)
    return img


def act_puzzle():
    img = tile("#7EE0D6", "#14B8A6")
    emoji_at(img, "🧩", 128, 124, 190)
    return img


def gem(b, kind, cx, cy, r, color, dark):
    if kind == 0:
        b.circle(cx, cy + 3, r, fill=dark)
        b.circle(cx, cy, r, fill=color)
    elif kind == 1:
        pts = [(cx, cy - r * 1.1), (cx + r * 1.05, cy), (cx, cy + r * 1.1), (cx - r * 1.05, cy)]
        L.rounded_poly(b, [(x, y + 3) for x, y in pts], 4, dark)
        L.rounded_poly(b, pts, 4, color)
    elif kind == 2:
        b.rrect([cx - r * 0.92, cy - r * 0.92 + 3, cx + r * 0.92, cy + r * 0.92 + 3], r * 0.35, fill=dark)
        b.rrect([cx - r * 0.92, cy - r * 0.92, cx + r * 0.92, cy + r * 0.92], r * 0.35, fill=color)
    elif kind == 3:
        L.rounded_star(b, cx, cy + 3, r * 1.15, r * 0.58, dark, soften=3)
        L.rounded_star(b, cx, cy, r * 1.15, r * 0.58, color, soften=3)
    else:
        pts = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
        L.rounded_poly(b, [(x, y + 3) for x, y in pts], 4, dark)
        L.rounded_poly(b, pts, 4, color)
    b.circle(cx - r * 0.35, cy - r * 0.38, r * 0.22, fill=(255, 255, 255, 200))


def act_match_three():
    img = tile("#9AD0FF", "#5468FF")
    b = L.Big(SIZE, SIZE)
    b.rrect([34, 34, 222, 216], 26, fill=(255, 255, 255, 70))
    kinds = [(0, "#FF5A5F", "#B8323A"), (1, "#3D8BFF", "#1D5BB5"), (2, "#34C759", "#1F8A3E"),
             (3, "#FFC83D", "#B07F00"), (4, "#B26BFF", "#7434C2")]
    grid = [[1, 2, 4], [0, 0, 0], [3, 1, 2]]   # the middle row is a match of three
    for row in range(3):
        for col in range(3):
            k, c, d = kinds[grid[row][col]]
            gem(b, k, 68 + col * 60, 72 + row * 58, 22, c, d)
    img.alpha_composite(b.result())
    # highlight the matching row
    h = L.Big(SIZE, SIZE)
    h.rrect([40, 102, 216, 158], 24, outline="#FFFFFF", width=5)
    img.alpha_composite(h.result())
    return img


def act_pair_matching():
    img = tile("#FFB3A7", "#FF6F61")
    b = L.Big(SIZE, SIZE)
    # a curved thick line from the left dot to the right dot
    pts = []
    for i in range(41):
        t = i / 40
        x = 62 + (194 - 62) * t
        y = 86 + (170 - 86) * t - 38 * math.sin(math.pi * t)
        pts.append((x, y))
    b.line(pts, "#FFFFFF", 16)
    b.line(pts, "#FFD23F", 8)
    for (x, y, c, d) in ((62, 86, "#3D8BFF", "#1D5BB5"), (194, 170, "#34C759", "#1F8A3E")):
        b.circle(x, y + 4, 30, fill=d)
        b.circle(x, y, 30, fill="#FFFFFF")
        b.circle(x, y, 22, fill=c)
        b.circle(x - 7, y - 8, 6, fill=(255, 255, 255, 190))
    # two faint unlinked dots to say "pick the partner"
    for (x, y) in ((62, 176), (194, 80)):
        b.circle(x, y, 18, fill=(255, 255, 255, 120))
    img.alpha_composite(b.result())
    return img


def act_ar():
    img = tile("#7AD8FF", "#0EA5E9")
    b = L.Big(SIZE, SIZE)
    # AR corner brackets around an isometric cube
    for (x, y, dx, dy) in ((40, 40, 1, 1), (216, 40, -1, 1), (40, 216, 1, -1), (216, 216, -1, -1)):
        b.line([(x, y + dy * 34), (x, y), (x + dx * 34, y)], "#FFFFFF", 10)
    cx, cy, s = 128, 132, 62
    top = [(cx, cy - s), (cx + s * 0.87, cy - s / 2), (cx, cy), (cx - s * 0.87, cy - s / 2)]
    left = [(cx - s * 0.87, cy - s / 2), (cx, cy), (cx, cy + s), (cx - s * 0.87, cy + s / 2)]
    right = [(cx, cy), (cx + s * 0.87, cy - s / 2), (cx + s * 0.87, cy + s / 2), (cx, cy + s)]
    L.rounded_poly(b, top, 4, "#FFD23F")
    L.rounded_poly(b, left, 4, "#FF6B8B")
    L.rounded_poly(b, right, 4, "#8B5CF6")
    img.alpha_composite(b.result())
    return img


def class_picture(top, bottom, main, extra):
    img = tile(top, bottom)
    emoji_at(img, main, 120, 120, 170)
    emoji_at(img, extra, 186, 182, 84, rot=-8)
    return img


def class_nursery():
    return class_picture("#FFB3D1", "#FF6FA5", "🧸", "🧩")


def class_lkg():
    return class_picture("#B8F0A0", "#4CC46A", "🖍️", "🎨")


def class_ukg():
    return class_picture("#A9C8FF", "#4F7BFF", "🎒", "📚")


def pictures(card_dir):
    return {
        "act_tracing": act_tracing(),
        "act_english_quiz": act_english_quiz(),
        "act_hindi_quiz": act_hindi_quiz(),
        "act_number_quiz": act_number_quiz(),
        "act_rhymes": act_rhymes(),
        "act_memory": act_memory(card_dir),
        "act_puzzle": act_puzzle(),
        "act_match_three": act_match_three(),
        "act_pair_matching": act_pair_matching(),
        "act_ar": act_ar(),
        "class_nursery": class_nursery(),
        "class_lkg": class_lkg(),
        "class_ukg": class_ukg(),
    }
