#!/usr/bin/env bash
# The shipped room: its pictures are what the art generator draws, lint finds nothing, its hints are
# complete in both languages, and the ending shows the escape rank in the player's language.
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
    python3 - "$content/hints/hints.json" <<'PY' || fail "the hint pages are incomplete"
import json, sys
hints = json.load(open(sys.argv[1], encoding="utf-8"))
bad = [f"hint{i}" for i in range(1, 56)
       if f"hint{i}" not in hints
       or not hints[f"hint{i}"].get("en") or not all(hints[f"hint{i}"]["en"])
       or len(hints[f"hint{i}"].get("ja", [])) != len(hints[f"hint{i}"]["en"])
       or not all(hints[f"hint{i}"]["ja"])]
extra = sorted(set(hints) - {f"hint{i}" for i in range(1, 56)})
if bad or extra:
    print("missing or unequal pages:", bad, "unknown:", extra)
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
