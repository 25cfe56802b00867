"""Driving the page in the browser as a family would and comparing it with the desktop: the
checks' record, finding and tapping scene objects, the adult gate, pictures compared within a
tolerance, and the desktop's headless runs of the same frames from the content the page ships."""
import base64
import io
import json
import re
import shutil
import subprocess
import sys
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cdp  # noqa: E402

from PIL import Image, ImageChops  # noqa: E402

W, H = 360, 640
# Both runs draw with SDL's software renderer from the same content, but the page's fonts are
# rasterised by a different build of FreeType and its pictures are decoded by another libpng:
# a few pixels on glyph edges may differ. The two pictures must agree to within 8/255 on at
# least 99% of the pixels, and on average to within 2/255.
TOLERANCE = {"pixel": 8, "share": 0.99, "mean": 2.0}
# The 3D models are triangles the page's WebGL and the desktop's software renderer each cover
# by their own rules, so a pixel on a triangle's edge may come out either side of it (1.3% of
# the 3D scene measured): there 97% of the pixels must agree. A model missing or drawn in the
# wrong place changes far more (each covers about 3% of the screen).
TOLERANCE_3D = {**TOLERANCE, "share": 0.97}

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def find(browser, path):
    return browser.evaluate(f"Module.slateFind({json.dumps(path)})")


def tap_object(browser, path, timeout=15):
    """Waits until the object is shown, then taps its middle with a (simulated) finger."""
    rect = browser.wait_for(lambda: (lambda r: r if r and r.get("active") and "x" in r else None)(find(browser, path)),
                            timeout, f"{path} on screen")
    ratio = browser.evaluate("Module.canvas.width / Module.canvas.clientWidth")
    browser.tap((rect["x"] + rect["w"] / 2) / ratio, (rect["y"] + rect["h"] / 2) / ratio)


def scene(browser):
    # The program's exports exist before it runs: asked that early, there is no scene yet.
    return browser.evaluate("(function() { try { return Module.slateScene(); } catch (e) { return ''; } })()")


def wait_scene(browser, name, timeout=30):
    browser.wait_for(lambda: scene(browser) == name, timeout, f"scene {name}")


def press(browser, key, code):
    for kind in ("rawKeyDown", "keyUp"):
        browser.send("Input.dispatchKeyEvent", {"type": kind, "windowsVirtualKeyCode": code, "key": key, "code": key})


def status(browser):
    # Asked while a page is still arriving, there is no loading screen yet.
    return browser.evaluate("(document.getElementById('status') || {}).textContent") or ""


def loading_hidden(browser):
    return browser.evaluate("!!document.getElementById('loading') && "
                            "document.getElementById('loading').classList.contains('done')")


def shown(browser, path):
    r = find(browser, path)
    return bool(r and r.get("active"))


# The grown-ups' offline screen and its texts (the English catalogue: the test's page speaks English).
OFFLINE = "Canvas/Page/Viewport/Content/"
MESSAGES = json.loads((Path(__file__).resolve().parents[2] / "content" / "messages" / "en.json").read_text())


def offline_texts(browser):
    return tuple((find(browser, OFFLINE + name) or {}).get("text") for name in ("Storage", "Content"))


def offline_screen_says(browser, storage, content, timeout=30):
    """Waits until the offline screen shows the two texts (`content` a start); what it shows."""
    try:
        browser.wait_for(lambda: (lambda s, c: s == storage and (c or "").startswith(content))(*offline_texts(browser)),
                         timeout, "the offline screen's texts")
    except cdp.BrowserError:
        pass
    return offline_texts(browser)


GATE = "AdultGate/Card"
DIGIT_WORDS = {w: i for i, w in enumerate(["zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
                                           "nine"])}


def answer_gate(browser):
    """Answers the grown-ups' gate as a grown-up would: taps the digits its question names."""
    question = (find(browser, GATE + "/Question") or {}).get("text", "")
    digits = [DIGIT_WORDS[w] for w in re.findall(r"[a-z]+", question.lower()) if w in DIGIT_WORDS]
    if len(digits) != 3:
        raise cdp.BrowserError(f"the gate's question names no three digits: {question!r}")
    for d in digits:
        tap_object(browser, f"{GATE}/Digits/Digit{d}")
        time.sleep(0.2)


def tap_until(browser, path, done, what, tries=4):
    """Taps `path` until `done()` holds, answering the grown-ups' gate if the tap opens it. A
    screen still sliding in lets touches through only once it has arrived, so a tap that came
    too early is simply made again."""
    for _ in range(tries):
        tap_object(browser, path)
        try:
            browser.wait_for(lambda: done() or shown(browser, GATE), 6, what)
            if not done() and shown(browser, GATE):
                answer_gate(browser)
            browser.wait_for(done, 6, what)
            return
        except cdp.BrowserError:
            continue
    raise cdp.BrowserError(f"tapping {path} never led to {what}")


def compare(a, b, tolerance=TOLERANCE):
    """Two pictures (PIL, RGB) side by side: (within tolerance, how)."""
    if a.size != b.size:
        return False, f"sizes differ: {a.size} vs {b.size}"
    diff = ImageChops.difference(a, b).convert("L")
    hist = diff.histogram()
    n = a.size[0] * a.size[1]
    within = sum(hist[: tolerance["pixel"] + 1]) / n
    mean = sum(i * c for i, c in enumerate(hist)) / n
    ok = within >= tolerance["share"] and mean <= tolerance["mean"]
    return ok, f"{within * 100:.2f}% of pixels within {tolerance['pixel']}/255, mean difference {mean:.2f}/255"


def same_frames(browser, base, desktop, work, name, tolerance, frames=90, dt="0.0166667", seed=7, script=None):
    """Runs `name` for the same fixed frames on the desktop (headless) and in the page, with the
    same scripted input if one is given; compares the last pictures. Returns (ok, how, desktop
    picture, page picture)."""
    shot = work / f"desktop-{name}.png"
    extra, query = [], ""
    if script is not None:
        (work / f"{name}-script.txt").write_text(script)
        extra = ["--input-script", str(work / f"{name}-script.txt")]
        query = "&input-script=" + urllib.parse.quote(script)
    subprocess.run([str(desktop), "--headless", "--scene", name, "--size", f"{W}x{H}", "--frames", str(frames),
                    "--fixed-dt", dt, "--seed", str(seed), "--data-dir", str(work / "desktop-data"), "--screenshot",
                    str(shot), *DESKTOP_CONTENT, *extra], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    browser.navigate(base + f"?scene={urllib.parse.quote(name)}&size={W}x{H}&frames={frames}&fixed-dt={dt}&seed={seed}"
                     f"&screenshot=/tmp/web.png{query}")
    browser.wait_for(lambda: browser.evaluate("window.slateEndedCode !== undefined"), 90, f"the fixed run of {name}")
    web_png = base64.b64decode(browser.evaluate("Module.slateReadFile('/tmp/web.png')"))
    (work / f"web-{name}.png").write_bytes(web_png)
    desktop_picture = Image.open(shot).convert("RGB")
    web_picture = Image.open(io.BytesIO(web_png)).convert("RGB")
    return (*compare(desktop_picture, web_picture, tolerance), desktop_picture, web_picture)


def drag(browser, x, y0, y1, steps=12):
    """A finger drawn from (x, y0) to (x, y1), as a page is scrolled."""
    def touch(kind, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        browser.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
    touch("touchStart", y0)
    for i in range(1, steps + 1):
        time.sleep(0.02)
        touch("touchMove", y0 + (y1 - y0) * i / steps)
    time.sleep(0.05)
    touch("touchEnd", y1)


def scroll_to(browser, path, tries=12):
    """Scrolls the page's list up until the object lies inside the lower part of the screen."""
    ratio = browser.evaluate("Module.canvas.width / Module.canvas.clientWidth")
    for _ in range(tries):
        r = find(browser, path) or {}
        if "y" in r and 0 <= r["y"] / ratio and (r["y"] + r["h"]) / ratio <= H * 0.85:
            return
        drag(browser, W / 2, H * 0.75, H * 0.35)
        time.sleep(0.6)


def object_rects(browser, base, scene_name, paths):
    """Where the objects lie on the scene's screen at the test's size ({path: (x, y, w, h)})."""
    browser.navigate(base + f"?scene={urllib.parse.quote(scene_name)}&size={W}x{H}")
    wait_scene(browser, scene_name, 60)
    out = {}
    for path in paths:
        r = browser.wait_for(lambda: (lambda r: r if r and "x" in r else None)(find(browser, path)), 10, path)
        out[path] = (r["x"], r["y"], r["w"], r["h"])
    return out


def differing_regions(desktop_picture, web_picture, rects, tolerance):
    """The regions whose crops of the two pictures differ beyond `tolerance`: a whole-screen share
    hides a few cells drawn wrong."""
    bad = []
    for path, (x, y, w, h) in rects.items():
        box = tuple(round(v) for v in (x, y, x + w, y + h))
        ok, how = compare(desktop_picture.crop(box), web_picture.crop(box), tolerance)
        if not ok:
            bad.append(f"{path} ({how})")
    return bad


# Match three with seed 4 (a board of 5 x 5): two neighbour taps in the middle row line up three
# triangles, whose cells refill, and the refill brings a line of stars that clears and refills in turn.
MATCH_SEED = 4
MATCH_SCRIPT = "wait 60\ntap 32 320\nwait 5\ntap 106 320\nwait 120\n"
BOARD_SIZE = 5
BOARD_CELLS = [f"Canvas/Field/BoardFrame/Rows/Row{r}/Tile{c}" for r in range(BOARD_SIZE) for c in range(BOARD_SIZE)]
# One cell: its icon's edges are a larger share of it than of the screen.
CELL_TOLERANCE = {**TOLERANCE, "share": 0.95}


def drop_profiles(work):
    """The browser profiles (a few hundred MB for a run) and the page's content unpacked for the
    desktop go when the test ends; the pictures stay for whoever reads a failure."""
    for d in [*work.glob("*profile*"), work / "page-content"]:
        shutil.rmtree(d, ignore_errors=True)


# The desktop runs it compares with read the content the page carries, unpacked from its
# packages: the page's fonts are cut down, its pictures recompressed and it has no sized copies
# of them (the page grows a picture on the GPU where the desktop lays down a copy made by its own
# filter), so the same frames are compared from the same files.
DESKTOP_CONTENT = []


def unpack_page_content(page, work):
    text = (page / "packages.js").read_text()
    index = json.loads(text[text.index("{"):text.index(";\n")])
    out = work / "page-content"
    for package in index["packages"].values():
        data = (page / package["file"]).read_bytes()
        for path, start, end in package["files"]:
            target = out / path.removeprefix("/content/")
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data[start:end])
    return out


PHONE = (412, 915, 2.625)  # a common phone: its CSS size and pixel ratio


def type_into(browser, path, text):
    """Taps a text field and types `text` on the phone keyboard; what the field then holds."""
    tap_until(browser, path, lambda: browser.evaluate("document.activeElement && document.activeElement.id")
              == "text-entry", f"{path} to take the keyboard")
    browser.send("Input.insertText", {"text": text})
    try:
        browser.wait_for(lambda: (find(browser, path) or {}).get("text") == text, 10, f"{text!r} in {path}")
    except cdp.BrowserError:
        pass
    return (find(browser, path) or {}).get("text")


def fresh_data(browser, origin):
    """Empties the page's data folder in the browser's storage. A page being left writes its
    folder as it goes, so the storage is cleared only once the blank page has replaced it (else
    that write lands after the clearing, and a child made in one scene shows in the next)."""
    browser.navigate("about:blank")
    browser.wait_for(lambda: browser.evaluate("location.href") == "about:blank", 10, "the blank page")
    time.sleep(0.2)
    browser.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})
