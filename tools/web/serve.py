#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1 the way a phone should get it: HTTP/1.1 with
keep-alive (one connection for the page's dozen files), the precompressed copies ./build-web
writes (NAME.br, NAME.gz) to browsers that accept them, the types browsers insist on (wasm,
manifest), and "no-cache" with Last-Modified, so a reload revalidates (304, no body) and a
rebuilt page is what the next reload gets. Used by ./serve-web and the browser test."""
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
         ".js": "text/javascript", ".html": "text/html; charset=utf-8", ".png": "image/png", ".json": "application/json"}
# Best first: what the browser accepts and a precompressed copy exists for.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """Content codings an Accept-Encoding header allows ("br;q=0" refuses br)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    # A precompressed copy is served by the standard handler itself (its Last-Modified, 304 and
    # Content-Length), pointed at the copy's file and told the original's type: (coding, original,
    # copy) while such a request is answered, None otherwise.
    encoded = None

    def handle_one_request(self):
        self.encoded = None  # a kept-alive connection answers many requests with one handler
        super().handle_one_request()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            accepts = accepted_encodings(self.headers.get("Accept-Encoding"))
            for coding, ext in ENCODINGS:
                if coding in accepts and os.path.isfile(path + ext):
                    self.encoded = (coding, path, path + ext)
                    break
        return super().send_head()

    def translate_path(self, path):
        return self.encoded[2] if self.encoded else super().translate_path(path)

    def guess_type(self, path):
        return super().guess_type(self.encoded[1] if self.encoded else path)

    def send_response(self, code, message=None):
        super().send_response(code, message)
        if self.encoded:
            self.send_header("Vary", "Accept-Encoding")
            if code == http.server.HTTPStatus.OK:
                self.send_header("Content-Encoding", self.encoded[0])

    def log_message(self, fmt, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(fmt, *args)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that leaves a page drops the downloads it had going: not the server's fault.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def make_server(root, port=0, quiet=False, handler=Handler):
    server = Server(("127.0.0.1", port), functools.partial(handler, directory=root))
    server.quiet = quiet
    return server


def main():
    root, port = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = make_server(root, port)
    print(f"Slate is at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
