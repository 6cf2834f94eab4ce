#!/usr/bin/env python3
"""Cuts the browser build's faces down to the characters the game writes, as WOFF2.

usage: web_fonts.py CONTENT SRC FONT_DIR OUT        writes OUT/VL-Gothic-Regular.woff2 and
                                                    OUT/VL-PGothic-Regular.woff2
       web_fonts.py --check CONTENT SRC FONT_DIR    only checks that every character is held

The characters are those of every string of the content's JSON files (scenes, templates, hint
tables: both languages), of every string literal of the C++ sources under SRC (the engine's
and the game's own messages), and printable ASCII. VL Gothic, which the page draws Japanese
text in, keeps all of them; VL PGothic, which draws every other text, keeps all but the
Japanese ones (a text with one Japanese character is drawn in VL Gothic whole).

It fails, naming the file, the text and the character, when a character of a content text or
of a C++ string is in neither face: such a text would be drawn as boxes. Needs Debian's
python3-fonttools and python3-brotli (tools/deps.sh --web).
"""

import glob
import json
import os
import re
import sys

JAPANESE_FACE = "VL-Gothic-Regular"
LATIN_FACE = "VL-PGothic-Regular"
ASCII = "".join(chr(c) for c in range(0x20, 0x7F))

# C++ tokens that may hold a quote: only the string literals count.
CPP_TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|'(?:[^'\\\n]|\\.)*'|\"(?:[^\"\\\n]|\\.)*\"", re.S)


def is_japanese(cp):
    """The page's own test (page.js) of which text is drawn in the Japanese face."""
    return (0x2E80 <= cp <= 0x2FDF or 0x3000 <= cp <= 0x30FF or 0x31F0 <= cp <= 0x31FF or
            0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF or
            0xFF00 <= cp <= 0xFFEF)


def drawn(ch):
    # Line breaks, tabs and other controls are never drawn as glyphs.
    return ord(ch) >= 0x20 and ch not in "\u007f\u00ad\u200b\ufeff"


def texts(content, src):
    """(where, text) for every text the game may draw."""
    for path in sorted(glob.glob(os.path.join(content, "**", "*.json"), recursive=True)):
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            sys.exit(f"web_fonts: {path}: cannot be read as JSON ({e})")
        stack = [data]
        while stack:
            v = stack.pop()
            if isinstance(v, str):
                yield path, v
            elif isinstance(v, list):
                stack.extend(v)
            elif isinstance(v, dict):
                stack.extend(v.values())
    for ext in ("cpp", "h"):
        for path in sorted(glob.glob(os.path.join(src, "**", "*." + ext), recursive=True)):
            with open(path, encoding="utf-8") as f:
                code = f.read()
            for m in CPP_TOKEN.finditer(code):
                if m.group(0).startswith('"'):
                    yield path, m.group(0)[1:-1]


def cmap(font):
    return set(font.getBestCmap() or {})


def main(argv):
    check_only = argv[:1] == ["--check"]
    args = argv[1:] if check_only else argv
    if len(args) != (3 if check_only else 4):
        sys.exit(__doc__.strip().split("\n\n")[0])
    content, src, font_dir = args[:3]
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("web_fonts: python3-fonttools is missing (bash tools/deps.sh --web)")

    faces = {}
    for name in (JAPANESE_FACE, LATIN_FACE):
        path = os.path.join(font_dir, name + ".ttf")
        if not os.path.isfile(path):
            sys.exit(f"web_fonts: {path} is missing (fonts-vlgothic; bash tools/deps.sh)")
        faces[name] = TTFont(path)
    held = set().union(*(cmap(f) for f in faces.values()))

    chars = set(ASCII)
    missing = []
    for where, text in texts(content, src):
        for ch in text:
            if not drawn(ch):
                continue
            chars.add(ch)
            if ord(ch) not in held and len(missing) < 20:
                missing.append(f"{where}: {json.dumps(text, ensure_ascii=False)[:80]} has "
                               f"U+{ord(ch):04X} {ch!r}, which no shipped face holds")
    if missing:
        sys.exit("web_fonts: a text would be drawn as boxes:\n  " + "\n  ".join(missing))
    if check_only:
        print(f"web_fonts: {len(chars)} characters, every one held by a shipped face")
        return

    out = args[3]
    os.makedirs(out, exist_ok=True)
    for old in glob.glob(os.path.join(out, "*.ttf")):
        os.remove(old)  # the whole faces an older build shipped
    wanted = {
        JAPANESE_FACE: "".join(sorted(chars)),
        LATIN_FACE: "".join(sorted(c for c in chars if not is_japanese(ord(c)))),
    }
    for name, text in wanted.items():
        options = subset.Options()
        options.flavor = "woff2"
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.drop_tables += ["FFTM"]
        font = faces[name]
        sub = subset.Subsetter(options)
        sub.populate(text=text)
        sub.subset(font)
        target = os.path.join(out, name + ".woff2")
        font.flavor = "woff2"
        font.save(target + ".tmp")
        os.replace(target + ".tmp", target)
        print(f"web_fonts: {target}: {len(text)} characters, {os.path.getsize(target)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
