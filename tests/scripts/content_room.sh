#!/usr/bin/env bash
# The shipped room: its pictures are what the art generator draws, lint finds nothing, its 55 hints
# have their pages in both languages, and the ending shows the escape rank in the player's language.
# The walkthrough itself is the test replay.content/walkthrough.replay.
set -u
bin="$1"
src="$2"
content="$src/content"
status=0
fail() { echo "content_room: $*" >&2; status=1; }

if command -v python3 >/dev/null; then
    fresh="$(mktemp -d)"
    trap 'rm -rf "$fresh"' EXIT
    # The scenes follow the components the code has, so only the art is compared.
    python3 "$src/tools/make_art.py" "$fresh" >/dev/null || fail "the art generator failed"
    diff -rq "$fresh/art" "$content/art" >/dev/null \
        || fail "content/art is not what tools/make_art.py draws; run it"
    python3 - "$content/game.json" <<'PY' || fail "the hint pages are incomplete"
import json, sys
hints = json.load(open(sys.argv[1], encoding="utf-8"))["hints"]
ids = [h["id"] for h in hints]
bad = [h["id"] for h in hints
       if not h["pages"].get("en") or not all(h["pages"]["en"])
       or len(h["pages"].get("ja", [])) != len(h["pages"]["en"]) or not all(h["pages"]["ja"])]
if bad or ids != [f"hint{i}" for i in range(1, 56)]:
    print("missing or unequal pages:", bad, "table:", ids)
    sys.exit(1)
PY
fi

"$bin" lint --content "$content" || fail "lint found problems"

# The maker's server stand-in answers the ending's rank query.
if ! command -v python3 >/dev/null; then
    echo "content_room: python3 is missing, so the ending cannot get its escape rank" >&2
    exit 77
fi
coproc SERVER { python3 "$src/tools/escape_server.py"; }
read -r line <&"${SERVER[0]}"
server="http://127.0.0.1:${line#PORT }"

declare -A rank_line=([en]="You are No.57." [ja]="あなたは57番目の脱出成功者です")
for lang in en ja; do
    data="$(mktemp -d)"
    printf '%s\n' "server rank 57" "start ed" "server wait" "frames 2" "wait 2.6" \
        "expect text /GUI/Rank \"${rank_line[$lang]}\"" "expect no-problems" >"$data/ending.replay"
    "$bin" replay --lang "$lang" --server "$server" --content "$content" --data-dir "$data" \
        "$data/ending.replay" || fail "the ending's rank line is wrong in $lang"
    rm -rf "$data"
done
exec {SERVER[1]}>&-
wait
exit $status
