"""Every shipped scene played by one input script in the page and in the desktop's headless
run, at 1x and 2.625x, the pictures compared after the opening and after each step."""
import base64
import io
import json
import re
import shutil
import subprocess
import sys
import threading
import time
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cdp  # noqa: E402
import serve  # noqa: E402

from PIL import Image, ImageChops  # noqa: E402
from page_driver import (  # noqa: E402
    DESKTOP_CONTENT, H, MATCH_SEED, PHONE, TOLERANCE, TOLERANCE_3D, W, check, compare, find,
    fresh_data, wait_scene,
)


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
