#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 and prints its address.

usage: web_serve.py [FOLDER]   (default build-web; the port is WEB_PORT, default 8765)

The first line printed is the address, "http://127.0.0.1:PORT/", once the server listens.
Every file gets its proper MIME type (application/wasm included, which the browser needs to
compile the module while it downloads) and "Cache-Control: no-cache", so a rebuilt game is
never mixed with an old cached part. It ends on Ctrl-C or when killed.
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


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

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
