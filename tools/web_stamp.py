#!/usr/bin/env python3
"""Stamps the browser build with its version, file list and the game's names.

usage: web_stamp.py FOLDER PAGE_DIR CONTENT

Writes FOLDER/index.html and FOLDER/sw.js from PAGE_DIR's: the version is a hash of every
file of the build (and of the two pages it writes), so any change to any file makes a new
version; the service worker gets that version and the list of files to keep offline; the page
gets the version (which its requests carry, so the worker answers each page from its own
build), the sizes of what it loads before the first frame (for its progress bar), and the
game's name in each language, from the game file's `name`. A file is rewritten only
when it changes.
"""

import hashlib
import html
import json
import os
import re
import sys

# What the page loads before its first title frame, whose sizes its progress bar adds up.
FIRST = ["mothlight.wasm", "mothlight.data", "mothlight.js", "fonts/VL-PGothic-Regular.woff2",
         "fonts/VL-Gothic-Regular.woff2"]
WRITTEN = ("index.html", "sw.js")


def files(folder):
    out = []
    for root, dirs, names in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")
            if name.startswith(".") or name.endswith((".br", ".gz", ".tmp")) or rel in WRITTEN:
                continue
            out.append(rel)
    return out


def names(content):
    """The game's name in each language, from the content's game file."""
    path = os.path.join(content, "game.json")
    try:
        with open(path, encoding="utf-8") as f:
            game = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"web_stamp: {path}: cannot be read ({e})")
    name = game.get("name") if isinstance(game, dict) else None
    if isinstance(name, str) and name:
        return {"en": name, "ja": name}
    if isinstance(name, dict) and isinstance(name.get("en"), str) and isinstance(name.get("ja"), str):
        return {"en": name["en"], "ja": name["ja"]}
    sys.exit(f"web_stamp: {path}: /name: the page needs the game's name (a text, or one in en and ja)")


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().split("\n\n")[0])
    folder, page_dir, content = argv
    with open(os.path.join(page_dir, "index.html"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(page_dir, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    game = names(content)
    listed = files(folder)

    digest = hashlib.sha256()
    for part in (page, worker, json.dumps(game, sort_keys=True)):
        digest.update(part.encode("utf-8") + b"\0")
    hashes = {}
    for rel in listed:
        with open(os.path.join(folder, rel), "rb") as f:
            hashes[rel] = hashlib.sha256(f.read()).hexdigest()[:16]
        digest.update(rel.encode("utf-8") + b"\0" + hashes[rel].encode())
    version = digest.hexdigest()[:16]

    sizes = {rel: os.path.getsize(os.path.join(folder, rel)) for rel in FIRST if rel in listed}
    info = {"version": version, "names": game, "sizes": sizes}
    # The page's own lines are replaced whole, so the stamped page stays a valid page.
    stamped, n = re.subn(r'<script id="mothlight-build" type="application/json">.*?</script>',
                         lambda m: '<script id="mothlight-build" type="application/json">' +
                         json.dumps(info, ensure_ascii=False).replace("</", "<\\/") + "</script>",
                         page, flags=re.S)
    if n != 1:
        sys.exit("web_stamp: index.html has no <script id=\"mothlight-build\"> to stamp")
    stamped = re.sub(r'src="page\.js[^"]*"', f'src="page.js?v={version}"', stamped)
    stamped = re.sub(r"<title>.*?</title>", f"<title>{html.escape(game['en'])}</title>", stamped)
    write_if_changed(os.path.join(folder, "index.html"), stamped)
    # The page is kept too (a visit without a network opens it), the worker itself not.
    hashes["index.html"] = hashlib.sha256(stamped.encode("utf-8")).hexdigest()[:16]

    worker, n = re.subn(r'^const BUILD = .*;$',
                        "const BUILD = " + json.dumps({"version": version, "files": hashes}) + ";",
                        worker, flags=re.M)
    if n != 1:
        sys.exit("web_stamp: sw.js has no `const BUILD = ...;` line to stamp")
    write_if_changed(os.path.join(folder, "sw.js"), worker)
    print(f"web_stamp: {folder}: version {version}, {len(listed)} files kept offline")


if __name__ == "__main__":
    main(sys.argv[1:])
