#!/usr/bin/env python3
"""Stamps the browser build with its version, file list and the game's names.

usage: web_stamp.py FOLDER PAGE_DIR CONTENT

Writes FOLDER/index.html and FOLDER/sw.js from PAGE_DIR's: the version is a hash of every
file of the build (and of the two pages it writes), so any change to any file makes a new
version; the service worker gets that version and the list of files to keep offline; the page
gets the version (which its requests carry, so the worker answers each page from its own
build), the sizes of what it loads before the first frame (for its progress bar), and the
game's name in each language, from the title scene's "Name" text. A file is rewritten only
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


def substitute(value, params):
    if isinstance(value, str):
        if value.startswith("$") and not value.startswith("${") and value[1:] in params:
            return params[value[1:]]
        for k, v in params.items():
            value = value.replace("${" + k + "}", v if isinstance(v, str) else json.dumps(v))
        return value
    if isinstance(value, list):
        return [substitute(v, params) for v in value]
    if isinstance(value, dict):
        return {k: substitute(v, params) for k, v in value.items()}
    return value


def expand(o, content, depth=0):
    """The object with its template put in, as far as finding a named object needs."""
    if "template" not in o or depth > 16:
        return o
    try:
        with open(os.path.join(content, o["template"]), encoding="utf-8") as f:
            base = json.load(f)
    except (OSError, ValueError, TypeError):
        return o
    base = expand(substitute(base, o.get("params", {})), content, depth + 1)
    base["children"] = list(base.get("children", [])) + list(o.get("children", []))
    return base


def find_object(objects, name, content):
    for o in objects or []:
        o = expand(o, content)
        if o.get("name") == name:
            return o
        found = find_object(o.get("children"), name, content)
        if found:
            return found
    return None


def names(content):
    """The game's name in each language, as its title screen writes it."""
    path = os.path.join(content, "scenes", "title.json")
    try:
        with open(path, encoding="utf-8") as f:
            scene = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"web_stamp: {path}: cannot be read ({e})")
    o = find_object(scene.get("objects"), "Name", content) or {}
    en = ja = None
    for c in o.get("components", []):
        if c.get("type") == "Text":
            en = c.get("text")
        if c.get("type") == "UILocalizerText":
            ja = c.get("textJapanese")
    if not en:
        sys.exit(f"web_stamp: {path}: no \"Name\" object with a Text: the page needs the game's name")
    return {"en": en, "ja": ja or en}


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
