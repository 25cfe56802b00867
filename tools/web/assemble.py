#!/usr/bin/env python3
"""Puts the linked page together: program files, icons, manifest and a service worker that
keeps exactly this build's files for offline use. Prints the page's weight.

usage: assemble.py LINK_DIR PAGE_DIR   (LINK_DIR holds slate.html/.js/.wasm/.data)"""
import gzip
import hashlib
import json
import shutil
import sys
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parents[2]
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
    canvas.convert("RGB").save(out, optimize=True)


def main():
    link, page = Path(sys.argv[1]), Path(sys.argv[2])
    if page.exists():
        shutil.rmtree(page)
    page.mkdir(parents=True)
    shutil.copy(link / "slate.html", page / "index.html")
    for ext in ("js", "wasm", "data"):
        shutil.copy(link / f"slate.{ext}", page / f"slate.{ext}")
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
    worker = (WEB / "sw.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
    (page / "sw.js").write_text(worker)

    sizes = {}
    for p in sorted(page.iterdir()):
        raw = p.read_bytes()
        sizes[p.name] = {"bytes": len(raw), "gzip": len(gzip.compress(raw, 9))}
    total = sum(v["bytes"] for v in sizes.values())
    total_gz = sum(v["gzip"] for v in sizes.values())
    (page.parent / "page-weight.json").write_text(json.dumps({"files": sizes, "total": total, "total_gzip": total_gz},
                                                             indent=2) + "\n")
    for name in ("slate.wasm", "slate.js", "slate.data", "index.html"):
        v = sizes[name]
        print(f"  {name:<12} {v['bytes'] / 1e6:7.2f} MB  ({v['gzip'] / 1e6:.2f} MB compressed)")
    print(f"  {'total':<12} {total / 1e6:7.2f} MB  ({total_gz / 1e6:.2f} MB compressed)")


if __name__ == "__main__":
    main()
