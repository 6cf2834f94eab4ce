#!/usr/bin/env bash
# A real click on a hot-spot of the game window under Xvfb moves to the next view, and closing
# the window keeps that view in the saved game. The script waits for the game's own signs (its
# log, its window, its saved game), never for a fixed time.
set -uo pipefail
bin=${1:?usage: xdotool_tap.sh MOTHLIGHT SOURCE_DIR}
src=${2:?usage: xdotool_tap.sh MOTHLIGHT SOURCE_DIR}

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool); the window click test did not run"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
content="$src/tests/fixtures/desktop"
# Under the sanitizers: the session bus library that SDL loads on X11 keeps a buffer it never
# frees; that is not the game's leak.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -uo pipefail
bin=$1 content=$2 work=$3
# A loopback port nobody serves: the window game never reaches the real network.
SDL_AUDIODRIVER=dummy "$bin" --content "$content" --data-dir "$work/data" --lang en \
    --scene main --size 360x640 --server http://127.0.0.1:9 2>"$work/game.log" &
pid=$!
# until CONDITION...: waits for the game's own sign (30 s at most, and not past its end).
until_game() {
    for _ in $(seq 600); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    return 1
}
if ! until_game grep -q "First frame drawn" "$work/game.log"; then
    echo "the game drew no frame"; kill "$pid"; exit 1
fi
wid=$(xdotool search --sync --onlyvisible --name '^mothlight$' | head -n 1)
if [ -z "$wid" ]; then echo "no game window appeared"; kill "$pid"; exit 1; fi
# The hot-spot "ToE" lies at (4.2, 0) world units: 140 px right of the centre of a 360x640 view.
xdotool mousemove --window "$wid" 320 320 click 1
# The view entered is saved at once: the saved game then names "E" as its current view (the
# value follows its key, after its length).
if ! until_game env LC_ALL=C grep -qaP 'CurrentFrame\x01\x00\x00\x00E' "$work/data/prefs.dat"; then
    echo "the game never saved view E"; kill "$pid"; exit 1
fi
kill -TERM "$pid"
wait "$pid"
DRIVE

if ! xvfb-run -a -s "-screen 0 720x1280x24" bash "$work/drive.sh" "$bin" "$content" "$work"; then
    echo "FAIL: the game under Xvfb did not run to a clean exit"
    cat "$work/game.log"
    exit 1
fi
if ! grep -q "START VIEW : N" "$work/game.log"; then
    echo "FAIL: the room did not open on view N"
    cat "$work/game.log"
    exit 1
fi

cat >"$work/check.replay" <<'CHECK'
start main
expect pref CurrentFrame E
expect view E
CHECK
if ! "$bin" replay --content "$content" --data-dir "$work/data" "$work/check.replay"; then
    echo "FAIL: the click did not move the room to view E"
    cat "$work/game.log"
    exit 1
fi
echo "PASS: a click on the hot-spot moved to view E, and the view was saved at quit"
