#!/usr/bin/env python3
"""Writes a .br and a .gz beside every compressible file of the browser build.

usage: web_compress.py FOLDER

Compressible: the module (.wasm), scripts, the data package, pages, JSON, SVG, sounds (.wav).
A copy is written only where it is at least 5 % smaller than the file (so never beside a PNG
or a WOFF2 font, which are compressed inside); one older than its file is written again, and
one whose file is gone, or no longer worth it, is removed. tools/web_serve.py sends the copy a
browser accepts, with Content-Encoding; docs/web.md says how a static host does the same.
Brotli needs Debian's python3-brotli (tools/deps.sh --web).
"""

import gzip
import json
import os
import sys

COMPRESSIBLE = (".wasm", ".js", ".data", ".html", ".json", ".webmanifest", ".svg", ".wav",
                ".css", ".txt", ".ttf", ".otf", ".replay")
WORTH = 0.95


def up_to_date(copy, original):
    return os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(original)


def write(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__.strip().split("\n\n")[0])
    folder = argv[0]
    try:
        import brotli
    except ImportError:
        sys.exit("web_compress: python3-brotli is missing (bash tools/deps.sh --web)")
    # Files as they were at the last run keep their copies (or their lack of one).
    record = os.path.join(folder, ".compressed.json")
    try:
        with open(record) as f:
            seen = json.load(f)
    except (OSError, ValueError):
        seen = {}
    now = {}
    written = 0
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            if name.endswith((".br", ".gz")):
                original = path[:-3]
                if not os.path.isfile(original) or not original.endswith(COMPRESSIBLE):
                    os.remove(path)
                continue
            if not name.endswith(COMPRESSIBLE) or name.startswith("."):
                continue
            copies = {".gz": None, ".br": None}
            key = os.path.relpath(path, folder)
            now[key] = [os.path.getmtime(path), os.path.getsize(path)]
            stale = [ext for ext in copies
                     if os.path.exists(path + ext) and not up_to_date(path + ext, path)]
            if not stale and seen.get(key) == now[key]:
                continue
            with open(path, "rb") as f:
                data = f.read()
            copies[".gz"] = gzip.compress(data, compresslevel=9, mtime=0)
            copies[".br"] = brotli.compress(data, quality=11)
            for ext, packed in copies.items():
                if len(packed) <= WORTH * len(data):
                    write(path + ext, packed)
                    written += 1
                elif os.path.exists(path + ext):
                    os.remove(path + ext)
    write(record, json.dumps(now).encode())
    print(f"web_compress: {folder}: {written} compressed copies written")


if __name__ == "__main__":
    main(sys.argv[1:])
