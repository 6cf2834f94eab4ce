#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 and prints its address.

usage: web_serve.py [FOLDER]   (default build-web; the port is WEB_PORT, default 8765)

The first line printed is the address, "http://127.0.0.1:PORT/", once the server listens.
Every file gets its proper MIME type (application/wasm included, which the browser needs to
compile the module while it downloads) and "Cache-Control: no-cache", so a rebuilt game is
never mixed with an old cached part. Where the build wrote a compressed copy beside a file
(tools/web_compress.py), a browser that accepts it gets the copy with Content-Encoding (brotli
before gzip), and every such answer says "Vary: Accept-Encoding". It ends on Ctrl-C or when
killed.
"""

import functools
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".wav": "audio/wav",
    ".ttf": "font/ttf",
    ".data": "application/octet-stream",
    ".replay": "text/plain; charset=utf-8",
}


# The encodings the build writes, by preference, with the ending of their copies.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k.strip() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            allowed.add(name.strip().lower())
    return allowed


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    encoding = None

    def send_head(self):
        self.encoding = None
        requested = self.translate_path(self.path)
        path = requested
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            allowed = accepted(self.headers.get("Accept-Encoding"))
            for name, ending in ENCODINGS:
                copy = path + ending
                # A copy older than its file is stale: the file itself is sent.
                if name in allowed and os.path.isfile(copy) and \
                        os.path.getmtime(copy) >= os.path.getmtime(path):
                    self.encoding = (name, copy, path, requested)
                    break
        return super().send_head()

    def guess_type(self, path):
        if self.encoding and path == self.encoding[1]:
            path = self.encoding[2]
        return super().guess_type(path)

    def translate_path(self, path):
        real = super().translate_path(path)
        if self.encoding and real == self.encoding[3]:
            return self.encoding[1]
        return real

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        if self.encoding:
            self.send_header("Content-Encoding", self.encoding[0])
        if self.encoding or self.has_copy():
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def has_copy(self):
        path = super().translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        return any(os.path.isfile(path + ending) for _, ending in ENCODINGS)

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"web_serve: {folder}/index.html is missing; run `make web` first")
    port = int(os.environ.get("WEB_PORT") or 8765)
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        sys.exit(f"web_serve: cannot listen on 127.0.0.1:{port} ({e.strerror}); set WEB_PORT")
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
