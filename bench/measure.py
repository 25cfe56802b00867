#!/usr/bin/python3
"""Side-by-side figures of the app against a bare SDL2 window (the floor), printed as a table.

    /usr/bin/python3 bench/measure.py [--slate build/release/app/slate] [--bench-dir build/release/bench]
        [--idle-seconds 20] [--runs 5] [--skip-tour] [--skip-frames] [--activity-seconds 300]
        [--against OTHER_SLATE ...] [--startup-only] [--idle-activities] [--idle-only]

Needs a display; without one it runs itself under Xvfb (xvfb-run, 1280x800x24). Sound goes to
SDL's dummy device (a real sound device where there is one: set SDL_AUDIODRIVER yourself).

  * idle CPU: user+system time of the process over --idle-seconds on a still screen, after 3 s
    to settle (the Start screen, and the RhymesQuiz and tracing screens of an activity; with
    --idle-activities every activity's screen; SDL_AUDIODRIVER=disk is a real-timed sound device);
  * first frame: from exec to the first frame shown (the program writes the monotonic clock at
    its first present to SLATE_FIRST_FRAME_STAMP), median of --runs, the floor's and the app's
    starts interleaved; settled: to the last frame drawn before the first that changed nothing
    (SLATE_SETTLED_STAMP: the opening slide done);
  * with --against: the start of each other build, interleaved with --slate's and the floor's
    (first frame, settled, libraries mapped), a table of its own (--startup-only: that alone);
  * RSS / PSS after 10 s on the Start screen, and after a tour of every scene of the scene list
    twice (the space key moves to the next scene, with --dev-keys), from /proc/PID/smaps_rollup;
  * shared libraries mapped after 10 s on the Start screen (distinct files in /proc/PID/maps);
  * frames while things move at 1080x2400 software from bench_activities_bench (the hand guide,
    the puzzle's turn, a match-three swap);
  * with --activity-seconds N: RSS while each activity is played for N seconds of its own time
    (headless, 1080x1920 software, a fixed 1/60 s step, seeded random taps and drags in the
    middle of the screen; the last and the highest RSS sampled every half second).
  * tracing frame CPU time at 540x960, 1080x1920 and 1080x2400 from bench_tracing_bench
    (software renderer, headless), the engine-only cost with the null renderer, and the time
    to open the tracing scene again (BM_LoadTracingScene: the wait after next / previous).
Targets are the ones the app is held to; the floor program is built from bench/floor/floor.c.
"""

from __future__ import annotations

import argparse
import json
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid: int) -> float:
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def memory_mib(pid: int) -> tuple[float, float]:
    rss = pss = 0
    for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith("Rss:"):
            rss = int(line.split()[1])
        elif line.startswith("Pss:"):
            pss = int(line.split()[1])
    return rss / 1024, pss / 1024


class Program:
    def __init__(self, name: str, argv: list[str]):
        self.name, self.argv = name, argv

    def start(self, env_extra: dict[str, str] | None = None, log: pathlib.Path | None = None) -> subprocess.Popen:
        env = dict(os.environ)
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        env.update(env_extra or {})
        out = open(log, "w") if log else subprocess.DEVNULL
        return subprocess.Popen(self.argv, env=env, stdout=out, stderr=subprocess.STDOUT)


def stop(p: subprocess.Popen) -> None:
    p.terminate()
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def start_once(prog: Program) -> tuple[float | None, float | None]:
    """Milliseconds from exec to the first frame shown, and to the screen settled (the last frame
    drawn before the first that changed nothing: the opening slide done). The program writes the
    monotonic clock at those frames to SLATE_FIRST_FRAME_STAMP and SLATE_SETTLED_STAMP; the floor
    writes only the first (its one colour is settled at once)."""
    with tempfile.TemporaryDirectory() as d:
        first, settled = pathlib.Path(d) / "first", pathlib.Path(d) / "settled"
        t0 = time.monotonic()
        p = prog.start({"SLATE_FIRST_FRAME_STAMP": str(first), "SLATE_SETTLED_STAMP": str(settled)})
        got: dict[str, float] = {}
        deadline = t0 + 15
        while time.monotonic() < deadline and p.poll() is None:
            for name, f in (("first", first), ("settled", settled)):
                if name not in got and f.exists() and f.read_text().strip():
                    got[name] = (float(f.read_text()) - t0) * 1000
            # A screen that never stops moving has no settled time: give it 3 s after its first frame.
            if "settled" in got or ("first" in got and time.monotonic() > t0 + got["first"] / 1000 + 3):
                break
            time.sleep(0.0005)
        stop(p)
    return got.get("first"), got.get("settled", got.get("first") if prog.name == "floor" else None)


def first_frame_ms(progs: list[Program], runs: int) -> list[tuple[float | None, float | None]]:
    """Median first frame and settled times of each program, the programs' starts interleaved
    run by run (one program after the other, `runs` times), so a change in the machine's load
    falls on all of them alike."""
    times: list[tuple[list[float], list[float]]] = [([], []) for _ in progs]
    for _ in range(runs):
        for i, prog in enumerate(progs):
            first, settled = start_once(prog)
            if first is not None:
                times[i][0].append(first)
            if settled is not None:
                times[i][1].append(settled)
    return [(statistics.median(f) if f else None, statistics.median(s) if s else None) for f, s in times]


def idle_cpu(prog: Program, seconds: float) -> tuple[float, float, float]:
    p = prog.start()
    time.sleep(3)
    c0, t0 = cpu_seconds(p.pid), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(p.pid), time.monotonic()
    rss, pss = memory_mib(p.pid)
    stop(p)
    return 100 * (c1 - c0) / (t1 - t0), rss, pss


def libraries_mapped(pid: int) -> int:
    files = set()
    for line in pathlib.Path(f"/proc/{pid}/maps").read_text().splitlines():
        parts = line.split(maxsplit=5)
        if len(parts) == 6 and ".so" in pathlib.Path(parts[5]).name:
            files.add(parts[5])
    return len(files)


def memory_after(prog: Program, seconds: float) -> tuple[float, float, int]:
    p = prog.start()
    time.sleep(seconds)
    rss, pss = memory_mib(p.pid)
    libs = libraries_mapped(p.pid)
    stop(p)
    return rss, pss, libs


# The activities, by the scene a child plays them on.
ACTIVITIES = ["Alphabet Tracing MainGame", "EnglishQuiz", "RhymesQuiz", "CrackThePuzzle", "Solvetheunsolved",
              "MatchJumble", "NurseryDilemma", "ClassDilemma", "NurseryAR"]


def activity_rss(slate: pathlib.Path, scene: str, seconds: float, seed: int = 7) -> tuple[float, float] | None:
    """(last, highest) RSS in MiB while `scene` is played for `seconds` of its own time."""
    import random
    rnd = random.Random(seed)
    w, h = 1080, 1920
    frames = int(seconds * 60)
    with tempfile.TemporaryDirectory() as d:
        lines, t = ["wait 60"], 60
        while t < frames:
            x, y = rnd.randint(w // 10, w - w // 10), rnd.randint(h // 5, h - h // 5)
            if rnd.random() < 0.3:
                x2, y2 = rnd.randint(w // 10, w - w // 10), rnd.randint(h // 5, h - h // 5)
                lines.append(f"drag {x} {y} {x2} {y2} 20")
                t += 22
            else:
                lines.append(f"tap {x} {y}")
                t += 2
            gap = rnd.randint(10, 50)
            lines.append(f"wait {gap}")
            t += gap
        script = pathlib.Path(d) / "play.txt"
        script.write_text("\n".join(lines) + "\n")
        (pathlib.Path(d) / "data").mkdir()
        prog = Program("slate", [str(slate), "--headless", "--data-dir", str(pathlib.Path(d) / "data"), "--scene", scene,
                                 "--size", f"{w}x{h}", "--fixed-dt", str(1 / 60), "--frames", str(frames),
                                 "--seed", str(seed), "--input-script", str(script), "--camera", "none"])
        p = prog.start({"SDL_VIDEODRIVER": "dummy", "SDL_FRAMEBUFFER_ACCELERATION": "0"})
        last = peak = 0.0
        while p.poll() is None:
            try:
                last = memory_mib(p.pid)[0]
            except (FileNotFoundError, ProcessLookupError):
                break
            peak = max(peak, last)
            time.sleep(0.5)
        return (last, peak) if peak else None


def activity_frames(bench_dir: pathlib.Path) -> dict[str, float]:
    exe = bench_dir / "bench_activities_bench"
    if not exe.exists():
        return {}
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_FRAMEBUFFER_ACCELERATION="0")
    r = subprocess.run([str(exe), "--benchmark_format=json"], env=env, capture_output=True, text=True)
    try:
        return {b["name"].split("/")[0]: b["cpu_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
                for b in json.loads(r.stdout)["benchmarks"]}
    except (ValueError, KeyError):
        return {}


def scene_tour(slate: pathlib.Path, data: str, scenes: list[str]) -> tuple[tuple[float, float], tuple[float, float], list[str]]:
    """RSS/PSS after one and after two rounds of every scene, and the scenes seen."""
    steps = len(scenes)
    with tempfile.TemporaryDirectory() as d:
        script = pathlib.Path(d) / "tour.txt"
        lines = ["wait 90"]
        for _ in range(2):
            for name in scenes[1:] + scenes[:1]:
                lines += [f'scene "{name}"', "wait 45"]
        lines.append("wait 1000000")
        script.write_text("\n".join(lines) + "\n")
        log = pathlib.Path(d) / "log.txt"
        # --dev-keys: the space key moves to the next scene only with the developers' shortcuts on.
        prog = Program("slate", [str(slate), "--data-dir", data, "--scene", scenes[0], "--input-script", str(script),
                                 "--log-file", str(log), "--dev-keys"])
        p = prog.start()

        def loads() -> list[str]:
            return re.findall(r"Scene loaded: (.*)", log.read_text()) if log.exists() else []

        deadline = time.monotonic() + 240
        while len(loads()) < steps + 1 and time.monotonic() < deadline and p.poll() is None:
            time.sleep(0.2)
        time.sleep(1)
        once = memory_mib(p.pid)
        while len(loads()) < 2 * steps + 1 and time.monotonic() < deadline and p.poll() is None:
            time.sleep(0.2)
        time.sleep(1)
        twice = memory_mib(p.pid)
        seen = loads()
        stop(p)
    return once, twice, seen


def tracing_frames(bench_dir: pathlib.Path) -> dict[str, float]:
    exe = bench_dir / "bench_tracing_bench"
    if not exe.exists():
        return {}
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_FRAMEBUFFER_ACCELERATION="0")
    r = subprocess.run([str(exe), "--benchmark_filter=TracingFrame|LoadTracingScene", "--benchmark_format=json"], env=env,
                       capture_output=True, text=True)
    out = {}
    try:
        for b in json.loads(r.stdout)["benchmarks"]:
            # Repeated runs: the median stands for them (the single runs and other aggregates are left out).
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if b.get("run_type") == "iteration" and b.get("repetitions", 1) > 1:
                continue
            ms = b["cpu_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
            out[b["name"]] = ms
    except (ValueError, KeyError):
        pass
    return out


def startup_table(floor: Program, slates: list[pathlib.Path], work: pathlib.Path, runs: int) -> None:
    """First frame, settled and libraries mapped at start for the floor and each program, their
    starts interleaved; each program on a data folder of its own (a newer build may change what
    it finds there)."""
    progs = [floor]
    for i, exe in enumerate(slates):
        d = work / f"start-data-{i}"
        d.mkdir()
        progs.append(Program("slate", [str(exe), "--data-dir", str(d), "--scene", "Start"]))
    times = first_frame_ms(progs, runs)
    ff_f = times[0][0]
    print(f"start-up, {runs} interleaved starts each (medians)\n")
    print("| program | exec -> first frame | exec -> settled | libraries mapped after 10 s |")
    print("|---|---|---|---|")
    for prog, (first, settled) in zip(progs, times):
        ratio = f" ({first / ff_f:.1f} x floor)" if first and ff_f and prog is not floor else ""
        libs = memory_after(prog, 10)[2]
        shown = lambda v: f"{v:.0f} ms" if v is not None else "n/a"
        print(f"| {prog.argv[0]} | {shown(first)}{ratio} | {shown(settled)} | {libs} |")
    print(f"\nload average: {' / '.join(f'{x:.1f}' for x in os.getloadavg())}\n")


def main() -> int:
    ap = argparse.ArgumentParser()
    default_build = ROOT / "build" / ("release" if (ROOT / "build/release/app/slate").exists() else "dev")
    ap.add_argument("--slate", default=str(default_build / "app" / "slate"))
    ap.add_argument("--bench-dir", default=str(default_build / "bench"))
    ap.add_argument("--idle-seconds", type=float, default=20)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--skip-tour", action="store_true")
    ap.add_argument("--skip-frames", action="store_true")
    ap.add_argument("--activity-seconds", type=float, default=0,
                    help="also play each activity this long (its own time) and list its RSS")
    ap.add_argument("--against", action="append", default=[], metavar="SLATE",
                    help="another build's program (e.g. main's) whose start is measured in the same "
                         "interleaved runs as --slate's and the floor's; repeatable")
    ap.add_argument("--startup-only", action="store_true",
                    help="only the start: first frame, settled and libraries mapped (with --against)")
    ap.add_argument("--idle-activities", action="store_true",
                    help="idle CPU on the screen of every activity, not only RhymesQuiz and tracing")
    ap.add_argument("--idle-only", action="store_true", help="only the idle CPU rows")
    args = ap.parse_args()

    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            print("no display and no xvfb-run", file=sys.stderr)
            return 1
        return subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", sys.executable, *sys.argv])

    work = pathlib.Path(tempfile.mkdtemp(prefix="slate-measure-"))
    floor_exe = work / "floor"
    cflags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", str(ROOT / "bench/floor/floor.c"), "-o", str(floor_exe), *cflags], check=True)

    slate = pathlib.Path(args.slate)
    data = str(work / "data")
    scenes = json.loads((ROOT / "content/scenes/scenes.json").read_text())["scenes"]
    (work / "data").mkdir()
    # A letter chosen, so the tracing screen opens on it.
    (work / "data" / "prefs.json").write_text(json.dumps({"SelectedLetter": "M", "SelectedLetterIndex": 12,
                                                          "LetterCase": "capital"}))

    def slate_on(scene: str) -> Program:
        return Program("slate", [str(slate), "--data-dir", data, "--scene", scene])

    floor = Program("floor", [str(floor_exe)])
    if args.against or args.startup_only:
        startup_table(floor, [slate, *map(pathlib.Path, args.against)], work, args.runs)
        if args.startup_only:
            shutil.rmtree(work, ignore_errors=True)
            return 0
    rows: list[tuple[str, str, str, str, str]] = []  # figure, slate, floor, target, command note

    cpu_f, rss_f, pss_f = idle_cpu(floor, args.idle_seconds)
    cpu_s, _, _ = idle_cpu(slate_on("Start"), args.idle_seconds)
    rows.append(("idle CPU, still Start screen", f"{cpu_s:.2f} %", f"{cpu_f:.2f} % (draws every 16 ms)", "<= 0.3 %", ""))
    for scene in ACTIVITIES if args.idle_activities else ("RhymesQuiz", "Alphabet Tracing MainGame"):
        if scene in scenes:
            c, _, _ = idle_cpu(slate_on(scene), args.idle_seconds)
            # The tracing screen's hand guide keeps moving until a finger comes down.
            target = "as low as it goes" if scene == "Alphabet Tracing MainGame" else "<= 0.3 %"
            rows.append((f"idle CPU, {scene}", f"{c:.2f} %", "-", target, ""))
    if args.idle_only:
        print_rows(rows, slate)
        shutil.rmtree(work, ignore_errors=True)
        return 0

    (ff_f, _), (ff_s, st_s) = first_frame_ms([floor, slate_on("Start")], args.runs)
    ratio = f" ({ff_s / ff_f:.1f} x floor)" if ff_s and ff_f else ""
    rows.append(("exec -> first frame shown", f"{ff_s:.0f} ms{ratio}" if ff_s else "n/a",
                 f"{ff_f:.0f} ms" if ff_f else "n/a", "<= 2 x floor", ""))
    rows.append(("exec -> Start settled (opening slide done)", f"{st_s:.0f} ms" if st_s else "n/a",
                 f"{ff_f:.0f} ms" if ff_f else "n/a", "<= 150 ms", ""))

    rss, pss, libs = memory_after(slate_on("Start"), 10)
    _, _, libs_f = memory_after(floor, 10)
    rows.append(("RSS / PSS after 10 s, Start", f"{rss:.1f} / {pss:.1f} MiB", f"{rss_f:.1f} / {pss_f:.1f} MiB",
                 "RSS <= 35 MiB", ""))
    rows.append(("shared libraries mapped after 10 s, Start", f"{libs}", f"{libs_f}", "-", ""))
    rss, pss, _ = memory_after(slate_on("RhymesQuiz"), 10)
    rows.append(("RSS / PSS after 10 s, RhymesQuiz", f"{rss:.1f} / {pss:.1f} MiB", "-", "-", ""))
    if not args.skip_tour:
        once, twice, seen = scene_tour(slate, data, scenes)
        rows.append((f"RSS / PSS after every scene once ({len(seen)} loads in all)",
                     f"{once[0]:.1f} / {once[1]:.1f} MiB", "-", "-", ""))
        rows.append(("RSS / PSS after every scene twice", f"{twice[0]:.1f} / {twice[1]:.1f} MiB "
                     f"({twice[0] - once[0]:+.1f} MiB)", "-", "no growth", ""))

    if not args.skip_frames:
        frames = tracing_frames(pathlib.Path(args.bench_dir))
        for name, ms in frames.items():
            if name.startswith("BM_LoadTracingScene"):
                rows.append(("tracing scene opened again (next letter)", f"{ms:.2f} ms", "-", "-", ""))
                continue
            size = name.split("/")[1:3]
            label = "tracing frame CPU, " + ("x".join(size) + " software" if "Headless" in name and len(size) == 2
                                             else "engine only (null renderer)")
            target = "<= 6 ms at 1080x2400" if "Headless" in name else "< 1 ms"
            rows.append((label, f"{ms:.2f} ms", "-", target, ""))

    if not args.skip_frames:
        labels = {"BM_HandGuideFrame": "hand guide moving, no finger down", "BM_PuzzleTurnFrame": "puzzle piece turning",
                  "BM_Match3SwapFrame": "match-three swap and clears",
                  "BM_ARShowcaseFrameModelsHidden": "3D world drawn whole, models hidden",
                  "BM_ARShowcaseFrameModels": "3D world drawn whole, its models"}
        for name, ms in activity_frames(pathlib.Path(args.bench_dir)).items():
            target = {"BM_PuzzleTurnFrame": "<= 4 ms", "BM_ARShowcaseFrameModelsHidden": "-",
                      "BM_ARShowcaseFrameModels": "<= 3 ms over hidden"}.get(name, "<= 8 ms")
            rows.append((f"frame CPU, {labels.get(name, name)}, 1080x2400 software", f"{ms:.2f} ms", "-", target, ""))

    if args.activity_seconds > 0:
        for scene in ACTIVITIES:
            if scene not in scenes:
                continue
            got = activity_rss(slate, scene, args.activity_seconds)
            rows.append((f"RSS playing {scene} for {args.activity_seconds:.0f} s (last / highest)",
                         f"{got[0]:.1f} / {got[1]:.1f} MiB" if got else "n/a", "-", "-", ""))

    print_rows(rows, slate)
    shutil.rmtree(work, ignore_errors=True)
    return 0


def print_rows(rows: list[tuple[str, str, str, str, str]], slate: pathlib.Path) -> None:
    w = [max(len(r[i]) for r in rows + [("figure", "slate", "floor", "target", "")]) for i in range(4)]
    head = ("figure", "slate", "floor", "target")
    print("| " + " | ".join(h.ljust(w[i]) for i, h in enumerate(head)) + " |")
    print("|" + "|".join("-" * (w[i] + 2) for i in range(4)) + "|")
    for r in rows:
        print("| " + " | ".join(r[i].ljust(w[i]) for i in range(4)) + " |")
    print(f"\nslate: {slate}\naudio: SDL_AUDIODRIVER={os.environ.get('SDL_AUDIODRIVER', 'dummy')}, "
          f"display: {os.environ.get('DISPLAY')}, load average: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    sys.exit(main())
