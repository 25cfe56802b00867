"""A small driver for Debian's headless Chromium over the DevTools protocol on a pipe
(--remote-debugging-pipe: JSON messages ending in a NUL byte on file descriptors 3 and 4),
so no WebSocket library is needed. Python standard library only."""
import json
import os
import queue
import shutil
import subprocess
import threading
import time


class BrowserError(RuntimeError):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, profile_dir, width=360, height=640, scale=1, extra_args=()):
        exe = find_chromium()
        if not exe:
            raise BrowserError("chromium is not installed (tools/web/install.sh installs it)")
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def wire():
            # The child reads commands on fd 3 and writes answers on fd 4.
            a, b = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [exe, "--headless=new", "--no-sandbox", "--remote-debugging-pipe", "--no-first-run",
                "--no-default-browser-check", "--disable-gpu-sandbox", "--enable-unsafe-swiftshader",
                "--use-angle=swiftshader", "--mute-audio", "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", f"--window-size={width},{height}",
                f"--user-data-dir={profile_dir}", *extra_args, "about:blank"]
        self.proc = subprocess.Popen(args, preexec_fn=wire, close_fds=False, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._next = 0
        self._answers = {}
        self._cond = threading.Condition()
        self.events = queue.Queue()
        self.console = []
        # Every error the page's console would show, from the browser's start (kept across
        # navigations): console.error, uncaught exceptions, failed loads and the browser's own.
        self.errors = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None
        self.width, self.height, self.scale = width, height, scale

    def _read(self):
        buf = b""
        while True:
            try:
                chunk = os.read(self._from_child, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._cond:
                    self._answers["closed"] = True
                    self._cond.notify_all()
                return
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self._cond:
                        self._answers[msg["id"]] = msg
                        self._cond.notify_all()
                else:
                    method, params = msg.get("method"), msg.get("params", {})
                    if method == "Runtime.consoleAPICalled":
                        args = params.get("args", [])
                        line = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
                        self.console.append(line)
                        if params.get("type") in ("error", "assert"):
                            self.errors.append(line)
                    elif method == "Runtime.exceptionThrown":
                        d = params.get("exceptionDetails", {})
                        self.errors.append("uncaught: " + (d.get("exception", {}).get("description") or d.get("text", "")))
                    elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
                        e = params["entry"]
                        self.errors.append(f"{e.get('text', '')} {e.get('url', '')}".strip())
                    self.events.put(msg)

    def send(self, method, params=None, session=True, timeout=30):
        with self._cond:
            self._next += 1
            mid = self._next
        msg = {"id": mid, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self._to_child, json.dumps(msg).encode() + b"\0")
        end = time.monotonic() + timeout
        with self._cond:
            while mid not in self._answers:
                if "closed" in self._answers:
                    raise BrowserError("the browser went away")
                left = end - time.monotonic()
                if left <= 0:
                    raise BrowserError(f"no answer to {method} within {timeout} s")
                self._cond.wait(left)
            answer = self._answers.pop(mid)
        if "error" in answer:
            raise BrowserError(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    def open_page(self):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        for m in ("Runtime.enable", "Page.enable", "Performance.enable", "Log.enable"):
            self.send(m)
        self.send("Emulation.setDeviceMetricsOverride", {"width": self.width, "height": self.height,
                                                         "deviceScaleFactor": self.scale, "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def navigate(self, url):
        self.console.clear()
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.console.clear()
        self.send("Page.reload", {"ignoreCache": False})

    def evaluate(self, expression, timeout=30):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True},
                      timeout=timeout)
        if "exceptionDetails" in r:
            raise BrowserError(f"page script failed: {r['exceptionDetails'].get('text')} "
                               f"{r['exceptionDetails'].get('exception', {}).get('description', '')}")
        return r.get("result", {}).get("value")

    def wait_for(self, predicate, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            v = predicate()
            if v:
                return v
            time.sleep(0.05)
        raise BrowserError(f"timed out after {timeout} s waiting for {what}")

    def wait_console(self, text, timeout=60):
        return self.wait_for(lambda: next((line for line in self.console if text in line), None), timeout,
                             f"'{text}' in the console")

    def tap(self, x, y):
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        time.sleep(0.05)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def metrics(self):
        return {m["name"]: m["value"] for m in self.send("Performance.getMetrics")["metrics"]}

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except BrowserError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self._to_child, self._from_child):
            try:
                os.close(fd)
            except OSError:
                pass
