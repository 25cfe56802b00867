"""Stroke designs of the tracing letters and digits.

Design space: y up, baseline at 0, capitals and digits 10 units tall, small
letters with the x-height at 5 (half the ascender, as on pre-school ruled
paper), ascenders at 10 and descenders at -3.5.

Capitals and digits start from the Hershey Roman simplex face (rowmans). Its
shapes are good, but a plotter draws strokes in whatever order is quickest,
not in the order a child is taught, so each glyph below says what is taken
over as it is and what is corrected: strokes reordered, merged into one
continuous movement, split, reversed, or redrawn where the face's shape is not
the one children learn (the flat-topped 3, the 9 whose loop runs clockwise).
Small letters are drawn as "ball and stick" shapes from circles and lines,
because the face's small letters are taller than half the capital height and
their bowls are joined to the stems in one plotter stroke.

Each glyph is a list of strokes in teaching order. A stroke is
  ("path", dense polyline from start to end)   or   ("dot", (x, y))
"""

from geometry import arc, join, line, reverse, smooth_polygon, spline
from hershey import HersheyFont

_font = None


def font():
    global _font
    if _font is None:
        _font = HersheyFont()
    return _font


def raw(ch, i):
    """Vertices of stroke i of Hershey glyph ch, in design units."""
    return font().strokes(ch)[i]


def H(ch, i, rev=False):
    """Stroke i of Hershey glyph ch, rounded into a smooth curve."""
    pts = raw(ch, i)
    if rev:
        pts = reverse(pts)
    return smooth_polygon(pts)


def P(points):
    return ("path", points)


def D(x, y):
    return ("dot", (x, y))


def top_started_loop(ch):
    """A closed Hershey outline (O, 0) restarted at the middle of its top."""
    pts = raw(ch, 0)[:-1]  # closed: last vertex repeats the first
    top = max(p[1] for p in pts)
    tops = [i for i, p in enumerate(pts) if abs(p[1] - top) < 1e-9]
    # The face has two top vertices either side of the centre; start between them.
    i, j = tops[0], tops[-1]
    mid = ((pts[i][0] + pts[j][0]) / 2.0, top)
    start = i if pts[i][0] < pts[j][0] else j  # left one: the curve heads left from here
    ring = pts[start:] + pts[:start]
    # Direction: from the top centre the pen must move left (anticlockwise).
    if ring[1][0] > ring[0][0]:
        ring = [ring[0]] + list(reversed(ring[1:]))
    loop = [mid] + ring + [mid]
    return spline(*loop, closed=True)


# ---------------------------------------------------------------- capitals

def capitals():
    g = {}
    hx = lambda v: v * 10.0 / 21.0  # Hershey units to design units
    yy = lambda v: (9 - v) * 10.0 / 21.0

    g["A"] = [P(H("A", 0)), P(H("A", 1)), P(H("A", 2))]
    # B: stem, then both bumps without lifting (around to the middle, around to the bottom).
    s = hx(-7)
    g["B"] = [P(line((s, 10), (s, 0))),
              P(join(line((s, 10), (s + 3.3, 10)), arc(s + 3.3, 7.55, 2.45, 2.45, 90, -90),
                     line((s + 3.3, 5.1), (s, 5.1), (s + 3.8, 5.1)),
                     arc(s + 3.8, 2.55, 2.55, 2.55, 90, -90), line((s + 3.8, 0), (s, 0))))]
    g["C"] = [P(H("C", 0))]
    g["D"] = [P(H("D", 0)), P(H("D", 1))]
    g["E"] = [P(H("E", i)) for i in range(4)]
    g["F"] = [P(H("F", i)) for i in range(3)]
    # G: the curve goes on up the right side and then in along the bar, all one stroke.
    g["G"] = [P(join(H("G", 0), reverse(raw("G", 1))))]
    g["H"] = [P(H("H", i)) for i in range(3)]
    # I: the face has a bare stem, which children could not tell from l; add the bars.
    g["I"] = [P(line((0, 10), (0, 0))), P(line((-2.2, 10), (2.2, 10))), P(line((-2.2, 0), (2.2, 0)))]
    g["J"] = [P(H("J", 0))]
    # K: stem, then in to the stem and out again as one movement.
    k = hx(-7)
    g["K"] = [P(line((k, 10), (k, 0))), P(line((hx(7), 10), (k, 4.3), (hx(7.4), 0)))]
    g["L"] = [P(H("L", 0)), P(H("L", 1))]
    g["M"] = [P(H("M", i)) for i in range(4)]
    g["N"] = [P(H("N", i)) for i in range(3)]
    g["O"] = [P(top_started_loop("O"))]
    g["P"] = [P(H("P", 0)), P(H("P", 1))]
    # Q: the face's tail dips two units below the baseline; keep it short.
    g["Q"] = [P(top_started_loop("O")), P(line((hx(1.2), yy(4.8)), (hx(7.6), -0.25)))]
    g["R"] = [P(H("R", 0)), P(H("R", 1)), P(H("R", 2))]
    g["S"] = [P(H("S", 0))]
    g["T"] = [P(H("T", 0)), P(H("T", 1))]
    g["U"] = [P(H("U", 0))]
    g["V"] = [P(H("V", 0)), P(H("V", 1))]
    g["W"] = [P(H("W", i)) for i in range(4)]
    g["X"] = [P(H("X", 0)), P(H("X", 1))]
    # Y: left arm to the middle, then the right arm on down the stem.
    y = font().strokes("Y")
    g["Y"] = [P(line(y[0][0], y[0][1])), P(join(y[1], [y[0][2]]))]
    # Z: top bar, diagonal, bottom bar in one stroke (the face draws three).
    z = font().strokes("Z")
    g["Z"] = [P(join(z[1], z[0], z[2]))]
    return g


# ---------------------------------------------------------------- small letters

# The four lines of a school notebook: baseline 0, x-height, ascender and descender lines.
# All small letters sit on the baseline; the ascenders and descenders are a little shorter
# than a capital so that the whole ruled band fits the frame at the capitals' scale.
XH = 5.0     # x-height
ASC = 8.0    # ascender line
DESC = -2.8  # descender line
RX, RY = 2.4, 2.5  # bowl radii
DOT_Y = 7.3  # dots of i and j: clear of the stem's top (a finger-wide gap), under the top line


def bowl_ccw(cx=0.0):
    """The round part of a, d, g, q: from two o'clock, anticlockwise, all the way round."""
    return arc(cx, XH / 2, RX, RY, 40, 400)


def bowl_cw_from_stem(cx=0.0):
    """The round part of b and p: out of the stem, clockwise, back to the stem."""
    return arc(cx, XH / 2, RX, RY, 180, -180)


def hump(x0, x1, y_spring=2.75):
    """Arch of h, m, n: from the stem up, over, and straight down to the baseline."""
    r = (x1 - x0) / 2.0
    c = (x0 + x1) / 2.0
    return join(arc(c, y_spring, r, XH - y_spring, 180, 0), line((x1, y_spring), (x1, 0)))


def small_letters():
    g = {}
    g["a"] = [P(bowl_ccw()), P(line((RX, XH), (RX, 0)))]
    g["b"] = [P(line((-RX, ASC), (-RX, 0))), P(bowl_cw_from_stem())]
    g["c"] = [P(arc(0, XH / 2, RX, RY, 50, 310))]
    g["d"] = [P(bowl_ccw()), P(line((RX, ASC), (RX, 0)))]
    g["e"] = [P(join(line((-RX, XH / 2), (RX, XH / 2)), arc(0, XH / 2, RX, RY, 0, 318)))]
    g["f"] = [P(join(arc(0.8, ASC - 1.6, 1.6, 1.6, 25, 180), line((-0.8, ASC - 1.6), (-0.8, 0)))),
              P(line((-2.3, XH), (1.7, XH)))]
    g["g"] = [P(bowl_ccw()),
              P(join(line((RX, XH), (RX, DESC + 1.3)), arc(RX - 1.8, DESC + 1.3, 1.8, 1.3, 0, -165)))]
    g["h"] = [P(line((-2.25, ASC), (-2.25, 0))), P(hump(-2.25, 2.25))]
    g["i"] = [P(line((0, XH), (0, 0))), D(0, DOT_Y)]
    g["j"] = [P(join(line((0.8, XH), (0.8, DESC + 1.3)), arc(-0.7, DESC + 1.3, 1.5, 1.3, 0, -165))),
              D(0.8, DOT_Y)]
    g["k"] = [P(line((-1.7, ASC), (-1.7, 0))), P(line((1.6, XH), (-1.7, 2.2), (1.8, 0)))]
    g["l"] = [P(line((0, ASC), (0, 0)))]
    g["m"] = [P(line((-4, XH), (-4, 0))), P(hump(-4, 0, 3.0)), P(hump(0, 4, 3.0))]
    g["n"] = [P(line((-2.25, XH), (-2.25, 0))), P(hump(-2.25, 2.25))]
    g["o"] = [P(arc(0, XH / 2, RX, RY, 90, 450))]
    g["p"] = [P(line((-RX, XH), (-RX, DESC))), P(bowl_cw_from_stem())]
    g["q"] = [P(bowl_ccw()), P(line((RX, XH), (RX, DESC)))]
    g["r"] = [P(line((-1.6, XH), (-1.6, 0))), P(arc(0.6, 2.8, 2.2, 2.2, 180, 48))]
    # s: the face's s, shrunk evenly to the x-height.
    s_pts = [(x * 0.75, y * 0.75) for x, y in raw("s", 0)]
    g["s"] = [P(smooth_polygon(s_pts))]
    g["t"] = [P(line((0, ASC - 1.0), (0, 0))), P(line((-1.9, XH), (1.9, XH)))]
    g["u"] = [P(join(line((-2.25, XH), (-2.25, 2.25)), arc(0, 2.25, 2.25, 2.25, 180, 360),
                     line((2.25, 2.25), (2.25, XH)))),
              P(line((2.25, XH), (2.25, 0)))]
    g["v"] = [P(line((-2.5, XH), (0, 0))), P(line((2.5, XH), (0, 0)))]
    g["w"] = [P(line((-4, XH), (-2, 0))), P(line((0, XH), (-2, 0))),
              P(line((0, XH), (2, 0))), P(line((4, XH), (2, 0)))]
    g["x"] = [P(line((-2.3, XH), (2.3, 0))), P(line((2.3, XH), (-2.3, 0)))]
    g["y"] = [P(line((-2.5, XH), (0, 0))), P(line((2.5, XH), (-1.75, DESC)))]
    g["z"] = [P(line((-2.3, XH), (2.3, XH), (-2.3, 0), (2.3, 0)))]
    return g


# ---------------------------------------------------------------- digits

def digits():
    g = {}
    hx = lambda v: v * 10.0 / 21.0
    yy = lambda v: (9 - v) * 10.0 / 21.0
    g["0"] = [P(top_started_loop("0"))]
    g["1"] = [P(H("1", 0))]
    g["2"] = [P(H("2", 0))]
    # 3: two round bumps meeting in the middle (the face's 3 has a flat top and a diagonal).
    top = spline((-2.6, 8.5), (-1.3, 9.7), (0.5, 10.0), (2.2, 9.3), (2.6, 7.7), (1.6, 6.0), (-0.6, 5.35))
    low = spline((-0.6, 5.35), (1.4, 5.05), (2.9, 3.8), (3.0, 1.9), (1.9, 0.35), (0.0, 0.0), (-1.9, 0.35),
                 (-2.9, 1.3))
    g["3"] = [P(join(top, low))]
    g["4"] = [P(H("4", 0)), P(H("4", 1))]
    # 5: down and round the belly first, then the flag on top from left to right.
    five = raw("5", 0)
    g["5"] = [P(smooth_polygon(five[1:])), P(line(five[1], five[0]))]
    g["6"] = [P(H("6", 0))]
    # 7: bar and diagonal in one stroke (the face draws the diagonal first).
    seven = font().strokes("7")
    g["7"] = [P(join(seven[1], seven[0]))]
    g["8"] = [P(H("8", 0))]
    # 9: a balloon drawn anticlockwise from its right side, then the stick straight down.
    cx, cy, rx, ry = 0.0, 7.1, 2.75, 2.9
    loop = arc(cx, cy, rx, ry, 12, 372)
    g["9"] = [P(join(loop, line(loop[-1], (loop[-1][0], 0.0))))]
    return g


# What each glyph owes to the face, for the documentation and the contact sheet.
SOURCES = {
    "capital": {
        "B": "redrawn (one stroke for both bumps)", "G": "face, bar joined into the curve",
        "I": "redrawn (bars added)", "K": "redrawn (arms in one stroke)",
        "O": "face, restarted at the top centre", "Q": "face, shorter tail",
        "Z": "face, three strokes joined into one",
    },
    "digit": {
        "0": "face, restarted at the top centre", "3": "redrawn (round top)",
        "5": "face, split (body first, flag last)", "7": "face, bar and diagonal joined",
        "9": "redrawn (anticlockwise balloon, straight stick)",
    },
}
