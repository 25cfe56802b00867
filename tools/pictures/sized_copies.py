#!/usr/bin/python3
"""Sized copies of the pictures: each picture stored again at the sizes it is drawn at on the
common screen classes, so the app decodes a small file and lays it down pixel for pixel instead
of decoding the full picture and resampling it.

    # 1. what is drawn where: every scene run headless on every screen class
    /usr/bin/python3 tools/pictures/sized_copies.py measure --slate build/dev/app/slate
    # 2. the copies, made with the painter's own filter
    /usr/bin/python3 tools/pictures/sized_copies.py write --resizer build/dev/tools/pictures/slate-resize-picture
    # the committed copies are what the measurement asks for and are made from today's pictures
    /usr/bin/python3 tools/pictures/sized_copies.py --check

Layout:
- tools/pictures/drawn_sizes.json: the measurement, {screen: {picture: ["WxH", ...]}} for the
  whole pictures each screen class draws upright and holds still (SLATE_DRAWN_PICTURES).
- content/<dir>/@<W>x<H>/<name>.png: the copy of content/<dir>/<name>.png at W x H pixels.
- content/sized_pictures.txt: what the app reads, one line a picture:
  "<picture> <its WxH> <copy WxH> ..." (a copy for each size a screen class draws it at, larger
  or smaller than the picture, up to the screen's own size; the picture itself serves the rest).
- tools/pictures/sized_copies.lock: sha256 of each picture and each copy, which --check holds
  the files to (a picture redrawn without new copies is stale).
A browser build that ships one screen class takes, per picture, the copies drawn_sizes.json
lists for that class (or none: the app falls back to the next larger copy, then the picture).
"""

from __future__ import annotations

import argparse
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
DRAWN = ROOT / "tools/pictures/drawn_sizes.json"
LIST = CONTENT / "sized_pictures.txt"
LOCK = ROOT / "tools/pictures/sized_copies.lock"
# Phones upright and on their side (16:9 and 20:9), the small-phone class and the common 16:10
# tablet (800x1280).
SCREENS = ["1080x1920", "1920x1080", "720x1280", "1280x720", "1080x2400", "2400x1080", "800x1280", "1280x800"]
# A size drawn in fewer frames than this is an animation passing through, not worth a file,
# unless the screen as it rests shows it (a still screen's frames are kept, not drawn, so a
# picture that comes in late may be drawn only a few times).
SETTLED_FRAMES = 10
FRAMES = 90
COPY_DIR = re.compile(r"^@(\d+)x(\d+)$")


def copy_path(picture: str, w: int, h: int) -> str:
    d, _, name = picture.rpartition("/")
    return f"{d + '/' if d else ''}@{w}x{h}/{name}"


def sha(path: pathlib.Path) -> str:
    return hashlib.sha256(path.read_bytes()).hexdigest()


def picture_size(path: pathlib.Path) -> tuple[int, int]:
    from PIL import Image
    with Image.open(path) as im:
        return im.size


# ---- measure ---------------------------------------------------------------------------------

def run_scene(slate: str, scene: str, screen: str) -> dict:
    with tempfile.TemporaryDirectory(prefix="slate-sized-") as tmp:
        out = pathlib.Path(tmp) / "drawn.json"
        data = pathlib.Path(tmp) / "data"
        data.mkdir()
        env = {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "SDL_FRAMEBUFFER_ACCELERATION": "0",
               "PATH": "/usr/bin:/bin", "SLATE_DRAWN_PICTURES": str(out)}
        cmd = [slate, "--headless", "--scene", scene, "--size", screen, "--frames", str(FRAMES),
               "--fixed-dt", "0.0166667", "--seed", "1", "--data-dir", str(data)]
        r = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=120)
        if r.returncode != 0 or not out.exists():
            raise RuntimeError(f"{scene} at {screen}: exit {r.returncode}\n{r.stdout[-2000:]}{r.stderr[-2000:]}")
        return json.loads(out.read_text())


def measure(args) -> int:
    scenes = json.loads((CONTENT / "scenes/scenes.json").read_text())["scenes"]
    drawn: dict[str, dict[str, set[str]]] = {s: {} for s in SCREENS}
    jobs = [(scene, screen) for scene in scenes for screen in SCREENS]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for (scene, screen), seen in zip(jobs, pool.map(lambda j: run_scene(args.slate, *j), jobs)):
            for picture, screens in seen.items():
                if picture.startswith("/"):
                    continue  # not content: a test's own file
                for shown, sizes in screens.items():
                    if shown != screen:
                        continue
                    for size, seen in sizes.items():
                        if seen["frames"] >= SETTLED_FRAMES or seen["resting"]:
                            drawn[screen].setdefault(picture, set()).add(size)
    out = {s: {p: sorted(v, key=lambda t: tuple(map(int, t.split("x")))) for p, v in sorted(d.items())}
           for s, d in drawn.items()}
    DRAWN.write_text(json.dumps(out, indent=1, sort_keys=True) + "\n")
    print(f"{DRAWN.relative_to(ROOT)}: {sum(len(d) for d in out.values())} pictures drawn over "
          f"{len(scenes)} scenes x {len(SCREENS)} screens")
    return 0


# ---- what the measurement asks for -----------------------------------------------------------

def wanted() -> dict[str, tuple[tuple[int, int], list[tuple[int, int]]]]:
    """Per picture: its size and the copies it should have (smaller than it, smallest first)."""
    drawn = json.loads(DRAWN.read_text())
    sizes: dict[str, set[tuple[int, int]]] = {}
    for screen, pictures in drawn.items():
        sw, sh = map(int, screen.split("x"))
        for picture, shown in pictures.items():
            for s in shown:
                w, h = map(int, s.split("x"))
                # A background trimmed to the screen's shape is a little larger than it; grown
                # far past the screen, most of a copy would never show, and such a picture is
                # resized from its own file.
                if w * h <= 2 * sw * sh:
                    sizes.setdefault(picture, set()).add((w, h))
    out = {}
    for picture, shown in sorted(sizes.items()):
        src = CONTENT / picture
        if not src.is_file() or src.suffix.lower() != ".png":
            continue
        pw, ph = picture_size(src)
        copies = sorted((s for s in shown if s != (pw, ph)), key=lambda s: (s[0] * s[1], s))
        if copies:
            out[picture] = ((pw, ph), copies)
    return out


def existing_copies() -> set[str]:
    found = set()
    for d in CONTENT.rglob("@*"):
        if d.is_dir() and COPY_DIR.match(d.name):
            for f in d.rglob("*"):
                if f.is_file():
                    found.add(f.relative_to(CONTENT).as_posix())
    return found


def list_text(want) -> str:
    lines = ["# Sized copies of pictures, made by tools/pictures/sized_copies.py (do not edit):",
             "# picture, its size, then the sizes of its copies (each in <dir>/@<W>x<H>/<name>)."]
    for picture, ((pw, ph), copies) in want.items():
        lines.append(" ".join([picture, f"{pw}x{ph}"] + [f"{w}x{h}" for w, h in copies]))
    return "\n".join(lines) + "\n"


# ---- write -----------------------------------------------------------------------------------

def save_copy(raw: bytes, w: int, h: int, source: pathlib.Path, out: pathlib.Path) -> None:
    """The resized pixels in the picture's own colour type where that loses nothing."""
    from PIL import Image
    im = Image.frombytes("RGBA", (w, h), raw)
    with Image.open(source) as src:
        mode = src.mode
    if im.getchannel("A").getextrema()[0] == 255:
        im = im.convert("RGB")
        if mode in ("L", "I", "I;16"):
            r, g, b = im.split()
            if r.tobytes() == g.tobytes() == b.tobytes():
                im = r
    if mode == "P":
        colours = im.getcolors(256)
        if colours is not None:  # few enough colours for a palette: kept one
            pal = im.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
            if pal.convert(im.mode).tobytes() == im.tobytes():
                im = pal
    out.parent.mkdir(parents=True, exist_ok=True)
    # Rows without a PNG filter decode about three times faster than the adaptive filters an
    # optimiser picks (a 1350x2400 background: 11 ms instead of 31), for a few per cent more
    # bytes on these drawn pictures; a copy where that costs much more keeps the smaller file.
    plain = unfiltered_png(im) if im.mode in ("L", "RGB", "LA", "RGBA") else None
    im.save(out, optimize=True)
    if plain is not None and len(plain) <= PLAIN_ROWS_AT_MOST * out.stat().st_size:
        out.write_bytes(plain)


# How much larger than the optimised file an unfiltered one may be.
PLAIN_ROWS_AT_MOST = 1.25


def unfiltered_png(im) -> bytes:
    """The picture as a PNG whose rows carry filter type 0, deflated at level 9."""
    import struct
    import zlib
    colour = {"L": 0, "RGB": 2, "LA": 4, "RGBA": 6}[im.mode]
    w, h = im.size
    row = w * len(im.mode)
    data = im.tobytes()
    raw = b"".join(b"\0" + data[y * row:(y + 1) * row] for y in range(h))

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(args) -> int:
    want = wanted()
    keep = {copy_path(p, w, h) for p, (_, copies) in want.items() for w, h in copies}
    for rel in existing_copies() - keep:
        (CONTENT / rel).unlink()
    for d in sorted(CONTENT.rglob("@*"), key=lambda p: -len(p.parts)):
        if d.is_dir() and COPY_DIR.match(d.name) and not any(d.rglob("*")):
            d.rmdir()
    old = read_lock()
    jobs = []
    for picture, (_, copies) in want.items():
        src_sha = sha(CONTENT / picture)
        for w, h in copies:
            rel = copy_path(picture, w, h)
            out = CONTENT / rel
            if (not args.force and out.is_file() and old.get(picture) == src_sha
                    and old.get(rel) == sha(out)):
                continue  # made from this very picture already
            jobs.append((picture, w, h, rel))
    with tempfile.TemporaryDirectory(prefix="slate-sized-") as tmp:
        lines = []
        for i, (picture, w, h, rel) in enumerate(jobs):
            lines.append(f"{CONTENT / picture}\t{w}\t{h}\t{tmp}/{i}.rgba\n")
        r = subprocess.run([args.resizer], input="".join(lines), capture_output=True, text=True)
        answers = r.stdout.splitlines()
        if r.returncode != 0 or len(answers) != len(jobs):
            print(f"the resizer failed: {r.stderr}", file=sys.stderr)
            return 1
        failed = 0
        for i, ((picture, w, h, rel), answer) in enumerate(zip(jobs, answers)):
            if answer != "ok":
                print(f"{picture} at {w}x{h}: {answer}", file=sys.stderr)
                failed += 1
                continue
            save_copy(pathlib.Path(f"{tmp}/{i}.rgba").read_bytes(), w, h, CONTENT / picture, CONTENT / rel)
        if failed:
            return 1
    LIST.write_text(list_text(want))
    lock = []
    for picture, (_, copies) in want.items():
        lock.append(f"{sha(CONTENT / picture)}  {picture}")
        for w, h in copies:
            rel = copy_path(picture, w, h)
            lock.append(f"{sha(CONTENT / rel)}  {rel}")
    LOCK.write_text("\n".join(lock) + "\n")
    copies = sum(len(c) for _, c in want.values())
    size = sum((CONTENT / copy_path(p, w, h)).stat().st_size for p, (_, c) in want.items() for w, h in c)
    print(f"{len(want)} pictures, {copies} copies ({size / 1e6:.2f} MB), {len(jobs)} made now")
    return 0


def read_lock() -> dict[str, str]:
    out = {}
    if LOCK.exists():
        for line in LOCK.read_text().splitlines():
            digest, _, rel = line.partition("  ")
            if rel:
                out[rel] = digest
    return out


# ---- check -----------------------------------------------------------------------------------

def check() -> int:
    want = wanted()
    problems = []
    if not LIST.exists() or LIST.read_text() != list_text(want):
        problems.append(f"{LIST.relative_to(ROOT)} is not what {DRAWN.relative_to(ROOT)} asks for")
    lock = read_lock()
    keep = set()
    for picture, (_, copies) in want.items():
        if lock.get(picture) != sha(CONTENT / picture):
            problems.append(f"{picture} changed since its copies were made")
        for w, h in copies:
            rel = copy_path(picture, w, h)
            keep.add(rel)
            f = CONTENT / rel
            if not f.is_file():
                problems.append(f"{rel} is missing")
            elif lock.get(rel) != sha(f):
                problems.append(f"{rel} is not the copy the tool made")
            elif picture_size(f) != (w, h):
                problems.append(f"{rel} is not {w}x{h}")
    for rel in sorted(existing_copies() - keep):
        problems.append(f"{rel} is a copy no screen draws")
    for p in problems[:40]:
        print(p)
    if problems:
        print(f"{len(problems)} problems; make the copies again: "
              "tools/pictures/sized_copies.py write --resizer build/dev/tools/pictures/slate-resize-picture")
        return 1
    print(f"{len(want)} pictures' sized copies are up to date")
    return 0


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail when a copy is missing, stale or extra")
    sub = ap.add_subparsers(dest="command")
    m = sub.add_parser("measure")
    m.add_argument("--slate", default=str(ROOT / "build/dev/app/slate"))
    m.add_argument("--jobs", type=int, default=4)
    w = sub.add_parser("write")
    w.add_argument("--resizer", default=str(ROOT / "build/dev/tools/pictures/slate-resize-picture"))
    w.add_argument("--force", action="store_true", help="make every copy again")
    args = ap.parse_args()
    if args.check:
        return check()
    if args.command == "measure":
        return measure(args)
    if args.command == "write":
        return write(args)
    ap.print_help()
    return 2


if __name__ == "__main__":
    sys.exit(main())
