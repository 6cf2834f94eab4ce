#!/usr/bin/env python3
"""A stand-in for the maker's web server, for tests: the escape-count script and the
more-apps banner pictures, with replies the test chooses, and a record of what was sent.

Listens on 127.0.0.1 on a free port and prints "PORT <n>" as its first line. It ends when
its standard input closes, so it never outlives the test that started it.

Routes the game uses:
  POST /getclearno.php                    the rank reply (default: "1")
  GET  /app/mybanner.png, mybanner_ja.png the banner reply (default: a 400 x 80 PNG)
Control routes (form fields in a POST body):
  /_test/reply     route=rank|banner and any of: status=CODE, body=TEXT, size=BYTES (a body
                   of that many digits), delay=SECONDS, png=WxH (a generated picture whose
                   bottom-left 363 x 57 pixels are green and the rest red), broken=1 (a PNG
                   that starts well and then breaks off); fields not given stay as they were
  /_test/reset     every reply back to its default, the record emptied
  /_test/requests  the record as JSON: method, path, content_type, body (text)
"""

import functools
import json
import struct
import sys
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

GREEN = (0x20, 0xC0, 0x60, 0xFF)
RED = (0xFF, 0x00, 0x00, 0xFF)


@functools.lru_cache(maxsize=8)
def png(width, height):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            inside = x < 363 and y >= height - 57
            rows.extend(GREEN if inside else RED)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


def defaults():
    return {
        "rank": {"status": 200, "body": b"1", "delay": 0.0},
        "banner": {"status": 200, "body": png(400, 80), "delay": 0.0},
    }


lock = threading.Lock()
replies = defaults()
record = []


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def send(self, status, body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def end_headers(self):
        # The browser build fetches from another origin (the page's own server): without these
        # the browser hides every reply from the game.
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
        self.send_header("Access-Control-Allow-Headers", "Content-Type")
        super().end_headers()

    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def remember(self, body):
        with lock:
            record.append({
                "method": self.command,
                "path": self.path,
                "content_type": self.headers.get("Content-Type") or "",
                "body": body.decode("utf-8", "replace"),
            })

    def answer(self, route, content_type):
        with lock:
            reply = dict(replies[route])
        if reply["delay"] > 0:
            time.sleep(reply["delay"])
        try:
            self.send(reply["status"], reply["body"], content_type)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the game gave up waiting

    def do_GET(self):
        if self.path in ("/app/mybanner.png", "/app/mybanner_ja.png"):
            self.remember(b"")
            self.answer("banner", "image/png")
        else:
            self.remember(b"")
            self.send(404, b"not found")

    def do_POST(self):
        body = self.read_body()
        if self.path.startswith("/_test/"):
            self.control(self.path, urllib.parse.parse_qs(body.decode(), keep_blank_values=True))
        elif self.path == "/getclearno.php":
            self.remember(body)
            self.answer("rank", "text/plain")
        else:
            self.remember(body)
            self.send(404, b"not found")

    def control(self, path, form):
        global replies
        field = {k: v[0] for k, v in form.items()}
        with lock:
            if path == "/_test/reset":
                replies = defaults()
                record.clear()
                out = b"ok"
            elif path == "/_test/requests":
                out = json.dumps(record).encode()
            elif path == "/_test/reply" and field.get("route") in replies:
                reply = replies[field["route"]]
                if "status" in field:
                    reply["status"] = int(field["status"])
                if "body" in field:
                    reply["body"] = field["body"].encode()
                if "size" in field:
                    reply["body"] = b"7" * int(field["size"])
                if "delay" in field:
                    reply["delay"] = float(field["delay"])
                if "png" in field:
                    w, h = (int(n) for n in field["png"].split("x"))
                    reply["body"] = png(w, h)
                if field.get("broken"):
                    reply["body"] = png(400, 80)[:60] + b"\x00garbage" * 8
                out = b"ok"
            else:
                self.send(400, b"unknown control request")
                return
        self.send(200, out, "application/json")


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
