"""Small 2D polyline toolkit for authoring tracing strokes.

Every builder returns a dense polyline (a list of (x, y) tuples, y up). Dense
means "fine enough that resampling later loses nothing visible": arcs are cut
into 1-degree steps and splines into many short spans. The final, evenly spaced
points are produced by `resample`, which keeps real corners so that a pointed
letter stays pointed.
"""

import math

Point = tuple


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def length(poly):
    return sum(dist(poly[i], poly[i + 1]) for i in range(len(poly) - 1))


def line(*pts):
    """Straight segments through the given points (each point a corner)."""
    return [tuple(map(float, p)) for p in pts]


def arc(cx, cy, rx, ry, a0, a1, step_deg=1.0):
    """Elliptic arc from angle a0 to a1 in degrees (a1 < a0 runs clockwise)."""
    n = max(2, int(math.ceil(abs(a1 - a0) / step_deg)) + 1)
    out = []
    for i in range(n):
        a = math.radians(a0 + (a1 - a0) * i / (n - 1))
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def _catmull_rom(p0, p1, p2, p3, samples, alpha=0.5):
    """Centripetal Catmull-Rom span from p1 to p2 (no cusps or self-loops)."""
    def tj(ti, pi, pj):
        return ti + max(dist(pi, pj), 1e-9) ** alpha

    t0 = 0.0
    t1 = tj(t0, p0, p1)
    t2 = tj(t1, p1, p2)
    t3 = tj(t2, p2, p3)
    out = []
    for k in range(samples):
        t = t1 + (t2 - t1) * k / samples

        def lerp(pa, pb, ta, tb):
            if tb - ta < 1e-12:
                return pa
            wa = (tb - t) / (tb - ta)
            wb = (t - ta) / (tb - ta)
            return (wa * pa[0] + wb * pb[0], wa * pa[1] + wb * pb[1])

        a1 = lerp(p0, p1, t0, t1)
        a2 = lerp(p1, p2, t1, t2)
        a3 = lerp(p2, p3, t2, t3)
        b1 = lerp(a1, a2, t0, t2)
        b2 = lerp(a2, a3, t1, t3)
        out.append(lerp(b1, b2, t1, t2))
    return out


def spline(*pts, closed=False, samples=24):
    """Smooth curve through the given key points."""
    pts = [tuple(map(float, p)) for p in pts]
    if closed:
        if dist(pts[0], pts[-1]) < 1e-9:
            pts = pts[:-1]
        n = len(pts)
        out = []
        for i in range(n):
            out += _catmull_rom(pts[(i - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n], samples)
        out.append(pts[0])
        return out
    if len(pts) == 2:
        return pts
    # Mirror the end points so the curve leaves and arrives along its end chords.
    first = (2 * pts[0][0] - pts[1][0], 2 * pts[0][1] - pts[1][1])
    last = (2 * pts[-1][0] - pts[-2][0], 2 * pts[-1][1] - pts[-2][1])
    ext = [first] + pts + [last]
    out = []
    for i in range(1, len(ext) - 2):
        out += _catmull_rom(ext[i - 1], ext[i], ext[i + 1], ext[i + 2], samples)
    out.append(pts[-1])
    return out


def turning_deg(a, b, c):
    """Change of heading at b when going a -> b -> c, in degrees (0 = straight on)."""
    h1 = math.atan2(b[1] - a[1], b[0] - a[0])
    h2 = math.atan2(c[1] - b[1], c[0] - b[0])
    d = math.degrees(h2 - h1)
    while d > 180:
        d -= 360
    while d < -180:
        d += 360
    return abs(d)


def smooth_polygon(verts, corner_deg=55.0, closed=None):
    """Round a coarse polygon (plotter-font style) into a smooth curve.

    Vertices where the outline turns sharply stay corners; the runs between
    them become splines through the original vertices.
    """
    verts = [tuple(map(float, v)) for v in verts]
    if closed is None:
        closed = len(verts) > 3 and dist(verts[0], verts[-1]) < 1e-9
    if closed:
        return spline(*verts, closed=True)
    corners = [0]
    for i in range(1, len(verts) - 1):
        if turning_deg(verts[i - 1], verts[i], verts[i + 1]) > corner_deg:
            corners.append(i)
    corners.append(len(verts) - 1)
    out = []
    for a, b in zip(corners, corners[1:]):
        run = verts[a:b + 1]
        piece = spline(*run) if len(run) > 2 else run
        out = join(out, piece)
    return out


def join(*pieces):
    """Concatenate polylines into one path, dropping duplicated joints."""
    out = []
    for piece in pieces:
        for p in piece:
            if out and dist(out[-1], p) < 1e-9:
                continue
            out.append(p)
    return out


def transform(poly, scale=1.0, dx=0.0, dy=0.0, sx=None, sy=None):
    sx = scale if sx is None else sx
    sy = scale if sy is None else sy
    return [(p[0] * sx + dx, p[1] * sy + dy) for p in poly]


def reverse(poly):
    return list(reversed(poly))


def resample(poly, step, corner_deg=20.0):
    """Evenly spaced points no further than `step` apart along the path.

    Sharp turns of the dense input are kept as sample points, so straight
    legs stay straight and corners stay sharp.
    """
    poly = join(poly)
    if len(poly) < 2:
        return poly
    breaks = [0]
    for i in range(1, len(poly) - 1):
        if turning_deg(poly[i - 1], poly[i], poly[i + 1]) > corner_deg:
            breaks.append(i)
    breaks.append(len(poly) - 1)
    out = [poly[0]]
    for a, b in zip(breaks, breaks[1:]):
        run = poly[a:b + 1]
        total = length(run)
        if total < 1e-9:
            continue
        n = max(1, int(math.ceil(total / step - 1e-9)))
        seg = total / n
        # Walk the run and drop a point every `seg` of arc length.
        acc = [0.0]
        for i in range(len(run) - 1):
            acc.append(acc[-1] + dist(run[i], run[i + 1]))
        j = 0
        for k in range(1, n):
            target = seg * k
            while acc[j + 1] < target:
                j += 1
            span = acc[j + 1] - acc[j]
            t = 0.0 if span < 1e-12 else (target - acc[j]) / span
            p, q = run[j], run[j + 1]
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
        out.append(run[-1])
    return out


def bbox(polys):
    xs = [p[0] for poly in polys for p in poly]
    ys = [p[1] for poly in polys for p in poly]
    return min(xs), min(ys), max(xs), max(ys)
