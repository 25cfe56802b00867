#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1 with the types browsers insist on (wasm, manifest)
and no caching, so a rebuilt page is what the next reload gets. Used by ./serve-web and the
browser test."""
import functools
import http.server
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
         ".js": "text/javascript", ".html": "text/html; charset=utf-8", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not getattr(self.server, "quiet", False):
            super().log_message(fmt, *args)


def make_server(root, port=0, quiet=False, handler=Handler):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(handler, directory=root))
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
