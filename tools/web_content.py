#!/usr/bin/env python3
"""Splits the content folder for the browser build.

usage: web_content.py CONTENT PACKAGE SERVED

PACKAGE gets what the game's C++ side reads itself (scenes, templates, clips, hint tables and
every other file that is neither a picture nor a sound), plus web-manifest.json: the natural
size of every picture and the length of every sound, which the engine asks for before the
browser has fetched the file. SERVED gets the pictures and sounds, fetched and decoded by the
browser. Files no longer in CONTENT are removed from both.
"""

import json
import os
import re
import shutil
import struct
import sys

PICTURES = (".svg", ".png")
SOUNDS = (".wav",)


def svg_size(path):
    with open(path, "rb") as f:
        head = f.read(8192).decode("utf-8", "replace")
    m = re.search(r"<svg\b[^>]*>", head, re.S)
    if not m:
        return None
    tag = m.group(0)

    def attr(name):
        a = re.search(r"\s" + name + r"\s*=\s*[\"']\s*([0-9.]+)\s*(px)?\s*[\"']", tag)
        return float(a.group(1)) if a else None

    w, h = attr("width"), attr("height")
    if w and h and w > 0 and h > 0:
        return [round(w), round(h)]
    vb = re.search(r"viewBox\s*=\s*[\"']\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)", tag)
    if vb and float(vb.group(1)) > 0 and float(vb.group(2)) > 0:
        return [round(float(vb.group(1))), round(float(vb.group(2)))]
    return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return list(struct.unpack(">II", head[16:24]))


def wav_length(path):
    with open(path, "rb") as f:
        h = f.read(44)
    if len(h) < 44 or h[:4] != b"RIFF":
        return None
    rate = struct.unpack("<I", h[28:32])[0]
    data = struct.unpack("<I", h[40:44])[0]
    return data / rate if rate > 0 else None


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src) and \
            os.path.getsize(dst) == os.path.getsize(src):
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copy2(src, dst)


def prune(root, keep):
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.relpath(path, root) not in keep and not name.startswith("."):
                os.remove(path)


def main():
    content, package, served = sys.argv[1:4]
    pictures, sounds = {}, {}
    in_package, in_served = {"web-manifest.json"}, set()
    for folder, _, files in os.walk(content):
        for name in sorted(files):
            src = os.path.join(folder, name)
            rel = os.path.relpath(src, content)
            lower = name.lower()
            if lower.endswith(PICTURES) or lower.endswith(SOUNDS):
                copy_if_changed(src, os.path.join(served, rel))
                in_served.add(rel)
                if lower.endswith(".svg"):
                    size = svg_size(src)
                elif lower.endswith(".png"):
                    size = png_size(src)
                else:
                    size = None
                    length = wav_length(src)
                    if length is not None:
                        sounds[rel] = round(length, 4)
                if size:
                    pictures[rel] = size
            else:
                copy_if_changed(src, os.path.join(package, rel))
                in_package.add(rel)
    os.makedirs(package, exist_ok=True)
    manifest = json.dumps({"pictures": pictures, "sounds": sounds}, sort_keys=True)
    target = os.path.join(package, "web-manifest.json")
    if not os.path.exists(target) or open(target).read() != manifest:
        with open(target, "w") as f:
            f.write(manifest)
    prune(package, in_package)
    prune(served, in_served)


if __name__ == "__main__":
    main()
