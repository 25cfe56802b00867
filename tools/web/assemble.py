#!/usr/bin/env python3
"""Puts the linked page together: program files, content packages, icons, manifest and a
service worker that keeps this build's files for offline use. Prints the page's weight.

Content goes in packages so the first screen waits only for what it shows: a top-level content
folder that some scene names but the first scene does not (an activity's quiz texts, tracing
paths, 3D models, ...) is a package of its own, and so are the pictures and sounds that only
other screens name (one package per screen, see split_content); a package is loaded when a
scene that needs it is opened (and in the background after the first frame, on an unmetered
line); everything else is the first package.

usage: assemble.py LINK_DIR PAGE_DIR   (LINK_DIR holds slate.html/.js/.wasm)"""
import gzip
import hashlib
import io
import os
import json
import re
import shutil
import sys
from pathlib import Path

from PIL import Image

import fonts  # tools/web/fonts.py
import png  # tools/web/png.py

try:
    import brotli  # python3-brotli (tools/web/install.sh)
except ImportError:  # the page still works; servers then send gzip or the plain bytes
    brotli = None

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
WEB = ROOT / "engine" / "platform" / "web"
ICON_SOURCE = ROOT / "content" / "pictures" / "class_nursery.png"
BACKGROUND = "#8fd3ff"


def icon(size, out, padding=0.0):
    """The app's picture on its sky colour; `padding` leaves the safe zone a maskable icon needs."""
    src = Image.open(ICON_SOURCE).convert("RGBA")
    canvas = Image.new("RGBA", (size, size), BACKGROUND)
    inner = round(size * (1 - 2 * padding))
    pic = src.resize((inner, inner), Image.LANCZOS)
    canvas.alpha_composite(pic, ((size - inner) // 2, (size - inner) // 2))
    made = io.BytesIO()
    canvas.convert("RGB").save(made, "PNG", optimize=True)
    out.write_bytes(png.optimised(made.getvalue(), out.parent.parent / "png-cache"))


def folders_named(path, folders):
    """Top-level content folders a JSON file names in its strings ("quiz/rhymes.json", "cards")."""
    try:
        text = path.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return set()
    return {s.split("/")[0] for s in re.findall(r'"((?:[^"\\]|\\.)*)"', text)} & folders


def split_content(content):
    """{package: [files]}, {scene: [packages]} and the order to fetch the packages in."""
    folders = {p.name for p in content.iterdir() if p.is_dir() and p.name != "scenes"}
    scene_files = sorted((content / "scenes").glob("*.json"))
    listed = json.loads((content / "scenes" / "scenes.json").read_text()).get("scenes", [])
    first = listed[0] if listed else "Start"
    named = {f.stem: folders_named(f, folders) for f in scene_files if f.name != "scenes.json"}
    own = sorted(set().union(*named.values()) - named.get(first, set()))
    # A package's own files may name another package's folder: a scene needs both.
    needs = {name: folders_named_all(content / name, folders) & set(own) for name in own}
    scenes = {}
    for scene, names in named.items():
        want, todo = set(), [n for n in names if n in own]
        while todo:
            n = todo.pop()
            if n not in want:
                want.add(n)
                todo.extend(needs[n])
        if want:
            scenes[scene] = sorted(want)
    rest = [p for p in sorted(content.rglob("*")) if shipped(p, content) and p.relative_to(content).parts[0] not in own]
    packages = {}
    for name in own:
        packages[name] = sorted(p for p in (content / name).rglob("*") if shipped(p, content))
    # The pictures and sounds of the other screens leave the first package too: each goes with
    # the first screen (in the scene list's order) that names it, and every screen naming it
    # waits for that screen's package. What only code names, what the first screen, a content
    # file outside the scenes or several screens' sound effects name stays in the first package,
    # and so do the scene files (cheap once compressed, and looked for before a scene is asked).
    moved = scene_packages(content, listed, first, {p.relative_to(content).as_posix() for p in rest})
    for path, (owner, name) in moved.items():
        packages.setdefault(name, []).append(content / path)
    for f in scene_files:
        if f.name == "scenes.json":
            continue
        mine = {moved[p][1] for p in named_by(f, moved, content)}
        if mine:
            scenes[f.stem] = sorted(set(scenes.get(f.stem, [])) | mine)
    packages = {"core": [p for p in rest if p.relative_to(content).as_posix() not in moved], **packages}
    # Fetched ahead in the order the scene list meets them.
    order = []
    for scene in listed + sorted(scenes):
        order += [n for n in scenes.get(scene, []) if n not in order]
    return packages, scenes, order


SIZED_COPY = re.compile(r"^@\d+x\d+$")


def shipped(path, content):
    """Whether a content file goes into the page. The pictures' sized copies (<dir>/@WxH/<name>)
    stay out: our pictures are small and drawn larger on a phone, so a copy at the drawn size is
    several times its picture's bytes (the 1080-wide phones' copies alone 9.5 MB against their
    pictures' 2.6 MB, and the few smaller copies 2.3 MB more), while the painter makes the same
    pixels from the picture. The copies' list stays, and a copy not there is passed over."""
    return path.is_file() and not any(SIZED_COPY.match(part) for part in path.relative_to(content).parts[:-1])


def names_in(path, candidates):
    """The content paths among `candidates` that a JSON file names exactly."""
    try:
        text = path.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return set()
    return {s for s in re.findall(r'"((?:[^"\\]|\\.)*)"', text)} & set(candidates)


def named_by(path, candidates, content):
    """The content paths among `candidates` a JSON file names: exactly, or as a folder of pictures
    or sounds whose files the code picks at run time ("nameVoiceFolder": "audio/voice/puzzle")."""
    exact = names_in(path, candidates)
    try:
        text = path.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return exact
    folders = [s.rstrip("/") + "/" for s in re.findall(r'"((?:[^"\\]|\\.)*)"', text)
               if s.count("/") >= 1 and s.split("/")[0] in ("pictures", "audio") and (content / s).is_dir()]
    return exact | {c for c in candidates if any(c.startswith(f) for f in folders)}


def scene_packages(content, listed, first, shared):
    """{content path: (scene, package)} for the first package's pictures and sounds that go with
    one of the other screens (see split_content)."""
    scene_files = {f.stem: f for f in sorted((content / "scenes").glob("*.json")) if f.name != "scenes.json"}
    kept = names_in(scene_files[first], shared) if first in scene_files else set()
    for f in content.rglob("*.json"):
        if f.relative_to(content).parts[0] != "scenes":
            kept |= names_in(f, shared)
    code = ""
    for f in [*(ROOT / "engine").rglob("*.[ch]*"), *(ROOT / "app").rglob("*.[ch]*")]:
        kept |= names_in(f, shared)  # a path the code itself names may be wanted on any screen
        code += f.read_text(encoding="utf-8", errors="replace")
    users = {}
    for scene in listed + sorted(set(scene_files) - set(listed)):
        if scene not in scene_files:
            continue
        exact = names_in(scene_files[scene], shared)
        for path in sorted(named_by(scene_files[scene], shared, content)):
            top = path.split("/")[0]
            if path in kept or (path not in exact and path.rpartition("/")[0] in code):
                continue  # wanted elsewhere, or its folder is one the code also picks files from
            # A font only some screens name (Devanagari's bold face) waits for them too; the
            # faces the code falls back to are named there and stay.
            if top == "fonts" and path.endswith(".ttf"):
                if path not in code:  # a plain search: a quote in a character literal misleads names_in
                    users.setdefault(path, []).append(scene)
                continue
            if top not in ("pictures", "audio") or path.startswith("audio/sfx/"):
                continue
            users.setdefault(path, []).append(scene)
    # One screen's own go with it; those several screens name, in one package they all wait for.
    return {path: (scenes[0], "scene-" + re.sub(r"[^A-Za-z0-9]+", "-", scenes[0]).strip("-").lower())
            if len(scenes) == 1 else ("", "screens") for path, scenes in users.items()}


def folders_named_all(folder, folders):
    out = set()
    for f in folder.rglob("*.json"):
        out |= folders_named(f, folders)
    return out


def write_packages(content, page):
    """content-NAME.data (the files one after another) and packages.js, the index the page's
    loader reads: where each file lies in its package and which packages each scene needs.
    Pictures go in with the same pixels in fewer bytes (png.py), fonts cut to the letters
    written (fonts.py); every other file as it is."""
    packages, scenes, order = split_content(content)
    letters = fonts.wanted(content)
    pictures = png.optimise_all([f for files in packages.values() for f in files], page.parent / "png-cache")
    index = {}
    for name, files in packages.items():
        data = page / f"content-{name}.data"
        entries, at = [], 0
        with data.open("wb") as out:
            for f in files:
                raw = pictures[f] if f in pictures else f.read_bytes()
                if f.suffix == ".ttf":  # under the name the code asks for, cut to what is written
                    raw = fonts.subset_bytes(raw, letters)
                out.write(raw)
                entries.append(["/content/" + f.relative_to(content).as_posix(), at, at + len(raw)])
                at += len(raw)
        index[name] = {"file": data.name, "bytes": at, "files": entries}
    manifest = {"first": "core", "packages": index, "scenes": scenes, "order": order}
    (page / "packages.js").write_text("var slatePackages = " + json.dumps(manifest, separators=(",", ":")) + ";\n")
    return index


# Worth compressing: the program and text. Pictures and sounds inside the packages are already
# compressed, but the packages' indexes and JSON shrink, so they are compressed as well.
COMPRESSED = {".wasm", ".js", ".html", ".data", ".webmanifest", ".json"}


def precompress(page):
    """NAME.gz and NAME.br beside each file worth it, made once here so a server sends them as
    they are (./serve-web, or any static server set up as docs/web.md shows). A copy that would
    not be smaller is not written. Returns {name: {"gzip": bytes, "br": bytes}}."""
    out = {}
    for p in sorted(page.iterdir()):
        if p.suffix not in COMPRESSED or not p.is_file():
            continue
        raw = p.read_bytes()
        sizes = {}
        variants = [("gzip", ".gz", lambda b: gzip.compress(b, 9, mtime=0))]
        # Brotli's best quality costs time here (about 25 s for the program) and nothing in the
        # browser, and the first screen waits for the program, the page and the first package:
        # 11 makes the program a ninth smaller than 9. The other packages are mostly pictures and
        # sounds compressed already, where 11 gains little for its time.
        quality = 9 if p.suffix == ".data" and p.name != "content-core.data" else 11
        if brotli is not None:
            variants.append(("br", ".br", lambda b, q=quality: brotli.compress(b, quality=q)))
        for coding, ext, make in variants:
            packed = make(raw)
            if len(packed) < min([len(raw), *sizes.values()]):  # a br copy only where it beats gzip
                target = p.with_name(p.name + ext)
                target.write_bytes(packed)
                st = p.stat()
                os.utime(target, (st.st_atime, st.st_mtime))  # revalidates like the file it stands for
                sizes[coding] = len(packed)
        out[p.name] = sizes
    return out


def main():
    link, page = Path(sys.argv[1]), Path(sys.argv[2])
    if page.exists():
        shutil.rmtree(page)
    page.mkdir(parents=True)
    shutil.copy(link / "slate.html", page / "index.html")
    for ext in ("js", "wasm"):
        shutil.copy(link / f"slate.{ext}", page / f"slate.{ext}")
    packages = write_packages(CONTENT, page)
    icon(192, page / "icon-192.png")
    icon(512, page / "icon-512.png")
    icon(512, page / "icon-maskable-512.png", padding=0.1)
    manifest = {
        "name": "Slate",
        "short_name": "Slate",
        "description": "Letters, numbers, games and songs for little learners.",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "any",
        "background_color": BACKGROUND,
        "theme_color": BACKGROUND,
        "icons": [
            {"src": "icon-192.png", "sizes": "192x192", "type": "image/png"},
            {"src": "icon-512.png", "sizes": "512x512", "type": "image/png"},
            {"src": "icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
    }
    (page / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")
    files = sorted(p.name for p in page.iterdir())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (page / name).read_bytes())
    # Installing keeps what the first screen needs; the activities' packages are kept as the
    # page fetches them.
    later = {v["file"] for k, v in packages.items() if k != "core"}
    # The page writes the packages it fetched into the worker's cache, so it is told its name.
    cache = "slate-" + digest.hexdigest()[:16]
    with (page / "packages.js").open("a") as index:
        index.write(f"slatePackages.cache = {json.dumps(cache)};\n")
        # The loading bar counts the program's bytes as they stream in: its size once decoded.
        program = {"file": "slate.wasm", "bytes": (page / "slate.wasm").stat().st_size}
        index.write(f"slatePackages.program = {json.dumps(program)};\n")
    worker = (WEB / "sw.js").read_text()
    worker = (worker.replace("'slate-@VERSION@'", json.dumps(cache))
              .replace("@FILES@", json.dumps(["./"] + [f for f in files if f not in later]))
              .replace("@LATER@", json.dumps(sorted(later))))
    (page / "sw.js").write_text(worker)

    packed = precompress(page)
    sizes = {}
    for name in sorted(p.name for p in page.iterdir() if p.suffix not in (".gz", ".br")):
        raw_len = (page / name).stat().st_size
        own = packed.get(name, {})
        sizes[name] = {"bytes": raw_len, "gzip": own.get("gzip", raw_len), "br": own.get("br", own.get("gzip", raw_len))}
    total = sum(v["bytes"] for v in sizes.values())
    total_gz = sum(v["gzip"] for v in sizes.values())
    total_br = sum(v["br"] for v in sizes.values())
    first = [n for n in sizes if n not in later]
    first_screen = {k: sum(sizes[n][k] for n in first) for k in ("bytes", "gzip", "br")}
    weight = {"files": sizes, "total": total, "total_gzip": total_gz, "total_br": total_br, "first_screen": first_screen}
    (page.parent / "page-weight.json").write_text(json.dumps(weight, indent=2) + "\n")
    for name in ["slate.wasm", "slate.js", "index.html", "packages.js"] + sorted(n for n in sizes if n.endswith(".data")):
        v = sizes[name]
        print(f"  {name:<22} {v['bytes'] / 1e6:7.2f} MB  (gzip {v['gzip'] / 1e6:.2f} MB, brotli {v['br'] / 1e6:.2f} MB)")
    f = first_screen
    print(f"  {'first screen':<22} {f['bytes'] / 1e6:7.2f} MB  (gzip {f['gzip'] / 1e6:.2f} MB, brotli {f['br'] / 1e6:.2f} MB)")
    print(f"  {'total':<22} {total / 1e6:7.2f} MB  (gzip {total_gz / 1e6:.2f} MB, brotli {total_br / 1e6:.2f} MB)")


if __name__ == "__main__":
    main()
