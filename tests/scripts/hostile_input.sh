#!/usr/bin/env bash
# Hostile input against the built game: broken scene files, odd files in the data folder,
# pictures outside the content folder, bad numbers for the replay tool, a room without the
# not-saved notice, two games on one folder.
# Every case ends in a clear message and a known exit status, never a crash, a hang or a
# lost save.
set -u
bin="$1"
src="$2"
# The game's server: a loopback port nobody serves, so the window game never reaches the
# real network; its requests are refused at once.
no_server=http://127.0.0.1:9
core="$src/tests/fixtures/core"
status=0
fail() { echo "hostile_input: $*" >&2; status=1; }

if ! command -v python3 >/dev/null; then
    echo "hostile_input: python3 is missing; it writes the hostile files" >&2
    exit 77
fi

work="$(mktemp -d)"
holder=""
cleanup() {
    [ -n "$holder" ] && kill -9 "$holder" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

out="$work/out"
# run NAME EXPECTED-STATUS COMMAND...: runs with a time limit; a hang shows as status 124.
run() {
    local name="$1" want="$2"
    shift 2
    timeout -k 5 60 "$@" >"$out" 2>&1
    local got=$?
    if [ "$got" != "$want" ]; then
        fail "$name: exit status $got, expected $want"
        sed 's/^/    /' "$out" | tail -5 >&2
        return 1
    fi
    return 0
}
# says NAME TEXT: the last run's output contains TEXT.
says() {
    grep -qF -- "$2" "$out" || { fail "$1: the message does not contain \"$2\""; sed 's/^/    /' "$out" | tail -5 >&2; }
}
# A copy of the core fixture whose main scene is the given text (from a file).
content_with_main() {
    local dir="$work/content-$1"
    rm -rf "$dir"
    cp -r "$core" "$dir"
    cp "$2" "$dir/scenes/main.json"
    echo "$dir"
}
replay_script() {
    local file="$work/$1.replay"
    shift
    printf '%s\n' "$@" >"$file"
    echo "$file"
}
fresh_data() {
    local dir="$work/data-$1"
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "$dir"
}
start_main="$(replay_script start_main "start main" "frames 2")"

# 1 and 2: a number too large for a double; objects nested 20,000 deep. Each is a load error
# naming the file, in play, replay and lint.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
with open(f"{work}/huge.json", "w") as f:
    f.write('{"objects": [{"name": "Far", "position": [1e400, 0, 0]}]}\n')
depth = 20000
with open(f"{work}/deep.json", "w") as f:
    f.write('{"objects": [' + '{"name": "a", "children": [' * depth + ']}' * depth + ']}\n')
PY
for case in huge deep; do
    c="$(content_with_main "$case" "$work/$case.json")"
    run "$case: lint" 2 "$bin" lint --content "$c" main && says "$case: lint" "main.json"
    d="$(fresh_data "$case")"
    run "$case: replay" 2 "$bin" replay --content "$c" --data-dir "$d" "$start_main" &&
        says "$case: replay" "main.json"
    run "$case: play" 2 "$bin" --headless --content "$c" --data-dir "$d" --scene main --frames 3 &&
        says "$case: play" "main.json"
done

# 3: a pipe or a device where prefs.dat should be, directly or through a symlink: the game
# starts without waiting, sets the odd entry aside and saves as usual.
for case in pipe link-to-pipe link-to-device; do
    d="$(fresh_data "$case")"
    case "$case" in
        pipe) mkfifo "$d/prefs.dat" ;;
        link-to-pipe) mkfifo "$work/fifo-$case" && ln -s "$work/fifo-$case" "$d/prefs.dat" ;;
        link-to-device) ln -s /dev/zero "$d/prefs.dat" ;;
    esac
    if run "$case at prefs.dat" 0 "$bin" --headless --content "$core" --data-dir "$d" --scene main --frames 3; then
        says "$case at prefs.dat" "not a regular file"
        [ -f "$d/prefs.dat" ] && [ ! -L "$d/prefs.dat" ] || fail "$case: no saved prefs.dat after the run"
        ls "$d" | grep -q '^prefs\.dat\.damaged-' || fail "$case: the odd prefs.dat was not kept aside"
    fi
    [ "$case" != link-to-pipe ] || [ -p "$work/fifo-$case" ] || fail "$case: the pipe itself was touched"
done

# 4: a picture path outside the content folder is never read: the window game logs that the
# path is not inside the content folder and plays on, and lint reports the names it takes for
# pictures (those with a picture's extension).
echo "not read" >"$work/outside.png"
for pic in /dev/zero ../../../../../../../../dev/zero ../outside.png "$work/outside.png"; do
    python3 - "$core/scenes/main.json" "$work/pic.json" "$pic" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
scene["objects"].append({"name": "Pic", "components": [
    {"type": "SpriteRenderer", "sprite": sys.argv[3], "size": [2, 2]}]})
json.dump(scene, open(sys.argv[2], "w"))
PY
    c="$(content_with_main pic "$work/pic.json")"
    d="$(fresh_data pic)"
    # SDL's own libraries are not the game's leaks (as for the other window tests).
    run "picture $pic: play" 0 env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS=detect_leaks=0 "$bin" --content "$c" --data-dir "$d" --scene main --frames 3 \
        --server "$no_server" &&
        says "picture $pic: play" "Cannot load picture $pic: the path" &&
        says "picture $pic: play" "content folder"
    case "$pic" in
        *.png)
            run "picture $pic: lint" 1 "$bin" lint --content "$c" main &&
                says "picture $pic: lint" "asset file: the path \"$pic\"" ;;
    esac
done

# 5: bad numbers for the replay tool are script errors with the file and line.
d="$(fresh_data numbers)"
for value in x 1 0:abc -1:1 99999999999999999999999:1; do
    run "--resume $value" 2 "$bin" replay --content "$core" --data-dir "$d" --resume "$value" "$start_main" &&
        says "--resume $value" "--resume"
done
for value in inf 1e10 nan -1 0x10; do
    s="$(replay_script "wait-$value" "start main" "wait $value")"
    run "wait $value" 2 "$bin" replay --content "$core" --data-dir "$d" "$s" && says "wait $value" "$s:2:"
done

# 7: the shipped title scene carries the not-saved notice, lint insists on it, and a save of a
# newer build shows it while that save stays as it was.
shipped="$src/content"
run "lint of the shipped content" 0 "$bin" lint --content "$shipped"
cp -r "$shipped" "$work/no-notice"
# The notice comes with the title's settings template.
python3 - "$work/no-notice/scenes/title.json" "$work/no-notice/templates/settings.json" <<'PY'
import json, sys
def strip(o):
    o["components"] = [c for c in o.get("components", []) if c.get("type") != "SaveNotice"]
    for child in o.get("children", []):
        strip(child)
for path in sys.argv[1:]:
    data = json.load(open(path, encoding="utf-8"))
    for o in data["objects"] if "objects" in data else [data]:
        strip(o)
    json.dump(data, open(path, "w", encoding="utf-8"), ensure_ascii=False)
PY
run "lint without the notice" 1 "$bin" lint --content "$work/no-notice" title &&
    says "lint without the notice" "has no SaveNotice"
d="$(fresh_data newer)"
python3 - "$d/prefs.dat" <<'PY'
import struct, sys, zlib
key = b"isvKeyD1"
body = b"MLPF" + struct.pack("<IQI", 2, 7, 1) + struct.pack("<BI", 0, len(key)) + key + struct.pack("<i", 0)
open(sys.argv[1], "wb").write(body + struct.pack("<I", zlib.crc32(body)))
PY
cp "$d/prefs.dat" "$work/newer.dat"
run "a save of a newer build" 0 "$bin" --headless --content "$shipped" --data-dir "$d" --frames 3 &&
    says "a save of a newer build" "newer version of the game" &&
    says "a save of a newer build" "progress is not being saved"
s="$(replay_script notice "start" "frames 2" "expect active /Settings/SaveNotice" \
    "tap /Title/NewGame" "wait 1" "tap /HowTo/Start" "wait 1" "expect scene main" "frames 2" \
    "expect active /Settings/SaveNotice")"
run "the notice over the title and the room" 0 "$bin" replay --content "$shipped" --data-dir "$d" "$s"
cmp -s "$d/prefs.dat" "$work/newer.dat" || fail "the newer build's save was changed"
[ "$(ls "$d")" = "prefs.dat" ] || fail "files were written beside the newer build's save: $(ls "$d")"

# 8: a second game on a folder in use says so and exits 2 without writing anything; a killed
# game leaves no lock behind.
d="$(fresh_data shared)"
ln -s "$d" "$work/shared-link"
"$bin" --headless --content "$core" --data-dir "$d" --scene main --frames 2000000000 \
    >"$work/holder.log" 2>&1 &
holder=$!
for _ in $(seq 100); do
    [ -f "$d/prefs.dat" ] && ! flock -n "$d" true 2>/dev/null && break
    sleep 0.1
done
if flock -n "$d" true 2>/dev/null; then
    fail "the first game does not hold its data folder"
fi
listing() { (cd "$d" && ls -lA --time-style=full-iso && md5sum -- *) 2>&1; }
before="$(listing)"
tap="$(replay_script second "start main" "tap /FrameManager/Main/N/ToW")"
run "a second replay" 2 "$bin" replay --content "$core" --data-dir "$d" "$tap" &&
    says "a second replay" "is in use by another game" && says "a second replay" "$d"
run "a second game" 2 "$bin" --headless --content "$core" --data-dir "$d" --scene main --frames 3 &&
    says "a second game" "is in use by another game"
# The window game is refused before its window opens (no DISPLAY: no dialog to wait on).
run "a second window game" 2 env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$bin" --content "$core" --data-dir "$d" --scene main --frames 3 --server "$no_server" &&
    says "a second window game" "is in use by another game" &&
    { ! grep -q "^.*Window [0-9]*x[0-9]*" "$out" || fail "a second window game opened its window"; }
run "a second game through a symlink" 2 "$bin" replay --content "$core" --data-dir "$work/shared-link" "$tap" &&
    says "a second game through a symlink" "is in use by another game"
[ "$(listing)" = "$before" ] || fail "a refused game changed the data folder"
kill -9 "$holder"
wait "$holder" 2>/dev/null
holder=""
after="$(replay_script after "start main" "expect view N" "tap /FrameManager/Main/N/ToW" "expect view W")"
run "a game after the first was killed" 0 "$bin" replay --content "$core" --data-dir "$d" "$after"

exit $status
