#!/usr/bin/env bash
# A room from `mothlight new-room`: it lints clean and its walkthrough plays in both
# languages out of the box; a folder that is not empty or a bad name is refused and nothing is
# written; a game renamed in its game file shares under its new name and nothing of the shipped
# game's.
set -u
bin="$1"
src="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "new_room: $*" >&2; status=1; }

# content/starter is what tools/make_starter.py writes.
if command -v python3 >/dev/null; then
    python3 "$src/tools/make_starter.py" "$work/starter" || fail "the starter generator failed"
    diff -r "$work/starter" "$src/content/starter" >/dev/null ||
        fail "content/starter is not what tools/make_starter.py writes; run it"
fi

room="$work/rooms/Lantern"
"$bin" new-room --content "$src/content" "$room" --name "Lantern Room" --name-ja "ランタンの部屋" \
    >"$work/out" || fail "new-room failed: $(cat "$work/out")"
grep -q 'wrote "Lantern Room"' "$work/out" || fail "new-room does not say what it wrote"
"$bin" lint --content "$room" || fail "lint finds problems in the new room"
for lang in en ja; do
    "$bin" replay --lang "$lang" --content "$room" --data-dir "$work/data-$lang" \
        "$room/walkthrough.replay" || fail "the walkthrough fails in $lang"
done

# Refusals: each says why and leaves what is there as it was.
before=$(cd "$room" && find . -type f -exec sha1sum {} + | sort)
refused() {
    local what="$1" says="$2"
    shift 2
    if "$bin" new-room --content "$src/content" "$@" >"$work/out" 2>"$work/err"; then
        fail "$what: accepted"
    elif ! grep -q "$says" "$work/err"; then
        fail "$what: the message does not say \"$says\": $(cat "$work/err")"
    fi
}
refused "a room over a room" "is not empty" "$room"
touch "$work/file"
refused "a file for a folder" "is not a folder" "$work/file"
refused "a name with a line break" "control character" "$work/other" --name $'two\nlines'
[ ! -e "$work/other" ] || fail "a refused room left a folder"
cp -r "$src/content" "$work/content"
if "$bin" new-room --content "$work/content" "$work/content/starter/inner" >"$work/out" 2>"$work/err"; then
    fail "a room inside the starter it copies: accepted"
elif ! grep -q "inside the starter" "$work/err" || [ -e "$work/content/starter/inner" ]; then
    fail "a room inside the starter it copies: $(cat "$work/err")"
fi
[ "$before" = "$(cd "$room" && find . -type f -exec sha1sum {} + | sort)" ] ||
    fail "a refused new-room changed the room that was there"
mkdir "$work/empty"
"$bin" new-room --content "$src/content" "$work/empty" >/dev/null || fail "an empty folder is refused"
grep -q '"en": "empty"' "$work/empty/game.json" || fail "the folder's name is not the default name"
[ -z "$(ls -A "$work/rooms" | grep -v '^Lantern$')" ] || fail "new-room left its staging folder"

# The game renamed in its game file: its shares carry the new name, none the shipped game's.
python3 - "$room/game.json" <<'PY' || fail "cannot rename the game"
import json, sys
path = sys.argv[1]
game = json.load(open(path, encoding="utf-8"))
game["name"] = {"en": "Glass Attic", "ja": "ガラスの屋根裏"}
json.dump(game, open(path, "w", encoding="utf-8"), ensure_ascii=False)
PY
declare -A share=([en]=' APP [Glass Attic]  Enjoy play together!!   ' [ja]='アプリ【ガラスの屋根裏】で遊びませんか？   ')
for lang in en ja; do
    printf '%s\n' "start" "tap /Title/Share" "expect share \"${share[$lang]}\" \"https://studio.example/\"" \
        "expect no-problems" >"$work/share.replay"
    "$bin" replay --lang "$lang" --content "$room" --data-dir "$work/share-$lang" "$work/share.replay" \
        >"$work/share.log" 2>&1 || fail "the renamed game's share in $lang: $(cat "$work/share.log")"
    if grep -Eiq 'amber mill|quillfen|琥珀' "$work/share.log"; then
        fail "the renamed game still says the shipped game's name in $lang"
    fi
done
exit $status
