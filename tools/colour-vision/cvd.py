#!/usr/bin/python3
"""Colour-vision simulation over screenshots: how a child with protanopia, deuteranopia or
tritanopia sees a screen, and whether two states of it (a right and a wrong answer) still differ
by shape once colour is taken away.

    /usr/bin/python3 tools/colour-vision/cvd.py simulate shot.png [more.png ...] --out DIR
        writes DIR/shot.protanopia.png, DIR/shot.deuteranopia.png, DIR/shot.tritanopia.png
    /usr/bin/python3 tools/colour-vision/cvd.py differ right.png wrong.png --box X Y W H [--box2 X Y W H]
        compares the box (pixels, top-left origin; --box2: where it lies in the second picture)
        under each simulation and exits 1 when the two do not differ by shape under one of them

The simulation is the full-severity dichromacy model of Machado, Oliveira and Fernandes (2009),
applied in linear RGB. "By shape" means after each box's lightness is normalised (its mean taken
away and its spread scaled to one): a tick against a cross scores high, a red box against a green
one of the same layout scores nothing, however different the two colours are.
"""

from __future__ import annotations

import argparse
import pathlib
import sys

import numpy as np
from PIL import Image

KINDS = {
    "protanopia": np.array([[0.152286, 1.052583, -0.204868],
                            [0.114503, 0.786281, 0.099216],
                            [-0.003882, -0.048116, 1.051998]]),
    "deuteranopia": np.array([[0.367322, 0.860646, -0.227968],
                              [0.280085, 0.672501, 0.047413],
                              [-0.011820, 0.042940, 0.968881]]),
    "tritanopia": np.array([[1.255528, -0.076749, -0.178779],
                            [-0.078411, 0.930809, 0.147602],
                            [0.004733, 0.691367, 0.303900]]),
}
# Normalised lightness maps this far apart (mean absolute difference) differ by shape.
SHAPE_THRESHOLD = 0.35
# Spread of linear lightness below which a box counts as plain.
MIN_PATTERN = 0.03


def _to_linear(c: np.ndarray) -> np.ndarray:
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def _to_srgb(c: np.ndarray) -> np.ndarray:
    return np.where(c <= 0.0031308, c * 12.92, 1.055 * np.power(c, 1 / 2.4) - 0.055)


def simulate(rgb: np.ndarray, kind: str) -> np.ndarray:
    """rgb: H x W x 3 floats in [0, 1] (sRGB). Returns the same, as that eye sees it."""
    lin = _to_linear(rgb)
    out = np.clip(lin @ KINDS[kind].T, 0, 1)
    return _to_srgb(out)


def load(path: str) -> np.ndarray:
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.float64) / 255


def save(rgb: np.ndarray, path: pathlib.Path) -> None:
    Image.fromarray(np.round(np.clip(rgb, 0, 1) * 255).astype(np.uint8)).save(path)


def lightness(rgb: np.ndarray) -> np.ndarray:
    return _to_linear(rgb) @ np.array([0.2126, 0.7152, 0.0722])


def shape_map(rgb: np.ndarray) -> np.ndarray:
    """The box's lightness with its level and contrast taken out: only its pattern is left."""
    lum = lightness(rgb)
    spread = lum.std()
    # A box without a visible pattern (a plain fill, its soft shading) has no shape to compare:
    # scaling its faint ripples up would make two plain boxes look different.
    if spread < MIN_PATTERN:
        return np.zeros_like(lum)
    return (lum - lum.mean()) / spread


def crop(rgb: np.ndarray, box) -> np.ndarray:
    x, y, w, h = (int(round(v)) for v in box)
    x, y = max(0, x), max(0, y)
    return rgb[y:y + h, x:x + w]


def shape_difference(a: np.ndarray, b: np.ndarray) -> float:
    if a.shape != b.shape:
        h, w = a.shape[:2]
        b = np.asarray(Image.fromarray(np.round(b * 255).astype(np.uint8)).resize((w, h)), dtype=np.float64) / 255
    return float(np.abs(shape_map(a) - shape_map(b)).mean())


def cmd_simulate(args) -> int:
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name in args.pictures:
        rgb = load(name)
        for kind in KINDS:
            target = out / f"{pathlib.Path(name).stem}.{kind}.png"
            save(simulate(rgb, kind), target)
            print(f"wrote {target}")
    return 0


def cmd_differ(args) -> int:
    a, b = load(args.first), load(args.second)
    box_a = args.box
    box_b = args.box2 or args.box
    ok = True
    for kind in ["none", *KINDS]:
        ca, cb = crop(a, box_a), crop(b, box_b)
        if ca.size == 0 or cb.size == 0:
            print(f"{kind}: the box lies outside the picture", file=sys.stderr)
            return 2
        if kind != "none":
            ca, cb = simulate(ca, kind), simulate(cb, kind)
        score = shape_difference(ca, cb)
        same = score < SHAPE_THRESHOLD
        ok = ok and not same
        print(f"{kind}: shape difference {score:.2f} ({'too alike' if same else 'differ'})")
    return 0 if ok else 1


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="command", required=True)
    s = sub.add_parser("simulate", help="write each picture as each kind of colour blindness sees it")
    s.add_argument("pictures", nargs="+")
    s.add_argument("--out", required=True)
    d = sub.add_parser("differ", help="exit 1 unless two boxes differ by shape under every simulation")
    d.add_argument("first")
    d.add_argument("second")
    d.add_argument("--box", type=float, nargs=4, required=True, metavar=("X", "Y", "W", "H"))
    d.add_argument("--box2", type=float, nargs=4, metavar=("X", "Y", "W", "H"))
    args = ap.parse_args()
    return cmd_simulate(args) if args.command == "simulate" else cmd_differ(args)


if __name__ == "__main__":
    sys.exit(main())
