"""The test's web server for the page: files it can be told to refuse or send slowly, and answers
under /probe/ for the app's own requests (PROBES: what each should give the app)."""
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import serve  # noqa: E402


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
