#!/usr/bin/python3
"""Compiles the C++ examples of a documentation page against the engine's headers, so the page
cannot drift from the code it shows.

    /usr/bin/python3 tools/docs/compile_examples.py docs/ARCHITECTURE.md [--cxx c++]

A ```cpp block right after the line `<!-- compiled -->` is one source file; after
`<!-- compiled as quiz/Sparkle.h -->` it is a header at that path, which later blocks include
as the app's own headers are included ("<subsystem>/<Class>.h"). Every source file is compiled
with the build's warnings as errors; the page must hold at least one.
"""

from __future__ import annotations

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
MARK = re.compile(r"^<!--\s*compiled(?:\s+as\s+(\S+))?\s*-->\s*$")


def blocks(text: str) -> list[tuple[int, str | None, str]]:
    """(line number, header path or None, code) of every marked block, in page order."""
    out = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = MARK.match(lines[i].strip())
        if m:
            if i + 1 >= len(lines) or lines[i + 1].strip() != "```cpp":
                raise SystemExit(f"line {i + 1}: a compiled mark must stand right above a ```cpp block")
            end = i + 2
            while end < len(lines) and lines[end].strip() != "```":
                end += 1
            if end >= len(lines):
                raise SystemExit(f"line {i + 2}: the block never ends")
            out.append((i + 3, m.group(1), "\n".join(lines[i + 2 : end]) + "\n"))
            i = end
        i += 1
    return out


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("page")
    ap.add_argument("--cxx", default="c++")
    args = ap.parse_args()
    page = pathlib.Path(args.page)
    if not page.is_absolute():
        page = ROOT / page
    found = blocks(page.read_text(encoding="utf-8"))
    sources = [b for b in found if b[1] is None]
    if not sources:
        print(f"{page.name}: no compiled examples found", file=sys.stderr)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory(prefix="slate-doc-examples-") as tmp:
        tmpdir = pathlib.Path(tmp)
        for line, header, code in found:
            if header:
                path = tmpdir / header
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(code, encoding="utf-8")
        for n, (line, _, code) in enumerate(sources):
            src = tmpdir / f"example_{n}.cpp"
            src.write_text(f'#line {line} "{page.name}"\n' + code, encoding="utf-8")
            # The definitions the test programs get, so the test fixture compiles as in a test.
            cmd = [args.cxx, "-std=c++20", "-Wall", "-Wextra", "-Werror", "-fsyntax-only",
                   f'-DSLATE_CONTENT_DIR="{ROOT / "content"}"', f'-DSLATE_SOURCE_DIR="{ROOT}"',
                   f'-DSLATE_BINARY_DIR="{ROOT / "build"}"', "-DSLATE_APP_COMPONENTS=1",
                   f"-I{tmpdir}", f"-I{ROOT}", f"-I{ROOT / 'app'}", f"-I{ROOT / 'tests'}", str(src)]
            r = subprocess.run(cmd, capture_output=True, text=True)
            if r.returncode != 0:
                failed += 1
                print(f"{page.name}:{line}: the example does not compile\n{r.stderr}", file=sys.stderr)
    print(f"{page.name}: {len(sources) - failed} of {len(sources)} examples compile")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
