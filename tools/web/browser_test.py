#!/usr/bin/env python3
"""The browser build in Debian's headless Chromium, phone-sized (360x640, touch): the start
screen and a 3D scene (no camera in the page) match the desktop's headless pictures of the same
frames; the start scene loads waiting for the first content package only; taps through the
onboarding reach the class screen; the preferences survive a reload; the class screen leads on
into a tracing letter (whose content package first fails to come: the loading screen says so,
a tap tries again); a phone keyboard types, deletes, moves the caret and closes a text field;
the app's requests through the browser's fetch answer and fail as they should; the page and an
activity open offline once visited; the grown-ups' offline screen and its setting; the progress
page's downloads; the loading bar while the program streams; a full play-through by touch with no
error in the console. Prints the page's load figures (more with --measure).

usage: browser_test.py PAGE_DIR DESKTOP_SLATE [--measure] [--profiles=N] [--every-scene] [--every-scene-only]
       [--scenes=A,B] [--first-frame=N]
       (exit 0 pass, 1 fail; N fresh profiles visit once, then open every activity offline: 2
       unless told; --every-scene plays every shipped scene with the same input as the desktop at
       1x and 2.625x and compares the pictures after each step; --every-scene-only does that alone,
       --scenes= names the scenes it plays; --first-frame=N only times N first visits over one
       shared 10 Mbit/s line)"""
import atexit
import base64
import io
import json
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cdp  # noqa: E402
import serve  # noqa: E402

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


class Server(serve.Handler):
    """The page's server, which can be told to refuse files (a line that drops), with answers
    under /probe/ for the app's requests (see PROBES)."""
    refused = set()
    trickled = set()  # sent slowly, a little at a time, as over a poor line

    def do_GET(self):
        if self.path.startswith("/probe/"):
            return self.probe()
        name = self.path.split("?")[0].rsplit("/", 1)[-1]
        if name in self.refused:
            self.send_error(503, "refused by the test")
            return
        if name in self.trickled:
            return self.trickle(name)
        super().do_GET()

    def trickle(self, name, chunk=32 * 1024, pause=0.05):
        """The brotli copy where there is one (as a server would send it), a chunk every `pause` seconds."""
        compressed = Path(self.directory) / (name + ".br")
        body = (compressed if compressed.is_file() else Path(self.directory) / name).read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", serve.Handler.extensions_map.get(Path(name).suffix, "application/octet-stream"))
        if compressed.is_file():
            self.send_header("Content-Encoding", "br")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        for at in range(0, len(body), chunk):
            self.wfile.write(body[at:at + chunk])
            self.wfile.flush()
            time.sleep(pause)

    def do_POST(self):
        self.probe()

    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Headers", "*")
        self.end_headers()

    def answer(self, status, body=b"", length=None, extra=()):
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def probe(self):
        what = self.path[len("/probe/"):].split("?")[0]
        port = self.server.server_address[1]
        if what == "ok":
            self.answer(200, b"hello")
        elif what == "echo":
            self.answer(200, self.rfile.read(int(self.headers.get("Content-Length", 0))))
        elif what == "missing":
            self.answer(404, b"no such thing")
        elif what == "slow":  # the answer starts, then stalls
            self.answer(200, b"12345", length=10)
            self.wfile.flush()
            time.sleep(2)
        elif what == "big":
            self.answer(200, b"x" * 5000)
        elif what == "stream":  # no length given: the size shows only while it arrives
            self.send_response(200)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.end_headers()
            for _ in range(50):
                self.wfile.write(b"y" * 100)
                self.wfile.flush()
            self.close_connection = True
        elif what == "hop":
            self.answer(302, extra=[("Location", "/probe/ok")])
        elif what == "away":
            self.answer(302, extra=[("Location", f"http://localhost:{port}/probe/ok")])
        else:
            self.answer(400)


# The app's requests from the page against PROBES' answers: (name, request, ok, kind, error
# text the app sees (start of it), body). Kinds as the net service numbers them.
KINDS = {"none": 0, "invalid": 1, "network": 2, "timeout": 3, "status": 4, "redirect": 5, "bad answer": 6}
PROBES = [
    ("an answer", {"url": "@/probe/ok"}, True, "none", "", "hello"),
    ("a form post", {"url": "@/probe/echo", "method": "POST", "body": "a=1&b=%20"}, True, "none", "", "a=1&b=%20"),
    ("a 404 keeps its body", {"url": "@/probe/missing"}, False, "status", "HTTP 404", "no such thing"),
    ("the time limit", {"url": "@/probe/slow", "timeoutMs": 400}, False, "timeout", "Request timed out after ", ""),
    ("a declared size over the limit", {"url": "@/probe/big", "maxBytes": 1000}, False, "bad answer",
     "The answer is too large", ""),
    ("a streamed size over the limit", {"url": "@/probe/stream", "maxBytes": 1000}, False, "bad answer",
     "The answer is too large", ""),
    ("a redirect within the origin", {"url": "@/probe/hop"}, True, "none", "", "hello"),
    ("no redirects for sign-in", {"url": "@/probe/hop", "redirects": "none"}, False, "redirect",
     "The server redirected the request; not followed", ""),
    ("a redirect to another origin", {"url": "@/probe/away"}, False, "redirect",
     "The server redirected the request to another address (localhost); not followed", ""),
    ("a closed port", {"url": "http://127.0.0.1:@CLOSED/"}, False, "network", "Cannot connect to the server", ""),
    ("not http", {"url": "ftp://127.0.0.1/x"}, False, "invalid", "", ""),
]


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


def progress_downloads(browser, base, work):
    """The progress page's report and export leave the browser's storage as downloads: the page
    draws no PDF, so its report is a picture of the page; the CSV files come as one archive."""
    folder = work / "downloads"
    folder.mkdir(exist_ok=True)
    browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(folder)}, session=False)
    browser.navigate(base + "?scene=Progress")
    wait_scene(browser, "Progress", 60)
    page = "Canvas/Page/Viewport/Content/"
    day = time.strftime("%Y%m%d")
    got = {}
    for button, name in (("Report/SaveReport", f"slate-progress-{day}.png"),
                         ("Records/ExportRecords", f"slate-record-{day}.zip")):
        scroll_to(browser, page + button)
        try:
            tap_until(browser, page + button, lambda: (folder / name).is_file(), f"the download {name}")
            got[name] = (folder / name).read_bytes()
        except cdp.BrowserError as e:
            print(f"  {e}; the page says {(find(browser, page + 'ReportStatus') or {}).get('text')!r}")
    picture = got.get(f"slate-progress-{day}.png")
    size = Image.open(io.BytesIO(picture)).size if picture else None
    check(size == (W, H), f"'Save a report' gives a picture of the progress page as a download ({size})")
    archive = got.get(f"slate-record-{day}.zip")
    names, rows = [], 0
    if archive:
        with zipfile.ZipFile(io.BytesIO(archive)) as z:
            names = sorted(z.namelist())
            bad = z.testzip()
            rows = len(z.read("Child.csv").decode().strip().splitlines()) if "Child.csv" in names else 0
        names = names if bad is None else [f"broken: {bad}"]
    check(names == ["Child.csv", "DailySummary.csv", "LearningEvent.csv", "PlaySession.csv"] and rows >= 2,
          f"'Export all records' gives the CSV files as one archive to download ({names}, Child.csv {rows} lines)")
    said = (find(browser, page + "ReportStatus") or {}).get("text", "")
    check(f"slate-record-{day}.zip" in said, f"the page says where the export went ({said!r})")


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


def main():
    page, desktop = Path(sys.argv[1]), Path(sys.argv[2])
    measure = "--measure" in sys.argv
    profiles = int(next((a.split("=", 1)[1] for a in sys.argv if a.startswith("--profiles=")), "2"))
    if "--every-scene-only" in sys.argv:
        work = Path(tempfile.mkdtemp(prefix="slate-every-scene-"))
        atexit.register(drop_profiles, work)
        DESKTOP_CONTENT[:] = ["--content-dir", str(unpack_page_content(page, work))]
        every_scene_at_both_ratios(page, desktop, work)
        print(f"every-scene test: {'passed' if not failures else 'FAILED: ' + '; '.join(failures)}")
        return 1 if failures else 0
    server = serve.make_server(str(page), 0, quiet=True, handler=Server)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    work = Path(tempfile.mkdtemp(prefix="slate-browser-test-"))
    atexit.register(drop_profiles, work)
    line_runs = next((int(a.split("=", 1)[1]) for a in sys.argv if a.startswith("--first-frame=")), 0)
    if line_runs:
        first_frame_on_one_line(page, work, line_runs)
        return 0
    DESKTOP_CONTENT[:] = ["--content-dir", str(unpack_page_content(page, work))]
    browser = cdp.Browser(str(work / "profile"), W, H)
    try:
        browser.open_page()

        # 1. The same frames as the desktop's headless run, side by side: the start screen, and a
        #    3D scene, which in the page (no camera) shows its models with the note, as on a
        #    computer without a camera.
        for name, tolerance in (("Start", TOLERANCE), ("NurseryAR", TOLERANCE_3D)):
            ok, how, _, _ = same_frames(browser, base, desktop, work, name, tolerance)
            check(ok, f"the {name} screen matches the desktop's headless picture ({how}; pictures in {work})")
        # Match three played by the same taps: every cell of the board shows what the desktop's does
        # (a cleared cell that stays empty is a few percent of the screen, so each cell is compared).
        cells = object_rects(browser, base, "MatchJumble", BOARD_CELLS)
        ok, how, desktop_picture, web_picture = same_frames(browser, base, desktop, work, "MatchJumble", TOLERANCE,
                                                            frames=200, seed=MATCH_SEED, script=MATCH_SCRIPT)
        bad = differing_regions(desktop_picture, web_picture, cells, CELL_TOLERANCE)
        check(ok and not bad, f"match three refills after two taps as on the desktop ({how}"
              + (f"; cells that differ: {', '.join(bad[:5])}" if bad else "; every cell alike") + f"; pictures in {work})")
        check(any("Matched 3x Triangle." in line for line in browser.console)
              and any("Matched 3x Star." in line for line in browser.console),
              "the taps line up three triangles and the refill's stars clear in turn")
        browser.navigate(base + "?scene=NurseryAR")
        browser.wait_console("Scene loaded: NurseryAR", 60)
        no_camera = "No camera: the 3D scenes show their models without one."
        check(bool(browser.wait_console(no_camera, 10)), f"the 3D scene opens in the page without a camera ('{no_camera}')")
        browser.wait_for(lambda: shown(browser, "Canvas/Note"), 10, "the no-camera note")
        check(shown(browser, "Canvas/Note") and not shown(browser, "Canvas/Tip"),
              "the 3D scene shows its no-camera note, not the camera tip")
        errors = [line for line in browser.console if "[error]" in line]
        check(not errors, "no error line in the console of the 3D scene" + (": " + "; ".join(errors[:3]) if errors else ""))

        # 2. A first visit: the start scene, then the onboarding by touch into the class screen.
        #    The tracing content cannot be had for now (see 4).
        Server.refused.add("content-tracing.data")
        # The pages before were still fetching ahead and keeping packages: they go first, or a
        # package they kept lands in the cache just cleared.
        browser.navigate("about:blank")
        time.sleep(0.5)
        browser.send("Storage.clearDataForOrigin", {"origin": base.rstrip("/"),
                                                    "storageTypes": "indexeddb,cache_storage,service_workers"})
        # As a browser does for a page a family uses (installed, bookmarked), this one grants to
        # keep the data for good when asked.
        browser.send("Browser.grantPermissions", {"origin": base.rstrip("/"), "permissions": ["durableStorage"]},
                     session=False)
        started = time.monotonic()
        browser.navigate(base)
        check(bool(browser.wait_console("Scene loaded: Start", 60)), "the start scene loads (console: 'Scene loaded: Start')")
        first_frame = browser.wait_for(lambda: browser.evaluate("window.slateFirstFrameMs"), 30, "the first frame")
        content = browser.evaluate("window.slateContentAtFirstFrame")
        check(content.get("core") == "mounted" and all(v == "not asked" for k, v in content.items() if k != "core"),
              f"the first screen waited only for the first content package ({content})")
        loaded = time.monotonic() - started
        start = "Canvas/Layout/Cards/Registration/Choices/StartButton"
        tap_until(browser, "Canvas/Layout/Cards/Consent/AgreeButton", lambda: shown(browser, start), "the start choice")
        tap_until(browser, start, lambda: scene(browser) == "ClassSelection", "the class screen")
        check(True, "taps through the onboarding reach the class screen")
        browser.wait_for(lambda: browser.evaluate("(Module.slateFlushes || 0) > 0"), 10, "the data folder flushed")
        prefs = json.loads(base64.b64decode(browser.evaluate("Module.slateReadFile('/data/prefs.json')")))
        check(prefs.get("RegistrationCompleted") == 1, f"the onboarding is saved in the data folder ({prefs})")

        # 3. A reload: the page starts where the saved preferences say.
        browser.reload()
        browser.wait_console("Scene loaded: Start", 60)
        wait_scene(browser, "ClassSelection")
        prefs = json.loads(base64.b64decode(browser.evaluate("Module.slateReadFile('/data/prefs.json')")))
        check(prefs.get("RegistrationCompleted") == 1, "the preferences survive a reload (straight to the class screen)")
        if measure:
            measure_idle(browser, "class screen")

        # 4. On into a tracing letter.
        letter = "Canvas/Menus/CapitalLettersMenu/ScrollView/Viewport/Content/A"
        tap_until(browser, "Canvas/ClassCards/LKG", lambda: scene(browser) == "LKGRealD1Demo", "the LKG screen")
        # The class chosen makes the app the family's: the page asks the browser to keep its data.
        asked = browser.wait_for(lambda: next((line for line in browser.console if "The browser keeps Slate" in line
                                               or "The browser may clear Slate" in line), None), 10,
                                 "the page to ask for lasting storage")
        check(browser.evaluate("Module.slateStoragePersisted") is True,
              f"after the class is chosen the page asks to keep its data for good ('{asked}')")
        tap_until(browser, "Canvas/Activities/CardAlphabetTracingMainMenu",
                  lambda: scene(browser) == "AlphabetTracingMainMenu", "the tracing menu")
        tap_until(browser, "Canvas/Menus/ChoiceMenu/Choices/CapitalChoice", lambda: shown(browser, letter),
                  "the capital letters")
        # The letter's scene waits for the tracing content, which does not come: the loading
        # screen says so over the menu; once the line is back, a tap on it brings the letter.
        tap_until(browser, letter, lambda: "could not be loaded" in status(browser), "the loading screen's failure")
        check(scene(browser) == "AlphabetTracingMainMenu" and not loading_hidden(browser),
              "a scene whose content cannot be had waits on the loading screen, which says so")
        # The console shows the refused download as an error: what the play-through below
        # counts as one is what a person with the console open would see.
        check(any("503" in line for line in browser.errors),
              f"a failed load is an error line in the console ({browser.errors[-1:] or 'none seen'})")
        Server.refused.clear()
        browser.tap(W / 2, H / 2)
        wait_scene(browser, "Alphabet Tracing MainGame")
        browser.wait_for(lambda: loading_hidden(browser), 10, "the loading screen to go")
        check(True, "the class screen leads on into tracing the letter A (after a tap to try again)")
        time.sleep(1.5)
        tracing = base64.b64decode(browser.send("Page.captureScreenshot", {"format": "png"})["data"])
        (work / "tracing.png").write_bytes(tracing)
        errors = [line for line in browser.console if "[error]" in line]
        check(not errors, "no error line in the console" + (": " + "; ".join(errors[:3]) if errors else ""))
        # Every save since the reload (onboarding kept, class chosen, tracing's record) reached the
        # browser's storage without a failed copy.
        failed = [line for line in browser.console if "Saving the data folder to the browser failed" in line]
        check(not failed and browser.evaluate("(Module.slateFlushes || 0) > 0"),
              "every save is copied to the browser's storage" + (f": {failed[0]}" if failed else ""))

        progress_downloads(browser, base, work)

        print(f"first visit: first frame {first_frame:.0f} ms after navigation start, start scene in {loaded:.1f} s")
        if measure:
            measure_idle(browser, "tracing letter A, guide hand moving")

        # 5. A phone keyboard: a tapped text field takes what is typed into the page's text box.
        browser.navigate(base + "?scene=StudentForm")
        browser.wait_console("Scene loaded: StudentForm", 60)
        tap_until(browser, "Canvas/Card/NameRow/StudentName",
                  lambda: browser.evaluate("document.activeElement && document.activeElement.id") == "text-entry",
                  "the page's text box to take the focus")
        # A phone keyboard composes a word, rewriting it as it grows (and as it corrects it),
        # then commits it: the field has the word once.
        for word in ("A", "As", "Ah", "Ash"):
            browser.send("Input.imeSetComposition", {"text": word, "selectionStart": len(word), "selectionEnd": len(word)})
        browser.send("Input.insertText", {"text": "Asha"})
        press(browser, "Backspace", 8)
        text = browser.wait_for(lambda: (find(browser, "Canvas/Card/NameRow/StudentName") or {}).get("text") == "Ash"
                                and "Ash", 10, "the typed name in the field")
        check(text == "Ash", "a word composed on a phone keyboard reaches the focused field once (backspace too)")
        # The keyboard's arrow and enter keys: the caret moves back one, a letter goes in there,
        # and enter closes the field (the page's text box lets go and the keyboard goes).
        press(browser, "ArrowLeft", 37)
        browser.send("Input.insertText", {"text": "i"})
        text = browser.wait_for(lambda: (find(browser, "Canvas/Card/NameRow/StudentName") or {}).get("text") == "Asih"
                                and "Asih", 10, "the letter at the caret")
        press(browser, "Enter", 13)
        browser.wait_for(lambda: browser.evaluate("document.activeElement && document.activeElement.id") != "text-entry",
                         10, "the text box to let go")
        check(text == "Asih", "the caret moves with the arrow keys and enter closes the field")

        # 6. The app's requests through the browser's fetch: answers and failures as the app sees them.
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))  # bound, never listening: nothing answers there
        origin, closed_port = base.rstrip("/"), str(closed.getsockname()[1])

        def fill(v):  # "@/x" is this server's /x, @CLOSED the closed port
            if not isinstance(v, str):
                return v
            v = v.replace("@CLOSED", closed_port)
            return origin + v[1:] if v.startswith("@") else v

        for name, request, ok, kind, error, body in PROBES:
            request = {k: fill(v) for k, v in request.items()}
            got = browser.evaluate(f"Module.slateProbe({json.dumps(request)})")
            good = (got["ok"] == ok and got["kind"] == KINDS[kind] and got["error"].startswith(error)
                    and (not body or got["body"] == body))
            check(good, f"request: {name} ({got['error'] or got['status']})" + ("" if good else f": {got}"))
        closed.close()

        # 7. Offline: with the server gone, the page still opens from the service worker's copy.
        browser.wait_for(lambda: browser.evaluate(
            "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated'))"),
            60, "the service worker to hold the page")
        browser.wait_for(lambda: browser.evaluate("Module.slateOfflineReady === true"), 60,
                         "the page ready offline (every content package fetched ahead and kept)")
        # The grown-ups' offline screen: what the browser answered when asked to keep the data
        # (at the class choice), and that every package is kept.
        browser.navigate(base + "?scene=OfflineUse")
        wait_scene(browser, "OfflineUse", 60)
        granted = browser.evaluate("navigator.storage.persisted()")
        want = (MESSAGES["offline.kept_for_good" if granted else "offline.may_clear"], MESSAGES["offline.ready"])
        got = offline_screen_says(browser, *want)
        check(got == want and shown(browser, OFFLINE + "KeepSetting"),
              f"the offline screen says what the browser keeps and that the page is ready offline ({got})")
        server.shutdown()
        server.server_close()
        browser.reload()
        check(bool(browser.wait_console("Scene loaded: ", 60)), "the page opens offline after the first visit")
        browser.navigate(base + "?scene=NurseryAR")
        check(bool(browser.wait_console("Scene loaded: NurseryAR", 60)),
              "offline too, an activity opens with its content package (fetched ahead and kept)")
        if measure:
            server_again = serve.make_server(str(page), server.server_address[1], quiet=True, handler=Server)
            threading.Thread(target=server_again.serve_forever, daemon=True).start()
            try:
                measure_slow_line(browser, base)
            finally:
                server_again.shutdown()
                server_again.server_close()
    except cdp.BrowserError:
        # What the page showed and said when it got stuck, for whoever reads the failure.
        try:
            shot = base64.b64decode(browser.send("Page.captureScreenshot", {"format": "png"})["data"])
            (work / "stuck.png").write_bytes(shot)
            print(f"the page when the test stopped: {work / 'stuck.png'}; its last lines:\n  "
                  + "\n  ".join(browser.console[-15:]))
        except cdp.BrowserError:
            pass
        raise
    finally:
        browser.close()
        server.server_close()
    crisp_on_a_phone(page, desktop, work)
    loading_bar_counts_the_program(page, work)
    full_play_through(page, work)
    if "--every-scene" in sys.argv:
        every_scene_at_both_ratios(page, desktop, work)
    light_on_saved_data(page, work)
    offline_after_first_visit(page, work, profiles)
    print(f"browser test: {'passed' if not failures else 'FAILED: ' + '; '.join(failures)}")
    return 1 if failures else 0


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
TEXTS = ["Canvas/Title/Text", "Canvas/Language/EN/Caption", "Canvas/Language/HI/Caption",
         "Canvas/ClassCards/LKG/Caption"]


def crisp_on_a_phone(page, desktop, work, frames=90, dt="0.0166667"):
    """The page on a phone draws at the screen's pixels (CSS size x pixel ratio), laid out as the
    desktop lays out a window of that many pixels: the class screen after the same fixed frames
    matches the desktop's headless picture at that size, and so do the crops of its texts, whose
    edges a page stretched from its CSS size would blur."""
    w, h, ratio = PHONE
    server = serve.make_server(str(page), 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = cdp.Browser(str(work / "phone-profile"), w, h, scale=ratio)
    try:
        browser.open_page()
        browser.navigate(base + "?scene=ClassSelection")
        wait_scene(browser, "ClassSelection", 60)
        size = browser.evaluate("[Module.canvas.width, Module.canvas.height]")
        check(size == [int(w * ratio), int(h * ratio)],
              f"on a {w}x{h} phone at {ratio}x the page draws {size[0]}x{size[1]} pixels")
        rects = {}
        for path in TEXTS:
            r = browser.wait_for(lambda: (lambda r: r if r and "x" in r else None)(find(browser, path)), 10, path)
            rects[path] = (r["x"], r["y"], r["w"], r["h"])
        browser.navigate(base + f"?scene=ClassSelection&frames={frames}&fixed-dt={dt}&seed=7&screenshot=/tmp/web.png")
        browser.wait_for(lambda: browser.evaluate("window.slateEndedCode !== undefined"), 90, "the fixed run")
        web_png = base64.b64decode(browser.evaluate("Module.slateReadFile('/tmp/web.png')"))
    finally:
        browser.close()
        server.shutdown()
        server.server_close()
    shot = work / "desktop-phone.png"
    subprocess.run([str(desktop), "--headless", "--scene", "ClassSelection", "--size", f"{size[0]}x{size[1]}",
                    "--frames", str(frames), "--fixed-dt", dt, "--seed", "7", "--data-dir", str(work / "phone-data"),
                    "--screenshot", str(shot), *DESKTOP_CONTENT], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)
    (work / "web-phone.png").write_bytes(web_png)
    a, b = Image.open(shot).convert("RGB"), Image.open(io.BytesIO(web_png)).convert("RGB")
    ok, how = compare(a, b)
    bad = differing_regions(a, b, rects, TOLERANCE)
    check(ok and not bad, f"at {ratio}x the class screen and its texts match the desktop's at {size[0]}x{size[1]} ({how}"
          + (f"; texts that differ: {', '.join(bad)}" if bad else "; every text alike") + f"; pictures in {work})")


# The screens a child plays, each opened once in the play-through (the class and menu screens
# lead to them; the grown-ups' screens are visited on the way in).
ACTIVITIES = ["NurseryRealD", "NurseryRealD2", "LKGRealD1Demo", "UKGRealD", "UKGRealD2", "AlphabetTracingMainMenu",
              "Alphabet Tracing MainGame", "EnglishQuiz", "HindiQuiz", "NumberQuiz", "RhymesQuiz", "CrackThePuzzle",
              "Solvetheunsolved", "MatchJumble", "NurseryDilemma", "LKGRealDilemma", "ClassDilemma", "NurseryAR",
              "LKGAR", "UKGAR"]
# Where a child's finger lands on each activity: across the middle of the screen.
PLAY_TAPS = [(x * W / 4, y * H / 6) for y in (2, 3, 4) for x in (1, 2, 3)]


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


def import_records(browser, base, work):
    """Taps "Import records" (through the gate) and gives the browser's file chooser the export
    downloaded by progress_downloads; what the page then says."""
    archive = next(iter(sorted((work / "downloads").glob("slate-record-*.zip"))), None)
    if not archive:
        return "no export to import"
    browser.navigate(base + "?scene=Progress")
    wait_scene(browser, "Progress", 60)
    browser.send("Page.setInterceptFileChooserDialog", {"enabled": True})
    page = "Canvas/Page/Viewport/Content/"
    scroll_to(browser, page + "Records/ImportRecords")
    while not browser.events.empty():
        browser.events.get_nowait()
    tap_object(browser, page + "Records/ImportRecords")
    try:
        browser.wait_for(lambda: shown(browser, GATE), 6, "the gate")
        answer_gate(browser)
    except cdp.BrowserError:
        pass
    end, chooser = time.monotonic() + 15, None
    while chooser is None and time.monotonic() < end:
        try:
            event = browser.events.get(timeout=0.5)
        except Exception:  # noqa: BLE001 (queue.Empty)
            continue
        if event.get("method") == "Page.fileChooserOpened":
            chooser = event["params"]
    if chooser is None:
        return "no file chooser opened"
    browser.send("DOM.setFileInputFiles", {"files": [str(archive)], "backendNodeId": chooser["backendNodeId"]})
    try:
        return browser.wait_for(lambda: (lambda t: t if t.startswith(("Imported", "Nothing")) else None)(
            (find(browser, page + "ReportStatus") or {}).get("text") or ""), 20, "the import's answer")
    except cdp.BrowserError:
        return (find(browser, page + "ReportStatus") or {}).get("text") or "no answer"


def full_play_through(page, work):
    """A family's first visit played by touch: the consent, signing in with a name, class and
    mobile number, the class, then every activity once (opened, tapped about, left to run), with
    no error in the console from the first line to the last: no console.error, no uncaught
    exception, no failed load, no "[error]" line of the app."""
    server = serve.make_server(str(page), 0, quiet=True, handler=Server)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = cdp.Browser(str(work / "play-profile"), W, H)
    said, reached = [], []

    def keep_lines():  # a navigation clears the console: its error lines are kept first
        said.extend(f"{scene(browser) or '?'}: {line}" for line in browser.console if "[error]" in line)

    try:
        browser.open_page()
        browser.navigate(base)
        browser.wait_console("Scene loaded: Start", 60)
        choices = "Canvas/Layout/Cards/Registration/Choices/"
        tap_until(browser, "Canvas/Layout/Cards/Consent/AgreeButton", lambda: shown(browser, choices + "NameButton"),
                  "the sign-in choices")
        tap_until(browser, choices + "NameButton", lambda: scene(browser) == "LoginNew", "the sign-in screen")
        card = "Canvas/Card/EntryPanel/"
        typed = [type_into(browser, card + field, text) for field, text in
                 (("NameRow/NameInput", "Asha"), ("ClassRow/ClassInput", "LKG"), ("MobileRow/MobileInput", "9876543210"))]
        press(browser, "Enter", 13)
        tap_until(browser, card + "SaveButton", lambda: shown(browser, "Canvas/Card/SignedInPanel"), "signed in")
        reached.append("signed in")
        tap_until(browser, "Canvas/Card/SignedInPanel/ContinueButton", lambda: scene(browser) != "LoginNew",
                  "the way on from signing in")
        browser.wait_for(lambda: scene(browser) not in ("", "Start"), 20, "the class or its screen")
        if scene(browser) == "ClassSelection":
            tap_until(browser, "Canvas/ClassCards/LKG", lambda: scene(browser) == "LKGRealD1Demo", "the LKG screen")
        reached.append(f"class screen {scene(browser)} (typed {typed})")
        for name in ACTIVITIES:
            keep_lines()
            browser.navigate(base + f"?scene={urllib.parse.quote(name)}")
            try:
                browser.wait_console(f"Scene loaded: {name}", 60)
                browser.wait_for(lambda: loading_hidden(browser), 30, "the loading screen to go")
            except cdp.BrowserError as e:
                said.append(f"{name}: {e}")
                continue
            time.sleep(1.0)
            for x, y in PLAY_TAPS:
                browser.tap(x, y)
                time.sleep(0.15)
            time.sleep(1.0)
            reached.append(name)
        keep_lines()
        # Another phone's records come in: the export downloaded earlier, chosen in the
        # browser's file chooser from the progress page's "Import records".
        imported = import_records(browser, base, work)
        reached.append(f"import ({imported})")
        keep_lines()
        errors = browser.errors + said
    finally:
        browser.close()
        server.shutdown()
        server.server_close()
    check(reached and reached[-1].startswith("import (Imported:"),
          f"'Import records' takes an export's ZIP from the browser's file chooser ({reached[-1] if reached else ''})")
    check(len(reached) == len(ACTIVITIES) + 3 and not errors,
          f"a play-through (consent, sign-in, class, {len(ACTIVITIES)} activities) says no error in the console"
          + (f": {'; '.join(errors[:6])}" if errors else "")
          + ("" if len(reached) == len(ACTIVITIES) + 3 else f"; got only to {reached[-1] if reached else 'the start'}"))


# Every change of the loading bar and its text, with its time, from the page's very start.
WATCH_LOADING = """
window.slateBarLog = [];
document.addEventListener('DOMContentLoaded', function() {
  var fill = document.getElementById('fill'), text = document.getElementById('status'),
      loading = document.getElementById('loading');
  var note = function() {
    window.slateBarLog.push([performance.now(), parseFloat(fill.style.width) || 0, text.textContent,
                             loading.classList.contains('done')]);
  };
  new MutationObserver(note).observe(loading, {subtree: true, attributes: true, childList: true,
                                               characterData: true});
  note();
});
"""


def loading_bar_counts_the_program(page, work):
    """A first visit whose program comes slowly (compressed, a little at a time) while the first
    package is quick: the loading bar counts the program's bytes as they stream, so it moves all
    the while, never goes back, and is full ("Starting…") only when everything is in and as the
    loading screen fades."""
    server = serve.make_server(str(page), 0, quiet=True, handler=Server)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = cdp.Browser(str(work / "bar-profile"), W, H)
    Server.trickled.add("slate.wasm")
    try:
        browser.open_page()
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_LOADING})
        browser.navigate(base)
        browser.wait_for(lambda: browser.evaluate("window.slateFirstFrameMs"), 90, "the first frame")
        time.sleep(0.5)
        log = browser.evaluate("window.slateBarLog")
        program_end = browser.evaluate(
            "performance.getEntriesByType('resource').filter(e => e.name.endsWith('/slate.wasm'))"
            ".map(e => e.responseEnd)[0]")
    finally:
        Server.trickled.clear()
        browser.close()
        server.shutdown()
        server.server_close()
    shares = [entry[1] for entry in log]
    steps = [(t, v) for i, (t, v, _, _) in enumerate(log) if i == 0 or v != log[i - 1][1]]
    # While the program arrives (about 3 s), the bar moves at least every second.
    gaps = [b[0] - a[0] for a, b in zip(steps, steps[1:]) if a[1] < 100]
    full = next((t for t, v, _, _ in log if v >= 100), None)
    faded = next((text for _, _, text, done in log if done), None)
    print(f"  loading bar: {len(steps)} values, {' '.join(f'{v:.0f}' for _, v in steps[:40])}"
          f"; program in at {program_end or 0:.0f} ms, bar full at {full or 0:.0f} ms")
    check(all(a <= b for a, b in zip(shares, shares[1:])), "the loading bar never goes back")
    check(len(steps) >= 10 and gaps and max(gaps) < 1000,
          f"the loading bar counts the program as it streams and never freezes ({len(steps)} values, "
          f"longest still {max(gaps, default=0):.0f} ms)")
    check(full is not None and program_end is not None and full >= program_end - 50,
          f"the bar is full only once the program is in ({full} ms, program {program_end} ms)")
    check(faded == "Starting…", f"the loading screen fades saying 'Starting…', not a percentage ({faded!r})")


# Scenes the two renderers edge differently, held to 97%: the 3D models (see TOLERANCE_3D), and
# the picture puzzle's quarter-turned pieces, whose edges SDL's software renderer and the page's
# WebGL place up to a pixel apart (98.4% at 1x, 99.0% at 2.625x, the pieces' insides alike).
EDGED_SCENES = {"NurseryAR", "LKGAR", "UKGAR", "Solvetheunsolved"}
# Screens that say what the platform keeps: the page and the desktop are meant to differ there.
PLATFORM_SCENES = {"OfflineUse"}

# Each shipped scene's short play, the same on both platforms: after the opening (60 frames) and
# after each step the two screens are compared. A step's target is an object's path (its middle,
# where it lies at the size played), a share of the screen (x, y) for what the scene builds as
# it runs, or ("w", x, y) in the main camera's world units. "tap" and "drag" are a finger's; "hold" presses and keeps the finger down, for the
# screens whose every button leads to another scene (the page would wait for that scene's
# package, so the frames would no longer be the same ones); "text" types into the focused field;
# "wait" lets what the steps started run on for that many more frames.
PLAYS = {
    # The letter A traced whole, stroke by stroke, in the world's units (the letter is laid out in
    # them), then left to its finishing stars.
    "Alphabet Tracing MainGame": [("drag", ("w", 0, 2.5), ("w", -1.905, -2.5)), ("drag", ("w", 0, 2.5), ("w", 1.905, -2.5)),
                                  ("drag", ("w", -1.19, -0.833), ("w", 1.19, -0.833)), ("wait", 120)],
    "AlphabetTracingMainMenu": [("tap", "Canvas/Menus/ChoiceMenu/Choices/CapitalChoice"),
                                ("drag", (0.5, 0.75), (0.5, 0.4))],
    "BooksFeedback": [("tap", "Canvas/Card/FeedbackInput"), ("text", "Good")],
    "Children": [("tap", "Canvas/DeleteAll")],
    # A line drawn from the first picture towards the shadows' column.
    "ClassDilemma": [("drag", (0.15, 0.2), (0.82, 0.2))],
    "ClassSelection": [("hold", "Canvas/ClassCards/LKG")],
    "CrackThePuzzle": [("tap", "Canvas/PlayField/ButtonContainer0/Button0"),
                       ("tap", "Canvas/PlayField/ButtonContainer1/Button1")],
    "EnglishQuiz": [("tap", "Canvas/Content/Options/Option0"), ("tap", "Canvas/Content/Options/Option1")],
    "HindiQuiz": [("tap", "Canvas/Content/Options/Option0"), ("tap", "Canvas/Content/Options/Option1")],
    "LKGAR": [("tap", (0.3, 0.4)), ("tap", (0.7, 0.4))],
    "LKGRealD1Demo": [("hold", "Canvas/Activities/CardEnglishQuiz")],
    "LKGRealDilemma": [("tap", "Canvas/NumbersPanel/Board/ColumnA/A0"), ("tap", "Canvas/Tabs/AnimalsTab")],
    "LoginNew": [("tap", "Canvas/Card/EntryPanel/NameRow/NameInput"), ("text", "Asha")],
    # Seed 4: the two taps line up three triangles, and the refill brings a line of stars, which
    # clear and refill in turn while it waits.
    "MatchJumble": [("tap", "Canvas/Field/BoardFrame/Rows/Row2/Tile0"),
                    ("tap", "Canvas/Field/BoardFrame/Rows/Row2/Tile1"), ("wait", 120)],
    "NumberQuiz": [("tap", "Canvas/Content/Options/Option0"), ("tap", "Canvas/Content/Options/Option1")],
    "NurseryAR": [("tap", (0.3, 0.4)), ("tap", (0.7, 0.4))],
    "NurseryDilemma": [("tap", "Canvas/LettersPanel/Board/ColumnA/A0"), ("tap", "Canvas/Tabs/HindiTab")],
    "NurseryRealD": [("hold", "Canvas/Activities/CardEnglishQuiz")],
    "NurseryRealD2": [("hold", "Canvas/Activities/CardHindiQuiz")],
    "PhoneLogin": [("tap", "Canvas/Card/WelcomePanel/StartButton")],
    "Progress": [("drag", (0.5, 0.75), (0.5, 0.35))],
    "QuizFeedback": [("tap", "Canvas/Card/FeedbackInput"), ("text", "Good")],
    "RhymesQuiz": [("tap", "Canvas/Content/Options/Option0"), ("tap", "Canvas/Content/Options/Option1")],
    "Solvetheunsolved": [("tap", "Canvas/BoardArea/Pieces/Piece0"), ("tap", "Canvas/BottomBar/HintButton")],
    "Start": [("tap", "Canvas/Layout/Cards/Consent/AgreeButton")],
    "StudentForm": [("tap", "Canvas/Card/NameRow/StudentName"), ("text", "Asha")],
    "TracingOptions": [("tap", "Canvas/Page/Viewport/Content/Guide/Choice1")],
    "UKGAR": [("tap", (0.3, 0.4)), ("tap", (0.7, 0.4))],
    "UKGRealD": [("hold", "Canvas/Activities/CardMatchJumble")],
    "UKGRealD2": [("hold", "Canvas/Activities/CardClassDilemma")],
    "WhoIsPlaying": [("hold", "Canvas/Children")],
}
PLAY_SEEDS = {"MatchJumble": MATCH_SEED}
OPENING, SETTLE = 60, 45  # frames before the first picture, and after each step


def play_script(steps, where, shots, size):
    """The input script of a scene's play at `size` (pixels), its pictures SHOTS0.png, SHOTS1.png...;
    `where` gives the objects' rectangles. Returns (script, frames the run needs)."""
    def point(target):
        if isinstance(target, tuple) and target[0] == "w":
            return target[1:]
        if isinstance(target, tuple):
            return round(target[0] * size[0]), round(target[1] * size[1])
        x, y, w, h = where[target]
        return round(x + w / 2), round(y + h / 2)
    lines, frames = [f"wait {OPENING}", f"screenshot {shots}0.png"], OPENING
    for i, (kind, *args) in enumerate(steps, 1):
        if kind == "tap":
            lines.append("tap %d %d" % point(args[0]))
        elif kind == "hold":
            lines.append("down %d %d" % point(args[0]))
        elif kind == "drag":
            (x0, y0), (x1, y1) = point(args[0]), point(args[1])
            world = "w " if isinstance(args[0], tuple) and args[0][0] == "w" else ""
            lines.append(f"drag {world}{x0} {y0} {x1} {y1} 20")
            frames += 22
        elif kind == "text":
            lines.append(f"text {json.dumps(args[0])}")
        elif kind == "wait":
            lines.append(f"wait {args[0]}")
            frames += args[0]
        lines += [f"wait {SETTLE}", f"screenshot {shots}{i}.png"]
        frames += SETTLE + 3
    return "\n".join(lines) + "\n", frames + 10


def fresh_data(browser, origin):
    """Empties the page's data folder in the browser's storage. A page being left writes its
    folder as it goes, so the storage is cleared only once the blank page has replaced it (else
    that write lands after the clearing, and a child made in one scene shows in the next)."""
    browser.navigate("about:blank")
    browser.wait_for(lambda: browser.evaluate("location.href") == "about:blank", 10, "the blank page")
    time.sleep(0.2)
    browser.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})


def every_scene(page, desktop, work, ratio=1):
    """Every shipped scene played the same on the desktop (headless, software) and in the page
    (WebGL), at 1x on a 360x640 phone or at `ratio` on a 412x915 one (the desktop then draws the
    page's pixel size): each picture of each step must match within the tolerance. Returns
    {scene: [share within the tolerance at each step]} for the figures."""
    w, h = (W, H) if ratio == 1 else PHONE[:2]
    size = (int(w * ratio), int(h * ratio))
    server = serve.make_server(str(page), 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    origin = base.rstrip("/")
    browser = cdp.Browser(str(work / f"every-scene-{ratio}-profile"), w, h, scale=ratio)
    differ, figures = [], {}
    names = sorted(p.stem for p in (Path(__file__).resolve().parents[2] / "content" / "scenes").glob("*.json")
                   if p.name != "scenes.json" and p.stem not in PLATFORM_SCENES)
    unplayed = sorted(set(names) - set(PLAYS))
    only = next((a.split("=", 1)[1].split(",") for a in sys.argv if a.startswith("--scenes=")), None)
    if only:
        names = [n for n in names if n in only]
    check(not unplayed, f"every shipped scene has a play to compare ({', '.join(unplayed) or 'all have'})")
    # At 1x the page is told its size; at a higher ratio it takes the window's, as on a phone.
    sized = f"&size={w}x{h}" if ratio == 1 else ""
    try:
        browser.open_page()
        for name in names:
            steps = PLAYS.get(name, [])
            seed = PLAY_SEEDS.get(name, 7)
            tolerance = TOLERANCE_3D if name in EDGED_SCENES else TOLERANCE
            label = f"{name} at {ratio}x"
            try:
                # A fresh data folder on both sides, so no scene sees what an earlier one saved.
                fresh_data(browser, origin)
                paths = sorted({t for kind, *args in steps for t in args if kind != "text" and isinstance(t, str)})
                where = {}
                if paths:
                    browser.navigate(base + f"?scene={urllib.parse.quote(name)}{sized}&seed={seed}")
                    wait_scene(browser, name, 60)
                    for path in paths:
                        r = browser.wait_for(lambda: (lambda r: r if r and "x" in r else None)(find(browser, path)),
                                             10, f"{path} in {name}")
                        where[path] = (r["x"], r["y"], r["w"], r["h"])
                    fresh_data(browser, origin)
                shots = work / f"every-{ratio}x" / re.sub(r"\W", "_", name)
                shots.mkdir(parents=True, exist_ok=True)
                script, frames = play_script(steps, where, f"{shots}/desktop-step", size)
                (shots / "script.txt").write_text(script)
                shutil.rmtree(work / "every-data", ignore_errors=True)
                run = subprocess.Popen([str(desktop), "--headless", "--scene", name, "--size", f"{size[0]}x{size[1]}",
                                        "--frames", str(frames), "--fixed-dt", "0.0166667", "--seed", str(seed),
                                        "--data-dir", str(work / "every-data"), "--input-script",
                                        str(shots / "script.txt"), *DESKTOP_CONTENT],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                web_script, _ = play_script(steps, where, "/tmp/every-step", size)
                browser.navigate(base + f"?scene={urllib.parse.quote(name)}{sized}&frames={frames}&fixed-dt=0.0166667"
                                 f"&seed={seed}&input-script=" + urllib.parse.quote(web_script))
                browser.evaluate("0")
                browser.wait_for(lambda: browser.evaluate("window.slateEndedCode !== undefined"), 120,
                                 f"the played run of {name}")
                run.wait(timeout=120)
                shares, previous = [], None
                for i in range(len(steps) + 1):
                    web_png = base64.b64decode(browser.evaluate(f"Module.slateReadFile('/tmp/every-step{i}.png')"))
                    (shots / f"web-step{i}.png").write_bytes(web_png)
                    a = Image.open(shots / f"desktop-step{i}.png").convert("RGB")
                    b = Image.open(io.BytesIO(web_png)).convert("RGB")
                    ok, how = compare(a, b, tolerance)
                    shares.append(float(how.split("%")[0]) if a.size == b.size else 0.0)
                    what = "the opening" if i == 0 else f"step {i} ({steps[i - 1][0]})"
                    # A step that leaves the desktop's screen as it was missed what it was
                    # meant to touch, and would compare nothing the opening did not.
                    if previous is not None and not ImageChops.difference(previous, a).getbbox():
                        differ.append(f"{label}, {what}: the step changes nothing on the desktop's screen")
                    previous = a
                    print(f"  {label}, {what}: {how}", flush=True)
                    if not ok:
                        differ.append(f"{label}, {what}: {how}")
                figures[name] = shares
            except (cdp.BrowserError, subprocess.SubprocessError, OSError, KeyError) as e:
                differ.append(f"{label}: {e}")
                print(f"  {label}: {e}", flush=True)
    finally:
        browser.close()
        server.shutdown()
        server.server_close()
    check(not differ, f"every scene played at {ratio}x matches the desktop's headless pictures step by step "
          f"({len(names)} scenes" + (f"; differ: {'; '.join(differ)}" if differ else "") + f"; pictures in {work})")
    return figures


def every_scene_at_both_ratios(page, desktop, work):
    """The play of every scene at 1x and at the phone's 2.625x, then a table of the shares of
    pixels within the tolerance (the lowest step of each scene) for docs/web.md."""
    started = time.monotonic()
    at = {ratio: every_scene(page, desktop, work, ratio) for ratio in (1, PHONE[2])}
    print(f"every scene played at 1x and {PHONE[2]}x in {time.monotonic() - started:.0f} s; lowest share of pixels "
          f"within {TOLERANCE['pixel']}/255 over the steps:")
    print(f"| scene | steps | 1x | {PHONE[2]}x |\n|---|---|---|---|")
    for name in sorted(set(at[1]) | set(at[PHONE[2]])):
        cells = [f"{min(at[r][name]):.1f}%" if name in at[r] else "-" for r in (1, PHONE[2])]
        print(f"| {name} | {len(PLAYS.get(name, []))} | {cells[0]} | {cells[1]} |")


def light_on_saved_data(page, work):
    """With the browser's data saver on (as on mobile data), the first visit fetches nothing ahead:
    an activity comes when it is opened."""
    server = serve.make_server(str(page), 0, quiet=True, handler=Server)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = cdp.Browser(str(work / "saver-profile"), W, H)
    try:
        browser.open_page()
        browser.send("Emulation.setDataSaverOverride", {"dataSaverEnabled": True})
        browser.navigate(base)
        browser.wait_for(lambda: browser.evaluate("window.slateFirstFrameMs"), 60, "the first frame")
        said = browser.wait_console("activities are fetched when first opened", 10)
        time.sleep(2)
        content = browser.evaluate("Module.slateContentState()")
        check(bool(said) and all(v == "not asked" for k, v in content.items() if k != "core"),
              f"with the data saver on, nothing is fetched ahead ({content})")
        browser.navigate(base + "?scene=MatchJumble")
        check(bool(browser.wait_console("Scene loaded: MatchJumble", 60)), "and an activity opened comes with its package")
        # Offline, a deep link to an activity never opened (its package was not fetched ahead) says
        # so and offers to try again, instead of resting on the loading bar.
        browser.wait_for(lambda: browser.evaluate(
            "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active && r.active.state === 'activated'))"),
            60, "the service worker to hold the page")
        # Offline as the page sees it (navigator.onLine), and nothing more comes from the server:
        # a kept-alive connection would still answer a stopped server, so it refuses instead.
        Server.refused.update(p.name for p in page.glob("content-*.data"))
        browser.send("Network.enable")
        browser.send("Network.emulateNetworkConditions", {"offline": True, "latency": 0, "downloadThroughput": -1,
                                                          "uploadThroughput": -1})
        browser.navigate(base + "?scene=CrackThePuzzle")
        said = browser.wait_for(lambda: "not on this device yet" in status(browser) and status(browser), 30,
                                "the loading screen to say the activity is not on this device")
        time.sleep(1)
        check("not on this device yet" in status(browser) and not loading_hidden(browser),
              f"offline, a deep link to an activity not kept says so ('{said}')")
        # Back online, still on saved data: the offline screen says what is left and why, and
        # the grown-ups' "Keep everything for offline use" fetches everything ahead all the same.
        Server.refused.clear()
        browser.send("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                          "uploadThroughput": -1})
        browser.navigate(base + "?scene=OfflineUse")
        wait_scene(browser, "OfflineUse", 60)
        left = browser.evaluate("Module.slateOfflineState()")
        mb = f"{max(left['bytesLeft'], 50000) / 1e6:.1f}"
        want = MESSAGES["offline.left"].replace("{0}", str(left["packagesLeft"])).replace(
            "{1}", str(left["packagesTotal"])).replace("{2}", mb)
        got = offline_screen_says(browser, MESSAGES["offline.may_clear"], want + "\n" + MESSAGES["offline.metered"])
        check(left["packagesLeft"] > 0 and got[1] == want + "\n" + MESSAGES["offline.metered"],
              f"on saved data the offline screen says what is still to fetch and why ({got[1]!r})")
        browser.wait_for(lambda: loading_hidden(browser), 10, "the loading screen to go")
        time.sleep(0.5)  # its fade
        (work / "offline-screen.png").write_bytes(base64.b64decode(
            browser.send("Page.captureScreenshot", {"format": "png"})["data"]))
        # Turned on and straight off again while the first package still comes (slowly): the
        # automatic rule is back from the next package on.
        Server.trickled.update(p.name for p in page.glob("content-*.data"))
        tap_object(browser, OFFLINE + "KeepSetting/Choices/Choice1")
        browser.wait_console("Keeping everything", 10)
        tap_object(browser, OFFLINE + "KeepSetting/Choices/Choice0")
        try:
            stopped = browser.wait_console("Fetching ahead stopped", 60)
        except cdp.BrowserError:
            stopped = None
        time.sleep(1)
        content = browser.evaluate("Module.slateContentState()")
        left = sum(v == "not asked" for v in content.values())
        check(bool(stopped) and left > 0, f"turned off again on saved data, fetching ahead stops ({left} packages "
              f"left unasked; '{stopped}')")
        Server.trickled.clear()
        browser.console.clear()
        tap_object(browser, OFFLINE + "KeepSetting/Choices/Choice1")
        turned = browser.wait_for(lambda: next((line for line in browser.console if "Keeping everything" in line), None)
                                  or False, 10, "the setting to reach the page")
        try:
            browser.wait_console("Ready offline", 120)
        except cdp.BrowserError:
            pass
        content = browser.evaluate("Module.slateContentState()")
        got = offline_screen_says(browser, MESSAGES["offline.may_clear"], MESSAGES["offline.ready"])
        check(all(v == "mounted" for v in content.values()) and got[1] == MESSAGES["offline.ready"],
              f"with the data saver on, 'Keep everything for offline use' fetches every package ahead and the "
              f"screen then says it is ready offline ('{turned}'; {got[1]!r})")
        prefs = json.loads(base64.b64decode(browser.evaluate("Module.slateReadFile('/data/prefs.json')")))
        check(prefs.get("KeepEverythingOffline") == 1, "the setting is kept in the preferences")
    finally:
        Server.refused.clear()
        browser.close()
        server.shutdown()
        server.server_close()


def activity_scenes(page):
    """One scene for each activity package: opening them all offline shows every package kept."""
    text = (page / "packages.js").read_text()
    index = json.loads(text[text.index("{"):text.index(";\n")])
    out = {}
    for scene_name, names in sorted(index["scenes"].items()):
        for n in names:
            out.setdefault(n, scene_name)
    return sorted(set(out.values()))


def offline_after_first_visit(page, work, profiles):
    """Fresh browser profiles in a row, each a family's first visit: the page says it is ready
    offline, then with its server gone every activity opens from what the first visit kept. On
    a first visit the worker takes over the page only after the first packages were fetched, so
    a package kept only through the worker is missing now and then; each run must keep all."""
    scenes = activity_scenes(page)
    lost = []
    for i in range(profiles):
        server = serve.make_server(str(page), 0, quiet=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        browser = cdp.Browser(str(work / f"offline-profile-{i}"), W, H)
        try:
            browser.open_page()
            browser.navigate(base)
            browser.wait_console("Ready offline", 120)
            server.shutdown()
            server.server_close()
            for name in scenes:
                browser.navigate(base + f"?scene={urllib.parse.quote(name)}")
                try:
                    browser.wait_console(f"Scene loaded: {name}", 60)
                except cdp.BrowserError:
                    lost.append(f"profile {i + 1}: {name} ({status(browser)})")
        except cdp.BrowserError as e:
            lost.append(f"profile {i + 1}: {e}")
        finally:
            browser.close()
            server.server_close()
    check(not lost, f"{profiles} fresh profiles: every activity ({', '.join(scenes)}) opens offline after the first "
          "visit" + (": " + "; ".join(lost[:5]) if lost else ""))


def measure_slow_line(browser, base, megabits=10):
    """A first visit over a phone-like line: when the first frame comes. (What the page fetches
    after it goes through the service worker by then, which the line's limit does not cover.)"""
    browser.send("Storage.clearDataForOrigin", {"origin": base.rstrip("/"), "storageTypes": "all"})
    browser.send("Network.enable")
    browser.send("Network.clearBrowserCache")
    browser.send("Network.setCacheDisabled", {"cacheDisabled": True})
    browser.send("Network.emulateNetworkConditions", {"offline": False, "latency": 40,
                                                      "downloadThroughput": megabits * 1e6 / 8,
                                                      "uploadThroughput": megabits * 1e6 / 8})
    try:
        browser.navigate(base)
        first = browser.wait_for(lambda: browser.evaluate("window.slateFirstFrameMs"), 120, "the first frame")
        print(f"first visit over {megabits} Mbit/s, 40 ms latency: first frame {first / 1000:.1f} s after navigation start")
    finally:
        browser.send("Network.setCacheDisabled", {"cacheDisabled": False})
        browser.send("Network.emulateNetworkConditions", {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                          "uploadThroughput": -1})


class OneLine(Server):
    """Every answer through one shared line, as a phone's: 40 ms before each answer starts and
    10 Mbit/s for all of them together, whichever tab or service worker asked (the browser's own
    throttling is per target and leaves the worker's fetches out)."""
    rate = 10e6 / 8
    latency = 0.04
    lock = threading.Lock()
    free_at = 0.0
    sent = 0

    class Paced:
        def __init__(self, out):
            self.out = out

        def write(self, data, chunk=16 * 1024):
            view = memoryview(data)
            for at in range(0, len(view), chunk):
                piece = view[at:at + chunk]
                with OneLine.lock:
                    OneLine.free_at = max(OneLine.free_at, time.monotonic()) + len(piece) / OneLine.rate
                    OneLine.sent += len(piece)
                    due = OneLine.free_at
                time.sleep(max(0.0, due - time.monotonic()))
                self.out.write(piece)
            return len(data)

        def __getattr__(self, name):  # closed, close, ... as the socket's writer has them
            return getattr(self.out, name)

    def setup(self):
        super().setup()
        self.wfile = OneLine.Paced(self.wfile)

    def do_GET(self):
        time.sleep(self.latency)
        super().do_GET()


def first_frame_on_one_line(page, work, runs):
    """First visits with a new profile each, over one 10 Mbit/s line with 40 ms latency: when the
    first frame comes and how many bytes crossed the line by then."""
    server = serve.make_server(str(page), 0, quiet=True, handler=OneLine)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    try:
        for i in range(runs):
            browser = cdp.Browser(str(work / f"line-profile-{i}"), W, H)
            try:
                browser.open_page()
                with OneLine.lock:
                    OneLine.sent, OneLine.free_at = 0, 0.0
                browser.navigate(base)
                first = browser.wait_for(lambda: browser.evaluate("window.slateFirstFrameMs"), 120, "the first frame")
                print(f"one 10 Mbit/s line, 40 ms latency, first visit {i + 1}: first frame {first / 1000:.2f} s "
                      f"after navigation start, {OneLine.sent / 1e6:.2f} MB sent by then", flush=True)
                time.sleep(1)
            finally:
                browser.close()
    finally:
        server.shutdown()
        server.server_close()


def measure_idle(browser, where):
    """CPU the page's main thread spends on a screen left alone, and its memory."""
    time.sleep(3)  # the last transition settles
    a = browser.metrics()
    time.sleep(10)
    b = browser.metrics()
    busy = (b["TaskDuration"] - a["TaskDuration"]) / (b["Timestamp"] - a["Timestamp"])
    heap = browser.evaluate("HEAP8.length")
    # The content files live in the page's file system, outside both heaps.
    content = browser.evaluate("(function(s) { var n = 0; for (var k in s) if (s[k] === 'mounted') "
                               "n += slatePackages.packages[k].bytes; return n; })(Module.slateContentState())")
    print(f"left alone on the {where}: main thread busy {busy * 100:.2f}% of the time; "
          f"JS heap {b['JSHeapUsedSize'] / 1e6:.1f} MB, wasm memory {heap / 1e6:.0f} MB, "
          f"content files {content / 1e6:.1f} MB")


if __name__ == "__main__":
    sys.exit(main())
