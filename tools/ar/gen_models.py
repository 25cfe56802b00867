#!/usr/bin/python3
"""Writes the friendly low-poly 3D models of the AR scenes (content/models/*.glb).

Every model is built here from simple solids (spheres, cylinders, cones, boxes, rings) with
one colour per face, stored as glTF 2.0 binary files: POSITION and COLOR_0 per corner, no
textures. A model stands on y = 0, its middle on the y axis, its front towards +z (glTF's
front), at most about one unit wide: the size of the marker on its printed card.

    /usr/bin/python3 tools/ar/gen_models.py            # write the models
    /usr/bin/python3 tools/ar/gen_models.py --check    # exit 1 if a file would change
    /usr/bin/python3 tools/ar/gen_models.py --list     # name, scene, triangles, size
"""
from __future__ import annotations

import argparse
import json
import math
import pathlib
import random
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "content" / "models"

# ------------------------------------------------------------------------------------- geometry


def rgb(hex_colour: str) -> tuple[float, float, float]:
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


class Mesh:
    """Triangles with one colour each."""

    def __init__(self):
        self.tris: list[tuple[tuple, tuple, tuple, tuple]] = []

    def tri(self, a, b, c, colour):
        self.tris.append((tuple(a), tuple(b), tuple(c), colour))

    def quad(self, a, b, c, d, colour):
        self.tri(a, b, c, colour)
        self.tri(a, c, d, colour)

    def add(self, other: "Mesh"):
        self.tris.extend(other.tris)
        return self

    def map(self, fn) -> "Mesh":
        m = Mesh()
        for a, b, c, col in self.tris:
            m.tri(fn(a), fn(b), fn(c), col)
        return m

    def moved(self, dx=0.0, dy=0.0, dz=0.0):
        return self.map(lambda p: (p[0] + dx, p[1] + dy, p[2] + dz))

    def scaled(self, sx, sy=None, sz=None):
        sy = sx if sy is None else sy
        sz = sx if sz is None else sz
        m = self.map(lambda p: (p[0] * sx, p[1] * sy, p[2] * sz))
        if sx * sy * sz < 0:  # a mirror turns faces inside out: swap the winding back
            m.tris = [(a, c, b, col) for a, b, c, col in m.tris]
        return m

    def rotated(self, axis: str, degrees: float):
        r = math.radians(degrees)
        c, s = math.cos(r), math.sin(r)
        if axis == "x":
            return self.map(lambda p: (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c))
        if axis == "y":
            return self.map(lambda p: (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c))
        return self.map(lambda p: (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2]))

    def bounds(self):
        pts = [p for t in self.tris for p in t[:3]]
        lo = [min(p[i] for p in pts) for i in range(3)]
        hi = [max(p[i] for p in pts) for i in range(3)]
        return lo, hi


def ellipsoid(rx, ry, rz, colour, segs=12, rings=8, shade=None) -> Mesh:
    """A UV sphere; `shade(x, y, z)` may give a colour per face instead of `colour`."""
    m = Mesh()

    def p(i, j):
        th = math.pi * j / rings
        ph = 2 * math.pi * i / segs
        return (rx * math.sin(th) * math.sin(ph), ry * math.cos(th), rz * math.sin(th) * math.cos(ph))

    for j in range(rings):
        for i in range(segs):
            a, b, c, d = p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1)
            col = colour
            if shade:
                mid = [(a[k] + c[k]) / 2 for k in range(3)]
                col = shade(*mid)
            if j == 0:
                m.tri(a, d, c, col)
            elif j == rings - 1:
                m.tri(a, d, b, col)
            else:
                m.quad(a, d, c, b, col)
    return m


def sphere(r, colour, **kw) -> Mesh:
    return ellipsoid(r, r, r, colour, **kw)


def frustum(r_bottom, r_top, height, colour, segs=12, cap_colour=None, caps=True) -> Mesh:
    """Cylinder or cone along +y from y = 0."""
    m = Mesh()
    cap_colour = cap_colour or colour
    for i in range(segs):
        a0 = 2 * math.pi * i / segs
        a1 = 2 * math.pi * (i + 1) / segs
        b0 = (r_bottom * math.sin(a0), 0, r_bottom * math.cos(a0))
        b1 = (r_bottom * math.sin(a1), 0, r_bottom * math.cos(a1))
        t0 = (r_top * math.sin(a0), height, r_top * math.cos(a0))
        t1 = (r_top * math.sin(a1), height, r_top * math.cos(a1))
        if r_top > 1e-6:
            m.quad(b0, b1, t1, t0, colour)
            if caps:
                m.tri((0, height, 0), t0, t1, cap_colour)
        else:
            m.tri(b0, b1, (0, height, 0), colour)
        if caps:
            m.tri((0, 0, 0), b1, b0, cap_colour)
    return m


def box(sx, sy, sz, colour, top=None, front=None) -> Mesh:
    """Box standing on y = 0, centred on x and z."""
    m = Mesh()
    x, z = sx / 2, sz / 2
    v = [(-x, 0, -z), (x, 0, -z), (x, 0, z), (-x, 0, z), (-x, sy, -z), (x, sy, -z), (x, sy, z), (-x, sy, z)]
    m.quad(v[3], v[2], v[6], v[7], front or colour)  # +z
    m.quad(v[1], v[0], v[4], v[5], colour)           # -z
    m.quad(v[2], v[1], v[5], v[6], colour)           # +x
    m.quad(v[0], v[3], v[7], v[4], colour)           # -x
    m.quad(v[7], v[6], v[5], v[4], top or colour)    # +y
    m.quad(v[0], v[1], v[2], v[3], colour)           # -y
    return m


def ring(r_inner, r_outer, thickness, colours, segs=28) -> Mesh:
    """A flat ring in the xz plane (Saturn's), centred on the origin; colours alternate."""
    m = Mesh()
    h = thickness / 2
    for i in range(segs):
        a0 = 2 * math.pi * i / segs
        a1 = 2 * math.pi * (i + 1) / segs
        col = colours[i % len(colours)]
        pi0 = (r_inner * math.sin(a0), 0, r_inner * math.cos(a0))
        pi1 = (r_inner * math.sin(a1), 0, r_inner * math.cos(a1))
        po0 = (r_outer * math.sin(a0), 0, r_outer * math.cos(a0))
        po1 = (r_outer * math.sin(a1), 0, r_outer * math.cos(a1))
        up = lambda p: (p[0], h, p[2])
        dn = lambda p: (p[0], -h, p[2])
        m.quad(up(pi0), up(po0), up(po1), up(pi1), col)
        m.quad(dn(pi0), dn(pi1), dn(po1), dn(po0), col)
        m.quad(dn(po0), dn(po1), up(po1), up(po0), col)
        m.quad(dn(pi1), dn(pi0), up(pi0), up(pi1), col)
    return m


def eyes(x, y, z, r, spread, look=(0, 0, 1)) -> Mesh:
    """A pair of friendly eyes (white, black pupil, a glint) facing +z."""
    m = Mesh()
    for sx in (-1, 1):
        cx = x + sx * spread
        m.add(sphere(r, rgb("#FFFFFF"), segs=10, rings=6).moved(cx, y, z))
        m.add(sphere(r * 0.55, rgb("#2B2340"), segs=8, rings=5).moved(cx, y, z + r * 0.62))
        m.add(sphere(r * 0.18, rgb("#FFFFFF"), segs=6, rings=4).moved(cx + r * 0.15, y + r * 0.2, z + r * 1.05))
    return m


# --------------------------------------------------------------------------------------- models

def duck() -> Mesh:
    yellow, orange = rgb("#FFD23F"), rgb("#FF8C2B")
    m = ellipsoid(0.36, 0.26, 0.42, yellow).moved(0, 0.3, -0.05)
    m.add(ellipsoid(0.12, 0.1, 0.22, yellow).rotated("x", 35).moved(0, 0.45, -0.42))  # tail
    m.add(sphere(0.22, yellow).moved(0, 0.72, 0.18))                                   # head
    m.add(ellipsoid(0.13, 0.045, 0.14, orange).moved(0, 0.66, 0.42))                   # beak
    m.add(eyes(0, 0.8, 0.34, 0.055, 0.1))
    for sx in (-1, 1):
        m.add(ellipsoid(0.07, 0.16, 0.28, rgb("#F5B800")).rotated("z", sx * 12).moved(sx * 0.33, 0.33, -0.05))
        m.add(box(0.12, 0.04, 0.16, orange).moved(sx * 0.13, 0, 0.08))                 # feet
        m.add(frustum(0.025, 0.025, 0.08, orange, segs=6).moved(sx * 0.13, 0.03, 0.0))
    return m


def pig() -> Mesh:
    pink, dark = rgb("#FF9EC4"), rgb("#E0709E")
    m = ellipsoid(0.34, 0.28, 0.42, pink).moved(0, 0.4, -0.05)
    m.add(sphere(0.25, pink).moved(0, 0.6, 0.3))
    m.add(frustum(0.11, 0.11, 0.08, dark, cap_colour=rgb("#FFC2DA")).rotated("x", 90).moved(0, 0.55, 0.52))
    for sx in (-1, 1):
        m.add(sphere(0.022, rgb("#A0406A"), segs=6, rings=4).moved(sx * 0.04, 0.56, 0.61))  # nostrils
        m.add(frustum(0.09, 0.0, 0.16, dark, segs=6).rotated("z", -sx * 30).moved(sx * 0.16, 0.78, 0.3))
        for z in (-0.25, 0.17):
            m.add(frustum(0.07, 0.07, 0.2, pink, cap_colour=dark).moved(sx * 0.17, 0, z))
    m.add(eyes(0, 0.7, 0.49, 0.05, 0.11))
    m.add(frustum(0.03, 0.015, 0.12, dark, segs=6).rotated("x", -60).moved(0, 0.45, -0.45))  # tail
    return m


def elephant() -> Mesh:
    grey, light = rgb("#9FB3C8"), rgb("#C7D6E6")
    m = ellipsoid(0.36, 0.3, 0.42, grey).moved(0, 0.48, -0.08)
    m.add(sphere(0.26, grey).moved(0, 0.72, 0.28))
    # Trunk: stacked tapering pieces curling down and out.
    y, z, r = 0.62, 0.5, 0.08
    for k in range(4):
        m.add(frustum(r, r * 0.85, 0.13, grey, segs=8).rotated("x", 160 - k * 10).moved(0, y, z))
        y -= 0.12
        z += 0.03 + k * 0.01
        r *= 0.85
    for sx in (-1, 1):
        m.add(ellipsoid(0.05, 0.22, 0.2, light).rotated("y", sx * 25).moved(sx * 0.3, 0.75, 0.2))  # ears
        for zz in (-0.3, 0.15):
            m.add(frustum(0.09, 0.09, 0.28, grey, cap_colour=light).moved(sx * 0.18, 0, zz))
        m.add(frustum(0.025, 0.0, 0.12, rgb("#FFFFFF"), segs=6).rotated("x", 70).moved(sx * 0.09, 0.58, 0.46))
    m.add(eyes(0, 0.84, 0.46, 0.045, 0.12))
    return m


def frog() -> Mesh:
    green, belly = rgb("#5DD39E"), rgb("#C9F2B8")
    m = ellipsoid(0.38, 0.24, 0.36, green).moved(0, 0.26, 0)
    m.add(ellipsoid(0.26, 0.14, 0.2, belly).moved(0, 0.2, 0.2))
    for sx in (-1, 1):
        m.add(sphere(0.12, green).moved(sx * 0.16, 0.5, 0.14))
        m.add(ellipsoid(0.12, 0.07, 0.22, green).moved(sx * 0.32, 0.07, 0.05))
        m.add(box(0.12, 0.03, 0.12, rgb("#3FB57F")).moved(sx * 0.3, 0, 0.28))
    m.add(eyes(0, 0.53, 0.22, 0.065, 0.16))
    m.add(ellipsoid(0.16, 0.03, 0.04, rgb("#E0567A")).moved(0, 0.32, 0.35))  # smile
    return m


def apple() -> Mesh:
    red = rgb("#F0453A")
    m = ellipsoid(0.4, 0.36, 0.4, red, segs=14, rings=9).moved(0, 0.36, 0)
    m.add(frustum(0.03, 0.025, 0.16, rgb("#7A4A2A"), segs=6).rotated("z", -10).moved(0, 0.68, 0))
    m.add(ellipsoid(0.14, 0.025, 0.07, rgb("#4CC46A")).rotated("z", 25).moved(0.12, 0.78, 0))
    m.add(sphere(0.07, rgb("#FF8A80"), segs=6, rings=4).moved(-0.17, 0.5, 0.32))  # shine
    return m


def orange() -> Mesh:
    rnd = random.Random(7)
    base = rgb("#FF9A1F")

    def peel(x, y, z):
        k = 0.92 + 0.1 * rnd.random()
        return (min(1, base[0] * k), min(1, base[1] * k), min(1, base[2] * k))

    m = sphere(0.4, base, segs=14, rings=9, shade=peel).moved(0, 0.4, 0)
    m.add(frustum(0.05, 0.02, 0.05, rgb("#5B8C2A"), segs=6).moved(0, 0.79, 0))
    m.add(ellipsoid(0.15, 0.025, 0.08, rgb("#3DAA5C")).rotated("z", -20).moved(-0.12, 0.82, 0))
    return m


def car() -> Mesh:
    body, cabin = rgb("#3D8BFF"), rgb("#FFFFFF")
    m = box(0.62, 0.22, 0.95, body).moved(0, 0.12, 0)
    m.add(box(0.52, 0.2, 0.5, body, top=rgb("#2F6FD6")).moved(0, 0.34, -0.08))
    m.add(box(0.54, 0.12, 0.46, rgb("#BFE6FF")).moved(0, 0.38, -0.08))  # windows
    for sx in (-1, 1):
        for z in (-0.3, 0.3):
            m.add(frustum(0.12, 0.12, 0.1, rgb("#30304A"), segs=10, cap_colour=rgb("#C9CCD8"))
                  .rotated("z", 90).moved(sx * 0.36 + (0.05 if sx < 0 else -0.05), 0.12, z))
        m.add(sphere(0.05, rgb("#FFF3A0"), segs=6, rings=4).moved(sx * 0.2, 0.24, 0.47))  # lamps
    m.add(box(0.3, 0.04, 0.02, cabin).moved(0, 0.16, 0.48))  # bumper
    return m


def bus() -> Mesh:
    yellow = rgb("#FFC83D")
    m = box(0.6, 0.5, 1.0, yellow, top=rgb("#FFB000")).moved(0, 0.12, 0)
    for side in (-1, 1):
        for z in (-0.3, 0.0, 0.3):
            m.add(box(0.02, 0.16, 0.2, rgb("#BFE6FF")).moved(side * 0.305, 0.4, z))
        for z in (-0.32, 0.32):
            m.add(frustum(0.12, 0.12, 0.1, rgb("#30304A"), segs=10, cap_colour=rgb("#C9CCD8"))
                  .rotated("z", 90).moved(side * 0.26, 0.12, z))
        m.add(sphere(0.045, rgb("#FFF3A0"), segs=6, rings=4).moved(side * 0.2, 0.22, 0.5))
    m.add(box(0.5, 0.2, 0.02, rgb("#BFE6FF")).moved(0, 0.38, 0.5))  # windscreen
    m.add(box(0.62, 0.05, 1.02, rgb("#F07F3C")).moved(0, 0.28, 0))   # stripe
    return m


def cube() -> Mesh:
    m = Mesh()
    c = box(0.7, 0.7, 0.7, rgb("#FF7A59"), top=rgb("#FFC83D"), front=rgb("#4FB3FF"))
    m.add(c.rotated("y", 20))
    return m


def pyramid() -> Mesh:
    m = frustum(0.5, 0.0, 0.75, rgb("#B98CFF"), segs=4, cap_colour=rgb("#8F62E0"))
    # Colour the four sides differently so the corners read clearly.
    cols = [rgb("#B98CFF"), rgb("#FF8FC7"), rgb("#4ED6C5"), rgb("#FFC83D")]
    m.tris = [(a, b, c, cols[i] if i < 4 else col) for i, (a, b, c, col) in enumerate(
        [t for t in m.tris if t[3] != rgb("#8F62E0")] + [t for t in m.tris if t[3] == rgb("#8F62E0")])]
    return m.rotated("y", 45)


def earth() -> Mesh:
    ocean, land, ice = rgb("#3A8DFF"), rgb("#5CCB6A"), rgb("#F4FBFF")
    rnd = random.Random(3)
    blobs = [(rnd.uniform(-1, 1), rnd.uniform(-0.6, 0.6), rnd.uniform(-1, 1)) for _ in range(9)]

    def paint(x, y, z):
        r = math.sqrt(x * x + y * y + z * z) or 1
        u = (x / r, y / r, z / r)
        if abs(u[1]) > 0.86:
            return ice
        for b in blobs:
            n = math.sqrt(sum(c * c for c in b)) or 1
            if sum(u[i] * b[i] / n for i in range(3)) > 0.82:
                return land
        return ocean

    m = sphere(0.42, ocean, segs=18, rings=12, shade=paint).rotated("z", 15).moved(0, 0.45, 0)
    return m


def saturn() -> Mesh:
    bands = [rgb("#F3C77B"), rgb("#E8A95B"), rgb("#F8DDA2")]

    def stripes(x, y, z):
        return bands[int((y + 1) * 9) % 3]

    m = sphere(0.3, bands[0], segs=16, rings=10, shade=stripes)
    m.add(ring(0.4, 0.56, 0.02, [rgb("#D9C3A0"), rgb("#C9AE85")]))
    return m.rotated("z", 20).rotated("x", 12).moved(0, 0.45, 0)


MODELS = {
    # name: (builder, scene)
    "duck": (duck, "NurseryAR"),
    "pig": (pig, "NurseryAR"),
    "elephant": (elephant, "NurseryAR"),
    "frog": (frog, "NurseryAR"),
    "apple": (apple, "LKGAR"),
    "orange": (orange, "LKGAR"),
    "car": (car, "LKGAR"),
    "bus": (bus, "LKGAR"),
    "cube": (cube, "UKGAR"),
    "pyramid": (pyramid, "UKGAR"),
    "earth": (earth, "UKGAR"),
    "saturn": (saturn, "UKGAR"),
}


def normalise(m: Mesh, width=0.9) -> Mesh:
    """Stand the model on y = 0, centred, its larger footprint side `width` long at most."""
    lo, hi = m.bounds()
    span = max(hi[0] - lo[0], hi[2] - lo[2], (hi[1] - lo[1]) * 0.8)
    s = width / span if span > width else 1.0
    cx, cz = (lo[0] + hi[0]) / 2, (lo[2] + hi[2]) / 2
    return m.moved(-cx, -lo[1], -cz).scaled(s)


# ------------------------------------------------------------------------------------------ glb

def glb(mesh: Mesh, name: str) -> bytes:
    pos = bytearray()
    col = bytearray()
    for a, b, c, colour in mesh.tris:
        rgba = bytes(int(round(max(0, min(1, v)) * 255)) for v in colour) + b"\xff"
        for p in (a, b, c):
            pos += struct.pack("<3f", *(round(v, 5) for v in p))
            col += rgba
    n = len(mesh.tris) * 3
    lo, hi = mesh.bounds()
    blob = bytes(pos) + bytes(col)
    doc = {
        "asset": {"version": "2.0", "generator": "Slate tools/ar/gen_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "material": 0,
                                                   "mode": 4}]}],
        "materials": [{"name": "faces", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                                  "metallicFactor": 0, "roughnessFactor": 0.9}}],
        "buffers": [{"byteLength": len(blob)}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": len(pos), "target": 34962},
                        {"buffer": 0, "byteOffset": len(pos), "byteLength": len(col), "target": 34962}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": n, "type": "VEC3",
             "min": [round(v, 5) for v in lo], "max": [round(v, 5) for v in hi]},
            {"bufferView": 1, "componentType": 5121, "normalized": True, "count": n, "type": "VEC4"},
        ],
    }
    js = json.dumps(doc, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    blob += b"\0" * (-len(blob) % 4)
    total = 12 + 8 + len(js) + 8 + len(blob)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(js), 0x4E4F534A) + js +
            struct.pack("<II", len(blob), 0x004E4942) + blob)


def build() -> dict[str, tuple[Mesh, str]]:
    return {name: (normalise(fn()), scene) for name, (fn, scene) in MODELS.items()}


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()
    models = build()
    if args.list:
        for name, (m, scene) in models.items():
            lo, hi = m.bounds()
            print(f"{name:10} {scene:10} {len(m.tris):5} triangles  "
                  f"{hi[0] - lo[0]:.2f} x {hi[1] - lo[1]:.2f} x {hi[2] - lo[2]:.2f}")
        return 0
    OUT.mkdir(parents=True, exist_ok=True)
    changed = []
    for name, (m, _) in models.items():
        data = glb(m, name)
        path = OUT / f"{name}.glb"
        if not path.exists() or path.read_bytes() != data:
            changed.append(path.name)
            if not args.check:
                path.write_bytes(data)
    for c in changed:
        print(("would change: " if args.check else "wrote: ") + c)
    return 1 if args.check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
