#!/usr/bin/python3
"""Smaller PNG files for the page, with the same pixels.

The pictures are written by our tools with Pillow's quick settings (and backgrounds keep an alpha
channel they never use); optipng finds a better filter and deflate setting and drops what the
pixels do not need, a quarter of the bytes a phone downloads. Each copy is decoded and compared
with its source, pixel for pixel, and the source is kept where they differ or optipng is not
there, so the page never shows a different picture from the desktop.

Copies are kept in a cache folder under the digest of the source and the settings, so a second
build costs a read.

usage: png.py CACHE_DIR FILE.png...   prints each file's size before and after"""
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from PIL import Image

# -o2: of optipng's levels the last one that pays (higher ones try many more settings for well
# under 1 % more); -strip all: text and time chunks say nothing the app reads.
ARGS = ["-quiet", "-o2", "-strip", "all"]
VERSION = "1"  # part of every cache key; change it with ARGS


def same_pixels(a, b):
    with Image.open(io.BytesIO(a)) as x, Image.open(io.BytesIO(b)) as y:
        return x.size == y.size and x.convert("RGBA").tobytes() == y.convert("RGBA").tobytes()


def optimised(raw, cache):
    """`raw` (PNG bytes) as small as optipng makes it with the same pixels, or `raw` itself."""
    key = hashlib.sha256(raw + b"\0" + " ".join(ARGS + [VERSION]).encode()).hexdigest()
    kept = Path(cache) / f"{key}.png"
    if kept.is_file():
        return kept.read_bytes()
    optipng = shutil.which("optipng")
    if optipng is None:
        return raw
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = Path(tmp, "in.png"), Path(tmp, "out.png")
        src.write_bytes(raw)
        done = subprocess.run([optipng, *ARGS, "-out", str(dst), str(src)], capture_output=True)
        out = dst.read_bytes() if done.returncode == 0 and dst.is_file() else raw
    try:
        if len(out) >= len(raw) or not same_pixels(raw, out):
            out = raw
    except OSError:  # not a picture Pillow reads: the app's loader judges it, as it is
        out = raw
    Path(cache).mkdir(parents=True, exist_ok=True)
    part = kept.with_suffix(f".{os.getpid()}.part")
    part.write_bytes(out)
    part.replace(kept)  # whole or not at all, if two builds fill the cache at once
    return out


def optimise_all(files, cache, jobs=4):
    """{path: bytes} for every PNG in `files`, optimised side by side (optipng runs as its own
    process, so threads are enough). Four at a time: the machine is shared with other builds."""
    pngs = sorted({Path(f) for f in files if Path(f).suffix.lower() == ".png"})
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        return dict(zip(pngs, pool.map(lambda p: optimised(p.read_bytes(), cache), pngs)))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    before = after = 0
    for path, out in optimise_all(argv[2:], argv[1]).items():
        size = path.stat().st_size
        before, after = before + size, after + len(out)
        print(f"{path}: {size} -> {len(out)} bytes")
    print(f"{before / 1e6:.2f} MB -> {after / 1e6:.2f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
