#!/usr/bin/env python3
"""A hostile stand-in for the maker's web server, for tests: every request, whatever its path,
gets the one bad reply named on the command line.

  hostile_server.py MODE

Modes:
  endless   status 200 and a chunked body of digits that never ends
  huge      status 200, "Content-Length" of 100 MiB, and 100 MiB of digits
  huge-raw  the 100 MiB of digits with no length and no chunks, ended by closing
  drip      status 200 and a chunked body of one digit every 0.2 s, never ending
  silent    the connection is taken and nothing is ever sent
  garbage   a status line that is not HTTP, then a rank
  binary    random bytes instead of a reply
  redirect  "302 Found" back to the same path, for ever

Listens on 127.0.0.1 on a free port and prints "PORT <n>" as its first line, then one line
"REQUEST <n>" per request it takes. It ends when its standard input closes, so it never
outlives the test that started it.
"""

import os
import socket
import socketserver
import sys
import threading
import time

MIB = 1024 * 1024
MODES = ("endless", "huge", "huge-raw", "drip", "silent", "garbage", "binary", "redirect")

mode = None
count = 0
count_lock = threading.Lock()


def read_request(sock):
    """Reads the request head and the body its length announces; gives the path."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(4096)
        if not chunk:
            return None
        data += chunk
        if len(data) > 64 * 1024:
            return None
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    length = 0
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip() or 0)
    while len(body) < length:
        chunk = sock.recv(4096)
        if not chunk:
            break
        body += chunk
    parts = lines[0].split()
    return parts[1].decode("latin-1") if len(parts) > 1 else "/"


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        global count
        sock = self.request
        path = read_request(sock)
        if path is None:
            return
        with count_lock:
            count += 1
            print("REQUEST %d" % count, flush=True)
        try:
            self.answer(sock, path)
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass  # the game gave up, as it should

    def answer(self, sock, path):
        block = b"7" * (64 * 1024)
        if mode == "endless":
            sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                         b"Transfer-Encoding: chunked\r\n\r\n")
            chunk = b"%x\r\n" % len(block) + block + b"\r\n"
            while True:
                sock.sendall(chunk)
        elif mode in ("huge", "huge-raw"):
            head = b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
            if mode == "huge":
                head += b"Content-Length: %d\r\n" % (100 * MIB)
            else:
                head += b"Connection: close\r\n"
            sock.sendall(head + b"\r\n")
            for _ in range(100 * MIB // len(block)):
                sock.sendall(block)
        elif mode == "drip":
            sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                         b"Transfer-Encoding: chunked\r\n\r\n")
            while True:
                sock.sendall(b"1\r\n7\r\n")
                time.sleep(0.2)
        elif mode == "silent":
            while sock.recv(4096):
                pass
        elif mode == "garbage":
            sock.sendall(b"HTTP/1.1 two hundred OK OK\r\nContent-Length: 2\r\n\r\n57")
        elif mode == "binary":
            sock.sendall(os.urandom(4096))
        elif mode == "redirect":
            sock.sendall(b"HTTP/1.1 302 Found\r\nLocation: " + path.encode("latin-1") +
                         b"\r\nContent-Length: 0\r\n\r\n")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global mode
    if len(sys.argv) != 2 or sys.argv[1] not in MODES:
        print("usage: hostile_server.py " + "|".join(MODES), file=sys.stderr)
        return 2
    mode = sys.argv[1]
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    return 0


if __name__ == "__main__":
    sys.exit(main())
