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
error in the console. Prints the page's load figures (more with --measure). The server is
page_server.py, driving and comparing the page page_driver.py, the every-scene play every_scene.py,
the figures page_measure.py.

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

from PIL import Image  # noqa: E402
from page_server import KINDS, PROBES, Server  # noqa: E402
from page_driver import (  # noqa: E402
    BOARD_CELLS, CELL_TOLERANCE, DESKTOP_CONTENT, GATE, H, MATCH_SCRIPT, MATCH_SEED, MESSAGES,
    OFFLINE, PHONE, TOLERANCE, TOLERANCE_3D, W, answer_gate, check, compare, differing_regions,
    drop_profiles, failures, find, loading_hidden, object_rects, offline_screen_says, press,
    same_frames, scene, scroll_to, shown, status, tap_object, tap_until, type_into,
    unpack_page_content, wait_scene,
)
from every_scene import every_scene_at_both_ratios  # noqa: E402
from page_measure import first_frame_on_one_line, measure_idle, measure_slow_line  # noqa: E402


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


if __name__ == "__main__":
    sys.exit(main())
