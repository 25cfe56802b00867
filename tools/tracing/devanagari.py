"""Strokes of the Hindi trace items, authored from a Devanagari font.

Items (group "hindi", in this order): the 13 vowels, the 33 consonants क to ह, the conjuncts
क्ष त्र ज्ञ, then the numerals ० to ९. Each is drawn with Lohit Devanagari (Debian's
fonts-lohit-deva, copied to content/fonts/) at a size shared by all items, and its strokes are
made from the glyph:

1. The headline (शिरोरेखा) is found as the band of rows near the top that ink crosses for most of
   the letter's width; it becomes one stroke, left to right, and is taken out of the picture.
2. What is left is thinned to its centre line (Zhang-Suen), cut into pieces at its forks, short
   spurs of the thinning dropped, and pieces joined again where one runs straight on into another.
   Tiny separate marks (the dot of अं, the two dots of अः) become dots.
3. The pieces are ordered as Indian primary-school workbooks teach: the body from left to right
   (each piece from its upper or left end), a standing line (खड़ी पाई) top to bottom after the
   part it stands beside, the headline last. CORRECTIONS then fixes by hand the letters where the
   centre line is not how a hand writes them (docs/tracing.md gives the order and its source).

Everything is deterministic: the same font gives the same strokes. Coordinates are world units,
y up, each item centred on the origin like the capitals.
"""

from __future__ import annotations

import math
import os

import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = os.path.normpath(os.path.join(HERE, "..", "..", "content", "fonts", "Lohit-Devanagari.ttf"))

from hindi_items import LETTERS, NAMES, NUMERALS  # noqa: F401,E402  (the items, in order)

RENDER_PX = 360          # font size of the working picture
PAD = 40                 # picture margin, pixels
MAX_W, MAX_H = 4.6, 5.0  # every item fits this box (world units); one scale for all of them
SPUR = 0.45              # a loose end shorter than this many stroke widths is thinning noise
STRAIGHT_ON = 140.0      # degrees between two pieces at a fork that make one line
DOT_AREA = 0.12          # a separate mark under this share of the glyph's ink is a dot
DOT_HALF = 0.06
MIN_PIECE = 0.65         # world units: a shorter piece would pass for a dot; its neighbours cover it


def font(size=RENDER_PX):
    try:
        return ImageFont.truetype(FONT, size, layout_engine=ImageFont.Layout.RAQM)
    except (OSError, KeyError, AttributeError):
        return ImageFont.truetype(FONT, size)


def ink(name: str, size=RENDER_PX):
    """The shaped glyph as a boolean picture (row 0 at the top) and its ink box."""
    f = font(size)
    x0, y0, x1, y1 = f.getbbox(name)
    w, h = x1 - x0 + 2 * PAD, y1 - y0 + 2 * PAD
    img = Image.new("L", (w, h), 0)
    ImageDraw.Draw(img).text((PAD - x0, PAD - y0), name, font=f, fill=255)
    a = np.array(img) >= 128
    return a


def _box(a):
    rows = np.where(a.any(axis=1))[0]
    cols = np.where(a.any(axis=0))[0]
    return cols[0], rows[0], cols[-1] + 1, rows[-1] + 1


def stroke_width(a) -> float:
    """Typical thickness of the glyph's lines, pixels (ink area over centre-line length)."""
    sk = thin(a)
    return float(a.sum()) / max(1.0, float(sk.sum()))


# ------------------------------------------------------------------------------ centre line

def thin(a):
    img = np.pad(a.astype(np.uint8), 1)
    while True:
        changed = False
        for step in (0, 1):
            P = np.pad(img, 1)
            p2, p3, p4 = P[:-2, 1:-1], P[:-2, 2:], P[1:-1, 2:]
            p5, p6, p7 = P[2:, 2:], P[2:, 1:-1], P[2:, :-2]
            p8, p9 = P[1:-1, :-2], P[:-2, :-2]
            ring = [p2, p3, p4, p5, p6, p7, p8, p9, p2]
            B = p2 + p3 + p4 + p5 + p6 + p7 + p8 + p9
            A = sum(((ring[i] == 0) & (ring[i + 1] == 1)).astype(np.uint8) for i in range(8))
            if step == 0:
                c = ((p2 * p4 * p6) == 0) & ((p4 * p6 * p8) == 0)
            else:
                c = ((p2 * p4 * p8) == 0) & ((p2 * p6 * p8) == 0)
            m = (img == 1) & (B >= 2) & (B <= 6) & (A == 1) & c
            if m.any():
                img[m] = 0
                changed = True
        if not changed:
            break
    return img[1:-1, 1:-1].astype(bool)


OFFS = [(-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1)]


def _neighbours(sk, p):
    r, c = p
    out = []
    for dr, dc in OFFS:
        q = (r + dr, c + dc)
        if 0 <= q[0] < sk.shape[0] and 0 <= q[1] < sk.shape[1] and sk[q]:
            out.append(q)
    return out


def _crossings(sk, p):
    r, c = p
    ring = []
    for dr, dc in OFFS:
        q = (r + dr, c + dc)
        ring.append(bool(0 <= q[0] < sk.shape[0] and 0 <= q[1] < sk.shape[1] and sk[q]))
    return sum(1 for i in range(8) if not ring[i] and ring[(i + 1) % 8])


def pieces(sk):
    """The centre line cut at its ends and forks: a list of pixel paths [(row, col), ...]."""
    pts = list(zip(*np.nonzero(sk)))
    node = {}
    for p in pts:
        n = len(_neighbours(sk, p))
        if n != 2 and (n <= 1 or _crossings(sk, p) >= 3 or n >= 4):
            node[p] = True
    # Pixels of one fork belong together.
    cluster = {}
    for p in node:
        if p in cluster:
            continue
        stack, cid = [p], len(set(cluster.values()))
        cluster[p] = cid
        while stack:
            q = stack.pop()
            for n in _neighbours(sk, q):
                if n in node and n not in cluster:
                    cluster[n] = cid
                    stack.append(n)
    seen = set()
    paths = []
    for p in sorted(node):
        for n in _neighbours(sk, p):
            if n in node or n in seen:
                continue
            path, prev, cur = [p, n], p, n
            seen.add(n)
            while cur not in node:
                nxt = [q for q in _neighbours(sk, cur) if q != prev and q not in seen and q not in path]
                if not nxt:
                    # the way on is a fork pixel next to us (or a dead end)
                    ends = [q for q in _neighbours(sk, cur) if q in node and q != path[0]]
                    ends = ends or [q for q in _neighbours(sk, cur) if q in node]
                    if ends:
                        path.append(ends[0])
                    break
                nodes_next = [q for q in nxt if q in node]
                straight = [q for q in nxt if abs(q[0] - cur[0]) + abs(q[1] - cur[1]) == 1]
                q = nodes_next[0] if nodes_next else (straight[0] if straight else nxt[0])
                if q not in node:
                    seen.add(q)
                path.append(q)
                prev, cur = cur, q
            paths.append(path)
    # Closed loops without a fork (the numeral zero).
    rest = [p for p in pts if p not in node and p not in seen]
    for p in sorted(rest):
        if p in seen:
            continue
        path, cur = [p], p
        seen.add(p)
        while True:
            nxt = [q for q in _neighbours(sk, cur) if q not in seen]
            if not nxt:
                break
            cur = nxt[0]
            seen.add(cur)
            path.append(cur)
        if len(path) > 2:
            path.append(path[0])
        paths.append(path)
    return paths, cluster


def _length(path):
    return sum(math.dist(path[i], path[i + 1]) for i in range(len(path) - 1))


def _direction(path, at_start=True, span=12):
    """Unit vector leaving the path's start (or end) into the path."""
    pts = path if at_start else path[::-1]
    a = np.array(pts[0], float)
    b = np.array(pts[min(len(pts) - 1, span)], float)
    d = b - a
    n = np.linalg.norm(d)
    return d / n if n else d


def simplify(paths, cluster, width):
    """Drops spurs and joins pieces that run straight on through a fork, until nothing changes."""
    paths = [p for p in paths if len(p) >= 2]

    def key(p):
        return cluster.get(p)

    # A very short piece between two forks is where a thick crossing thinned into two forks
    # close together: the two are one fork.
    changed = True
    while changed:
        changed = False
        for i, p in enumerate(paths):
            ka, kb = key(p[0]), key(p[-1])
            if ka is not None and kb is not None and ka != kb and _length(p) < 1.3 * width:
                for q, k in list(cluster.items()):
                    if k == kb:
                        cluster[q] = ka
                del paths[i]
                changed = True
                break

    changed = True
    while changed:
        changed = False
        ends = {}
        for i, p in enumerate(paths):
            for at in (0, -1):
                k = key(p[at])
                if k is not None:
                    ends.setdefault(k, []).append((i, at))
        # spurs: a piece with a free end, short, from a fork that has other pieces
        for i, p in enumerate(paths):
            ka, kb = key(p[0]), key(p[-1])
            free_a = ka is None or len(ends.get(ka, [])) == 1
            free_b = kb is None or len(ends.get(kb, [])) == 1
            if (free_a != free_b) and _length(p) < SPUR * width * 2.2:
                fork = kb if free_a else ka
                if len(ends.get(fork, [])) >= 3:
                    del paths[i]
                    changed = True
                    break
        if changed:
            continue
        # joins at forks
        for k, members in sorted(ends.items()):
            if len(members) < 2:
                continue
            best = None
            for x in range(len(members)):
                for y in range(x + 1, len(members)):
                    (i, ai), (j, aj) = members[x], members[y]
                    if i == j:
                        continue
                    da = _direction(paths[i], ai == 0)
                    db = _direction(paths[j], aj == 0)
                    ang = math.degrees(math.acos(max(-1.0, min(1.0, float(np.dot(da, db))))))
                    if ang >= STRAIGHT_ON or len(members) == 2:
                        if best is None or ang > best[0]:
                            best = (ang, i, ai, j, aj)
            if best:
                _, i, ai, j, aj = best
                a = paths[i] if ai == -1 else paths[i][::-1]
                b = paths[j] if aj == 0 else paths[j][::-1]
                joined = a + b[1:]
                for idx in sorted((i, j), reverse=True):
                    del paths[idx]
                paths.append(joined)
                changed = True
                break
    return paths


def smooth(path, window=4):
    """Pixel staircase evened out (ends kept)."""
    if len(path) < 2 * window + 1:
        return [tuple(map(float, p)) for p in path]
    a = np.array(path, float)
    out = [tuple(a[0])]
    for i in range(1, len(a) - 1):
        lo, hi = max(0, i - window), min(len(a), i + window + 1)
        out.append(tuple(a[lo:hi].mean(axis=0)))
    out.append(tuple(a[-1]))
    return out


# ------------------------------------------------------------------------------ headline

def headline(a, width):
    """(top row, bottom row, left col, right col) of the headline band, or None."""
    x0, y0, x1, y1 = _box(a)
    # measured against the letter's main part: the visarga beside it is no part of the headline
    main = max(_components(a), key=lambda c: c.sum())
    mx0, _, mx1, _ = _box(main)
    glyph_w = mx1 - mx0
    best = None
    for r in range(y0, y0 + int((y1 - y0) * 0.35)):
        row = a[r, x0:x1]
        # the longest run of ink in the row
        run = longest = start = 0
        bs = 0
        for c, v in enumerate(row):
            if v:
                if run == 0:
                    start = c
                run += 1
                if run > longest:
                    longest, bs = run, start
            else:
                run = 0
        if longest >= 0.3 * glyph_w:
            if best is None:
                best = [r, r, x0 + bs, x0 + bs + longest]
            elif r == best[1] + 1:
                best[1] = r
                best[2] = min(best[2], x0 + bs)
                best[3] = max(best[3], x0 + bs + longest)
        elif best is not None:
            break
    if best is None or best[1] - best[0] + 1 < 0.5 * width:
        return None
    # Across, the headline is the run of ink through the band's middle row (a letter such as थ
    # has a gap in the row above its body).
    mid = (best[0] + best[1]) // 2
    row = a[mid]
    lo, hi = best[2], best[3]
    runs = []
    x = best[2]
    while x < best[3]:
        if row[x]:
            start = x
            while x < best[3] and row[x]:
                x += 1
            runs.append((x - start, start, x))
        x += 1
    if runs:
        _, lo, hi = max(runs)
    return (best[0], best[1], lo, hi)


# ------------------------------------------------------------------------------ authoring

def raw_strokes(name, min_length=0.0):
    """Strokes of one item in picture pixels (x right, y down), in teaching order, plus the
    picture they came from."""
    a = ink(name)
    width = stroke_width(a)
    band = headline(a, width) if name not in NUMERALS else None
    body = a.copy()
    if band:
        top, bottom, left, right = band
        body[max(0, top - 1):bottom + 2, :] = False
    # separate marks: dots
    labels = _components(body)
    total = float(a.sum())
    dots, parts = [], np.zeros_like(body)
    for comp in labels:
        x0, y0, x1, y1 = _box(comp)
        small = comp.sum() < DOT_AREA * total and max(x1 - x0, y1 - y0) < 3.5 * width
        cut_off = band is not None and y0 <= band[1] + 3 and y1 >= band[0] - 3
        if small and cut_off and comp.sum() < 3 * width * width:
            continue  # a knob of the headline: the headline's stroke passes it
        if small:
            rows, cols = np.nonzero(comp)
            dots.append((float(cols.mean()), float(rows.mean())))
        else:
            parts |= comp
    sk = thin(parts)
    paths, cluster = pieces(sk)
    paths = simplify(paths, cluster, width)
    strokes = [[(float(c), float(r)) for r, c in smooth(p)] for p in paths]
    strokes = _absorb_short(strokes, max(width * 0.8, min_length), width)
    strokes = [_oriented(s) for s in strokes]
    strokes = _ordered(strokes, width)
    strokes = _apart(strokes, max(1.2 * width, min_length))
    out = [("path", s) for s in strokes]
    for d in sorted(dots, key=lambda d: (d[1], d[0])):
        out.append(("dot", d))
    if band:
        top, bottom, left, right = band
        y = (top + bottom) / 2
        x = left + width * 0.3
        # the headline's numbered dot must not cover a stroke's that starts at its left end
        end = right - width * 0.3
        while any(kind == "path" and math.dist(data[0], (x, y)) < max(1.6 * width, min_length)
                  for kind, data in out) and \
                end - (x + width * 0.5) >= min_length:
            x += width * 0.5
        out.append(("path", [(x, y), (end, y)]))
    return out, a


def _absorb_short(strokes, shortest, width):
    """A piece too short to trace on its own is added to a piece that ends where it starts (or
    ends); one that touches none is left out (the pieces around it cover it)."""
    strokes = [list(s) for s in strokes]
    while True:
        short = [i for i, s in enumerate(strokes) if _length(s) < shortest]
        if not short:
            return strokes
        i = short[0]
        piece = strokes.pop(i)
        best = None
        for j, s in enumerate(strokes):
            for at_end, end in ((False, s[0]), (True, s[-1])):
                for piece_start, p in ((True, piece[0]), (False, piece[-1])):
                    d = math.dist(end, p)
                    if d < 1.5 * width and (best is None or d < best[0]):
                        best = (d, j, at_end, piece_start)
        if best:
            _, j, at_end, piece_start = best
            add = piece if piece_start else piece[::-1]
            strokes[j] = strokes[j] + add if at_end else add[::-1] + strokes[j]


def _apart(strokes, gap):
    """Two pieces that start at the same place are one line through it: the first reversed, then
    the second (their numbered dots would sit on each other)."""
    changed = True
    while changed:
        changed = False
        for i in range(len(strokes)):
            for j in range(i + 1, len(strokes)):
                if math.dist(strokes[i][0], strokes[j][0]) < gap:
                    strokes[i] = strokes[i][::-1] + strokes[j]
                    del strokes[j]
                    changed = True
                    break
            if changed:
                break
    return strokes


def _components(a):
    seen = np.zeros_like(a)
    out = []
    for r, c in zip(*np.nonzero(a)):
        if seen[r, c]:
            continue
        comp = np.zeros_like(a)
        stack = [(r, c)]
        seen[r, c] = True
        while stack:
            y, x = stack.pop()
            comp[y, x] = True
            for dy, dx in OFFS:
                q = (y + dy, x + dx)
                if 0 <= q[0] < a.shape[0] and 0 <= q[1] < a.shape[1] and a[q] and not seen[q]:
                    seen[q] = True
                    stack.append(q)
        out.append(comp)
    return out


def _is_standing(s, width):
    (xa, ya), (xb, yb) = s[0], s[-1]
    xs = [p[0] for p in s]
    return abs(yb - ya) > 4 * width and max(xs) - min(xs) < 1.2 * width


def _oriented(s):
    """A piece runs from its upper end down, or from its left end across when it is flat; a loop
    starts at its top."""
    (xa, ya), (xb, yb) = s[0], s[-1]
    if math.dist(s[0], s[-1]) < 3:  # closed
        top = min(range(len(s) - 1), key=lambda i: (s[i][1], s[i][0]))
        loop = s[top:-1] + s[:top] + [s[top]]
        # anticlockwise on the page (y down): the next point lies to the left of the top
        if loop[min(5, len(loop) - 1)][0] > loop[0][0]:
            loop = loop[::-1]
        return loop
    if abs(yb - ya) > abs(xb - xa) * 0.5:
        return s if ya <= yb else s[::-1]
    return s if xa <= xb else s[::-1]


def _ordered(strokes, width):
    """Left to right by where each piece starts; a standing line after what lies left of it."""
    standing = [s for s in strokes if _is_standing(s, width)]
    others = [s for s in strokes if not _is_standing(s, width)]
    others.sort(key=lambda s: (min(p[0] for p in s), s[0][1]))
    out = list(others)
    for st in sorted(standing, key=lambda s: s[0][0]):
        x = st[0][0]
        # after every piece that starts left of the line
        idx = 0
        for i, s in enumerate(out):
            if s[0][0] < x - width:
                idx = i + 1
        out.insert(idx, st)
    return out


# Hand corrections, by item, numbered as the automatic strokes (1-based, dots and the headline
# included; tools/tracing/contact_sheet.py shows them): "join" groups pieces that a hand writes
# as one line (the first number keeps the place), "reverse" turns pieces that run the other way,
# "order" lists the numbers in the order a hand writes them (joined-away numbers left out).
# "strokes" replaces the whole list: each entry is an automatic stroke's number, or key points
# (picture pixels of the RENDER_PX glyph, x right, y down) of a line drawn by hand through them,
# for a letter whose centre line breaks where a hand does not (the bar of अ runs into its
# standing line, the right curl of क into its stem).
CORRECTIONS: dict[str, dict] = {
    # the ३ in one line from the knob at the top, the bar to the standing line, the standing
    # line, the headline
    "अ": {"strokes": [
        [(72, 78), (100, 56), (140, 52), (166, 76), (166, 108), (146, 134), (126, 146), (162, 152),
         (190, 166), (200, 195), (190, 226), (160, 244), (118, 240), (82, 216), (62, 176)],
        [(196, 167), (228, 164), (258, 160)],
        [(262, 74), (262, 170), (262, 262)],
        7]},
    # the left bowl down to the stem, the right curl from the stem, the standing line, the headline
    "क": {"strokes": [
        [(136, 108), (104, 116), (82, 142), (80, 178), (100, 202), (140, 206), (176, 192)],
        [(180, 148), (206, 118), (240, 106), (272, 126), (282, 164), (270, 200), (254, 220)],
        [(178, 74), (178, 170), (178, 262)],
        5]},
    # from the standing line along the bar, round the little loop, down the big curve and out
    # into the tail in one line; the standing line; the headline
    "क्ष": {"strokes": [
        [(205, 147), (175, 150), (135, 138), (100, 115), (85, 88), (100, 58), (130, 50), (152, 70),
         (150, 98), (120, 112), (85, 130), (68, 170), (75, 208), (105, 232), (135, 232), (150, 258),
         (162, 278)],
        [(224, 76), (224, 170), (224, 268)],
        4]},
    # the bar and the loop below it in one line, the little tail, the standing line, the headline
    "ज्ञ": {"strokes": [
        [(242, 106), (170, 106), (100, 106), (82, 130), (96, 160), (134, 172), (172, 166), (186, 190),
         (170, 222), (132, 240), (104, 238)],
        [(110, 240), (132, 258), (156, 282)],
        [(248, 76), (248, 170), (248, 262)],
        2]},
}


def corrected(name, strokes):
    fix = CORRECTIONS.get(name)
    if not fix:
        return strokes
    strokes = list(strokes)
    if "strokes" in fix:
        from geometry import spline

        return [strokes[e - 1] if isinstance(e, int) else ("path", spline(*e)) for e in fix["strokes"]]
    # "join": groups of strokes written as one line, in the group's order, each piece turned so
    # that it continues from the end of the one before.
    for group in fix.get("join", []):
        line = list(strokes[group[0] - 1][1])
        for n in group[1:]:
            piece = list(strokes[n - 1][1])
            if len(group) > 1 and n == group[1]:
                ends = [(math.dist(a, b), fa, fb) for fa, a in ((False, line[-1]), (True, line[0]))
                        for fb, b in ((False, piece[0]), (True, piece[-1]))]
                _, flip_line, flip_piece = min(ends)
                if flip_line:
                    line = line[::-1]
            else:
                flip_piece = math.dist(line[-1], piece[-1]) < math.dist(line[-1], piece[0])
            line += piece[::-1] if flip_piece else piece
        strokes[group[0] - 1] = ("path", line)
        for n in group[1:]:
            strokes[n - 1] = None
    keep = {}  # old number -> stroke, for "order" and "reverse" after the joins
    for n, st in enumerate(strokes, 1):
        if st is not None:
            keep[n] = st
    strokes = [keep.get(n) for n in range(1, len(strokes) + 1)]
    for n in fix.get("reverse", []):
        kind, data = strokes[n - 1]
        if kind == "path":
            strokes[n - 1] = (kind, data[::-1])
    if "order" in fix:
        strokes = [strokes[n - 1] for n in fix["order"]]
    return [st for st in strokes if st is not None]


def scale_for_all():
    """World units per picture pixel, shared by every item: the largest fits MAX_W x MAX_H."""
    worst = 0.0
    for name in NAMES:
        a = ink(name)
        x0, y0, x1, y1 = _box(a)
        worst = max(worst, (x1 - x0) / MAX_W, (y1 - y0) / MAX_H)
    return 1.0 / worst


def placement(a, scale):
    """Picture pixel (x, y down) -> world (x, y up), the glyph's ink box centred on the origin."""
    x0, y0, x1, y1 = _box(a)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2

    def to_world(p):
        return ((p[0] - cx) * scale, -(p[1] - cy) * scale)

    return to_world


def designs():
    """name -> ([("path", [(x, y), ...]) | ("dot", (x, y)), ...] in world units, picture, to_world)."""
    scale = scale_for_all()
    out = {}
    for name in NAMES:
        strokes, a = raw_strokes(name, MIN_PIECE / scale)
        strokes = corrected(name, strokes)
        to_world = placement(a, scale)
        world = []
        for kind, data in strokes:
            if kind == "dot":
                world.append(("dot", to_world(data)))
            else:
                world.append(("path", [to_world(p) for p in data]))
        out[name] = (_starts_apart(world), a, to_world)
    return out, scale


START_GAP = 0.6  # world units; the numbered start dots of the guides are 0.54 across


def _starts_apart(world):
    """Where two strokes still start on each other, the later one (or the earlier, when the later
    is the headline) begins a little further along itself: both keep their direction."""
    def start(s):
        return s[1] if s[0] == "dot" else s[1][0]

    world = list(world)
    for i in range(len(world)):
        for j in range(i + 1, len(world)):
            if math.dist(start(world[i]), start(world[j])) >= START_GAP:
                continue
            first = (i, j) if j == len(world) - 1 else (j, i)
            for k, other in (first, first[::-1]):
                kind, data = world[k]
                if kind != "path" or math.dist(start(world[k]), start(world[other])) >= START_GAP:
                    continue
                pts = list(data)
                o = start(world[other])
                while len(pts) > 2 and math.dist(pts[0], o) < START_GAP and \
                        math.dist(pts[1], o) > math.dist(pts[0], o) and \
                        sum(math.dist(pts[n], pts[n + 1]) for n in range(len(pts) - 1)) > MIN_PIECE + 0.1:
                    pts.pop(0)
                if math.dist(pts[0], o) >= START_GAP:
                    world[k] = (kind, pts)
            if math.dist(start(world[i]), start(world[j])) >= START_GAP:
                continue
            # no room to move a start: one of them is written from its other end, if that is clear
            for k in (i, j):
                kind, data = world[k]
                if kind != "path" or k == len(world) - 1:
                    continue
                if all(math.dist(data[-1], start(w)) >= START_GAP for n, w in enumerate(world) if n != k):
                    world[k] = (kind, data[::-1])
                    break
    return world
