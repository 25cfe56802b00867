#!/usr/bin/python3
"""Screenshots of every scene of the scene list, portrait phone and landscape tablet, plus a
contact sheet per orientation, for looking at the screens after a change.

    /usr/bin/python3 tools/scenes/screenshots.py [--slate build-shell/app/slate] [--out /tmp/slate-shots]
        [--scene NAME ...] [--frames 40] [--language hi]

Each scene is started on its own with a fresh data folder (so onboarding screens show their
first-launch state, in the language given: the grown-ups' screens in Hindi with --language hi)
and a fixed time step; the shot is taken after --frames frames, once the
opening transition square has slid away.
"""

from __future__ import annotations

import argparse
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
SIZES = {"portrait": (1080, 1920), "landscape": (1920, 1080)}


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("--slate", default=str(ROOT / "build-shell" / "app" / "slate"))
    ap.add_argument("--out", default="/tmp/slate-shots")
    ap.add_argument("--scene", action="append")
    ap.add_argument("--frames", type=int, default=40)
    ap.add_argument("--sheet-columns", type=int, default=6)
    ap.add_argument("--language", help="the grown-ups' language on the fresh data folder (en, hi)")
    args = ap.parse_args()
    names = args.scene or json.loads((ROOT / "content/scenes/scenes.json").read_text())["scenes"]
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    failures = 0
    for name in names:
        for orient, (w, h) in SIZES.items():
            data = tempfile.mkdtemp(prefix="slate-shot-")
            if args.language:
                (pathlib.Path(data) / "prefs.json").write_text(json.dumps({"Language": args.language}))
            shot = out / f"{name.replace(' ', '_')}_{orient}.png"
            cmd = [args.slate, "--headless", "--scene", name, "--size", f"{w}x{h}", "--frames", str(args.frames),
                   "--fixed-dt", "0.0166667", "--seed", "1", "--data-dir", data, "--screenshot", str(shot)]
            r = subprocess.run(cmd, capture_output=True, text=True,
                               env={"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy",
                                    "SDL_FRAMEBUFFER_ACCELERATION": "0", "PATH": "/usr/bin:/bin"})
            shutil.rmtree(data, ignore_errors=True)
            errors = [l for l in (r.stdout + r.stderr).splitlines() if "[error]" in l or "[warning]" in l]
            if r.returncode != 0 or errors:
                failures += 1
                print(f"{name} ({orient}): exit {r.returncode}")
                for e in errors:
                    print("   ", e)
    try:
        from PIL import Image, ImageDraw, ImageFont
    except ImportError:
        return 1 if failures else 0
    font = ImageFont.truetype(str(ROOT / "content/fonts/Andika-Bold.ttf"), 22)
    for orient, (w, h) in SIZES.items():
        tw = 270 if orient == "portrait" else 400
        th = int(tw * h / w)
        cols = args.sheet_columns if orient == "portrait" else 4
        rows = (len(names) + cols - 1) // cols
        sheet = Image.new("RGB", (cols * (tw + 12) + 12, rows * (th + 44) + 12), (60, 60, 70))
        d = ImageDraw.Draw(sheet)
        for i, name in enumerate(names):
            p = out / f"{name.replace(' ', '_')}_{orient}.png"
            x, y = 12 + (i % cols) * (tw + 12), 12 + (i // cols) * (th + 44)
            if p.exists():
                sheet.paste(Image.open(p).convert("RGB").resize((tw, th)), (x, y + 32))
            d.text((x, y), name, fill=(255, 255, 255), font=font)
        sheet.save(out / f"sheet_{orient}.png")
    print(f"shots in {out}; {failures} with errors")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
