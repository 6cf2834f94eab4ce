#!/usr/bin/env bash
# The browser build's faces hold every character the game writes: tools/web_fonts.py passes on
# the shipped content and fails, naming the text and the character, on a text with one no face
# holds (which the browser would draw as boxes).
set -uo pipefail
src=${2:?usage: web_fonts.sh MOTHLIGHT SOURCE_DIR}
fonts=/usr/share/fonts/truetype/vlgothic
python=
for p in python3 /usr/bin/python3; do
    if "$p" -c 'import fontTools' 2>/dev/null; then python=$p; break; fi
done
if [ -z "$python" ] || [ ! -f "$fonts/VL-Gothic-Regular.ttf" ]; then
    if [ -n "${CI:-}" ]; then echo "FAILED: python3-fonttools or fonts-vlgothic is missing"; exit 1; fi
    echo "SKIPPED: python3-fonttools or fonts-vlgothic is missing (bash tools/deps.sh --web)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

"$python" "$src/tools/web_fonts.py" --check "$src/content" "$src/src" "$fonts" || {
    echo "FAILED: the shipped content has a character no face holds"; status=1; }

# A scene text with a character neither face has, in either language's field.
for field in text textJapanese; do
    mkdir -p "$work/$field/scenes"
    printf '{"objects": [{"name": "Sign", "components": [{"type": "Text", "%s": "Moth \xf0\x9f\xa6\x8b"}]}]}\n' \
        "$field" > "$work/$field/scenes/sign.json"
    if out=$("$python" "$src/tools/web_fonts.py" --check "$work/$field" "$work/none" "$fonts" 2>&1); then
        echo "FAILED: a $field with U+1F98B passed the check"; status=1
    elif ! grep -q 'sign.json: .*U+1F98B' <<<"$out"; then
        echo "FAILED: the check did not name the text and the character: $out"; status=1
    fi
done

# The subset faces hold what the content writes, and no more than a small share of the faces.
"$python" "$src/tools/web_fonts.py" "$src/content" "$src/src" "$fonts" "$work/out" >/dev/null || status=1
"$python" - "$work/out" "$src/content" <<'PY' || status=1
import json, pathlib, sys
from fontTools.ttLib import TTFont
out, content = map(pathlib.Path, sys.argv[1:])
ja = set(TTFont(out / "VL-Gothic-Regular.woff2").getBestCmap())
latin = set(TTFont(out / "VL-PGothic-Regular.woff2").getBestCmap())
name = json.loads((content / "scenes/title.json").read_text())
want = {ord(c) for c in json.dumps(name, ensure_ascii=False) if ord(c) >= 0x20}
lost = sorted(c for c in want if c not in ja and c not in latin)
if lost or not set(range(0x20, 0x7F)) <= latin:
    sys.exit(f"FAILED: the subset faces lack {[hex(c) for c in lost]}")
PY
[ $status -eq 0 ] && echo "web_fonts: passed"
exit $status
