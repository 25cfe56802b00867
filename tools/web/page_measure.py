"""The page's figures: first visits over one shared slow line, and the main thread's idle cost."""
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cdp  # noqa: E402
import serve  # noqa: E402
from page_server import Server  # noqa: E402
from page_driver import H, W  # noqa: E402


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
