#!/usr/bin/env python3
"""Which content files each scene opens in its first 240 frames on the desktop (under strace),
against the page's packages: a file a scene opens must be in the first package or in one the
scene waits for. Prints the scenes that break this and exits 1 if there are any.

usage: scene_files.py PAGE_DIR DESKTOP_SLATE   (after ./build-web; needs strace)"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def main():
    page, desktop = Path(sys.argv[1]), Path(sys.argv[2])
    text = (page / "packages.js").read_text()
    index = json.loads(text[text.index("{"):text.index(";\n")])
    where = {f[0][len("/content/"):]: name for name, info in index["packages"].items() for f in info["files"]}
    content = ROOT / "content"
    bad = []
    with tempfile.TemporaryDirectory() as work:
        for scene in sorted(p.stem for p in (content / "scenes").glob("*.json") if p.name != "scenes.json"):
            trace = Path(work) / "trace.txt"
            subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat", "-o", str(trace), str(desktop), "--headless",
                            "--scene", scene, "--frames", "240", "--fixed-dt", "0.0166667", "--size", "360x640",
                            "--content-dir", str(content), "--data-dir", str(Path(work) / scene)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            opened = set(re.findall(re.escape(str(content)) + r'/([^"]+)"', trace.read_text()))
            allowed = {index["first"], *index["scenes"].get(scene, [])}
            outside = sorted(f for f in opened if f in where and where[f] not in allowed)
            print(f"{scene}: {len(opened)} content files opened" + (f", outside its packages: {outside}" if outside else ""))
            if outside:
                bad.append(scene)
    print("every scene opens only its packages' files" if not bad else f"FAILED: {', '.join(bad)}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
