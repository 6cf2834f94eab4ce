#!/usr/bin/env bash
# The shipped room in its window under Xvfb, played with xdotool clicks at screen
# coordinates: the hint is asked for, its house video watched, its page turned and the hint
# closed; on the ending, Review opens the app's web page and Title goes back to the title.
# The points come from the replay's `point` command on the same screen shape, with the house
# ads, so a click lands where the window draws the button. Each step waits for the game's own
# log lines, never for a fixed time.
set -uo pipefail
bin=${1:?usage: xdotool_room.sh MOTHLIGHT SOURCE_DIR}
src=${2:?usage: xdotool_room.sh MOTHLIGHT SOURCE_DIR}

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool); the window click test did not run"
        exit 77
    fi
done
# The hint offers a video only while a network interface is up, as the game sees it.
if command -v ip >/dev/null 2>&1 && [ -z "$(ip -o addr show scope global up 2>/dev/null)" ]; then
    echo "SKIPPED: no network interface is up, so the game offers no video for the hint"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
content="$src/content"
W=540
H=960
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
export SDL_AUDIODRIVER=dummy
# Links go to a stand-in browser that writes them down.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

fail() {
    echo "FAIL: $*"
    for f in "$work"/game*.log; do [ -f "$f" ] && { echo "--- $f"; tail -n 40 "$f"; }; done
    exit 1
}

# Where each button lies, in fractions of the screen (the window has the phone's shape).
cat >"$work/points.replay" <<'POINTS'
start main
frames 5
point /GUI/Hint
tap /GUI/Hint
point /HintManager/AdMessageBox/Yes
tap /HintManager/AdMessageBox/Yes
wait 5.1
point /HouseAdRewarded/Close
tap /HouseAdRewarded/Close
frames 2
point /HintManager/HintDetail/TapToNext
tap /HintManager/HintDetail/TapToNext
point /HintManager/HintDetail/TapToClose
start ed
wait 2.6
point /GUI/Review
point /GUI/BackToTitle
POINTS
mkdir -p "$work/points"
"$bin" replay --ads house --lang en --content "$content" --data-dir "$work/points" \
    "$work/points.replay" >"$work/points.txt" 2>&1 || { cat "$work/points.txt"; fail "the points could not be found"; }
declare -A at
while read -r word path fx fy; do
    [ "$word" = point ] || continue
    at[$path]="$(awk -v x="$fx" -v y="$fy" -v w=$W -v h=$H 'BEGIN { printf "%d %d", x * w, y * h }')"
done <"$work/points.txt"

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# drive.sh LOG SCENE STEPS: the game in its window, driven by the steps file, which clicks and
# waits for the game's own log lines (await, click, click_until); then the window is closed.
set -uo pipefail
log=$1 scene=$2 steps=$3
# A loopback port nobody serves: the window game never reaches the real network.
"$BIN" --content "$CONTENT" --data-dir "$WORK/data" --lang en --size "${W}x$H" \
    --scene "$scene" --server http://127.0.0.1:9 2>"$log" &
pid=$!
# await TEXT [N]: until the log holds TEXT N times (default once); gives up after 30 s.
await() {
    local n=${2:-1}
    for _ in $(seq 600); do
        [ "$(grep -cF -- "$1" "$log" 2>/dev/null)" -ge "$n" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "the game never logged \"$1\" ($n times)"
    kill "$pid" 2>/dev/null
    exit 1
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# click_until X Y TEXT: clicks until the log holds TEXT, for a button that shows up at a time
# of the game's own (one click a second, at most 20).
click_until() {
    for _ in $(seq 20); do
        click "$1" "$2"
        for _ in $(seq 20); do
            grep -qF -- "$3" "$log" 2>/dev/null && return 0
            sleep 0.05
        done
    done
    echo "no click at $1 $2 made the game log \"$3\""
    kill "$pid" 2>/dev/null
    exit 1
}
await "First frame drawn"
wid=$(xdotool search --sync --onlyvisible --name '^mothlight$' | head -n 1)
if [ -z "$wid" ]; then echo "no game window appeared"; kill "$pid"; exit 1; fi
source "$steps"
kill -TERM "$pid"
wait "$pid"
DRIVE
export BIN="$bin" CONTENT="$content" WORK="$work" W H

# The hint: asked once the video has loaded, the video watched to its reward and closed, the
# page turned, the hint closed; then asked again, which opens the unlocked hint at once. The
# clicks without a log line of their own are taken in order by the game's event loop.
cat >"$work/hint.steps" <<STEPS
await "Rewarded ad loaded with response"
click ${at[/GUI/Hint]}
await "Maho_isCleared=0"
click ${at[/HintManager/AdMessageBox/Yes]}
await "Rewarded ad rewarded the user"
click ${at[/HouseAdRewarded/Close]}
await "Video completed. Offer a reward to the player."
click ${at[/HintManager/HintDetail/TapToNext]}
click ${at[/HintManager/HintDetail/TapToClose]}
click ${at[/GUI/Hint]}
await "hint1_isWatched" 2
STEPS
xvfb-run -a -s "-screen 0 1080x1920x24" bash "$work/drive.sh" "$work/game1.log" main \
    "$work/hint.steps" || fail "the game under Xvfb did not run to a clean exit"
grep -q "Rewarded ad rewarded the user" "$work/game1.log" || fail "the house video did not give its reward"
grep -q "Rewarded ad full screen content closed." "$work/game1.log" || fail "the video's close button did not close it"
[ "$(grep -c "hint1_isWatched" "$work/game1.log")" -eq 2 ] ||
    fail "the hint was not paged to its end and closed (it did not open again on the second ask)"
printf 'start main\nexpect pref hint1_isWatched 1\n' >"$work/check.replay"
"$bin" replay --content "$content" --data-dir "$work/data" "$work/check.replay" >/dev/null ||
    fail "the hint's unlock was not saved"

# The ending: Review opens the app's web page once the ending shows its buttons; Title goes
# back to the title screen.
cat >"$work/ending.steps" <<STEPS
click_until ${at[/GUI/Review]} "Open URL: https://play.google.com/store/apps/details?id=com.mothlight.lantern"
click ${at[/GUI/BackToTitle]}
await "First frame of scene title drawn"
STEPS
xvfb-run -a -s "-screen 0 1080x1920x24" bash "$work/drive.sh" "$work/game2.log" ed \
    "$work/ending.steps" || fail "the ending under Xvfb did not run to a clean exit"
[ "$(grep -c "Open URL: https://play.google.com/store/apps/details?id=com.mothlight.lantern" "$work/game2.log")" -eq 1 ] ||
    fail "Review did not open the app's web page once"
grep -q "https://play.google.com/store/apps/details?id=com.mothlight.lantern" "$work/opened.txt" 2>/dev/null ||
    fail "the browser was not handed the review page"
grep -q "Showing interstitial ad." "$work/game2.log" || fail "Title did not leave the ending"
if grep -q "Open URL: https://play.google.com/store/apps/dev" "$work/game2.log"; then
    fail "a click on the ending opened the maker's app list (the banner took it)"
fi
echo "PASS: the hint was asked, watched, paged and closed, and the ending's Review and Title work, all by clicks in the window"
