#!/usr/bin/env bash
# The whole game's figures on the real content, each with its target; the peer is measured
# the same way by tools/peer_figures.sh. Usage: game_figures.sh BUILD_DIR
#   launch to the first title frame: exec to the first pixel that is not black on a black
#     Xvfb screen (read from the screen's framebuffer file), median of three launches
#   title to room: a click on "continue" (the saved game comes from the walkthrough's first
#     steps) to the game's log line "First frame of scene main drawn at", less the 0.2 s
#     that the scene flow waits before it loads the room
#   CPU on a still view: CPU time of the process over 10 s while the room's view stays still
#   peak memory: VmHWM of the walkthrough replay drawing every changed frame into a window,
#     and of the window game over title, room and still view
#   headless playthrough: wall-clock time of `mothlight replay content/walkthrough.replay`,
#     median of five runs
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${1:-build-bench}
bin="$build/mothlight"
content="$src/content"
[ -x "$bin" ] || { echo "game_figures: $bin is missing"; exit 1; }
source "$here/xvfb_screen.sh"

work=$(mktemp -d)
cleanup() {
    stop_screen
    [ -n "${SERVER_PID:-}" ] && { exec {SERVER[1]}>&-; wait "$SERVER_PID" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT
status=0
median() { sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]}'; }
ms_now() { date +%s%N | awk '{printf "%.1f", $1 / 1e6}'; }
figure() {  # name value unit target-text limit below|within peer-key
    local verdict
    verdict=$(awk -v v="$2" -v l="$5" -v how="$6" 'BEGIN {
        ok = (how == "below") ? v < l : v <= l; print ok ? "met" : "MISSED" }')
    [ "$verdict" = met ] || status=1
    echo "FIGURE | $1 | $2 $3 | $4 | $verdict | peer:$7"
}
missing() {  # name target reason peer-key
    status=1
    echo "FIGURE | $1 | not measured: $3 | $2 | MISSED | peer:$4"
}

# The maker's server stand-in answers the ending's rank query.
coproc SERVER { python3 "$here/escape_server.py"; }
SERVER_PID=$SERVER_PID
read -r line <&"${SERVER[0]}"
server="http://127.0.0.1:${line#PORT }"
game=("$bin" --content "$content" --server "$server" --lang en)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The headless playthrough.
for i in 1 2 3 4 5; do
    rm -rf "$work/data" && mkdir -p "$work/data"
    t0=$(ms_now)
    "$bin" replay --content "$content" --server "$server" --data-dir "$work/data" \
        "$content/walkthrough.replay" >"$work/replay.log" 2>&1 ||
        { echo "game_figures: the walkthrough failed"; tail -5 "$work/replay.log"; exit 1; }
    t1=$(ms_now)
    awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", b - a}'
done >"$work/playthrough"
playthrough=$(median <"$work/playthrough")

# A saved game: the walkthrough up to its first solved step.
awk '{print} /^expect progress [^ ]+ 1$/ {exit}' "$content/walkthrough.replay" >"$work/saved.replay"
echo "expect pref isSaved 1" >>"$work/saved.replay"
mkdir -p "$work/saved"
"$bin" replay --content "$content" --server "$server" --data-dir "$work/saved" \
    "$work/saved.replay" >"$work/saved.log" 2>&1 ||
    { echo "game_figures: could not make a saved game"; tail -5 "$work/saved.log"; exit 1; }
# With the window's house ads: their banner's strip moves the game's picture up.
printf 'start\nframes 5\npoint /Title/Continue\n' >"$work/point.replay"
rm -rf "$work/probe-data" && cp -r "$work/saved" "$work/probe-data"
continue_at=$("$bin" replay --ads house --content "$content" --data-dir "$work/probe-data" \
    "$work/point.replay" 2>/dev/null | awk '$1 == "point" {print $3 ":" $4}')
[ -n "$continue_at" ] || { echo "game_figures: no /Title/Continue on the title screen"; exit 1; }

probe() {  # log-file steps... -- command...
    local log=$1
    shift
    timeout 300 python3 "$here/frame_probe.py" --fb "$SCREEN_FB" "$@" >"$work/probe" 2>"$log"
}
# The window as a player gets it: the game fits a portrait window to the screen (nine tenths
# of its height); the drawn walkthrough uses the same size.
screen_h=${SCREEN_SIZE#*x}
screen_h=${screen_h%%x*}
size="$((screen_h * 9 / 10 * 9 / 16))x$((screen_h * 9 / 10))"

if ! command -v xdotool >/dev/null || ! start_screen; then
    why="needs Xvfb and xdotool (apt-get install xvfb xdotool)"
    missing "launch to first title frame" "within 300 ms" "$why" first_frame
    missing "title to room after continue" "within 200 ms" "$why" -
    missing "CPU on a still view" "below 1 %" "$why" still_cpu
    missing "peak memory, walkthrough with every view drawn" "within 150 MB" "$why" peak_memory
else
    for i in 1 2 3; do
        fresh_screen || exit 1
        rm -rf "$work/probe-data" && cp -r "$work/saved" "$work/probe-data"
        probe "$work/game.log" first -- "${game[@]}" --data-dir "$work/probe-data" ||
            { echo "game_figures: $(probe_value error "$work/probe")"; tail -5 "$work/game.log"; exit 1; }
        probe_value first_frame_ms "$work/probe"
    done >"$work/firsts"
    first=$(median <"$work/firsts")

    fresh_screen || exit 1
    rm -rf "$work/probe-data" && cp -r "$work/saved" "$work/probe-data"
    probe "$work/game.log" first still:0.5:10 "click:$continue_at" \
        "log:$work/game.log:First frame of scene main drawn at:10" still:2:15 \
        shot:"${STILL_SHOT:-$work/still.png}" cpu:10 -- "${game[@]}" --data-dir "$work/probe-data" ||
        { echo "game_figures: $(probe_value error "$work/probe")"; tail -5 "$work/game.log"; exit 1; }
    click=$(probe_value click_epoch_ms "$work/probe")
    drawn=$(probe_value log_line "$work/probe" | sed -n 's/.*drawn at \([0-9]*\) ms.*/\1/p')
    room=$(awk -v a="$click" -v b="$drawn" 'BEGIN {printf "%.0f", b - a - 200}')
    cpu=$(probe_value cpu_percent "$work/probe")
    [ "$(probe_value cpu_still "$work/probe")" = yes ] ||
        echo "game_figures: the view moved during the CPU measurement"
    window_peak=$(probe_value peak_rss_kb "$work/probe")

    fresh_screen || exit 1
    rm -rf "$work/probe-data" && mkdir -p "$work/probe-data"
    awk '{print} /^start( |$)/ && !done {print "window '$size'"; done = 1}' \
        "$content/walkthrough.replay" >"$work/drawn.replay"
    probe "$work/drawn.log" first exit:120 -- "$bin" replay --content "$content" \
        --server "$server" --data-dir "$work/probe-data" "$work/drawn.replay" ||
        { echo "game_figures: $(probe_value error "$work/probe")"; tail -5 "$work/drawn.log"; exit 1; }
    [ "$(probe_value exit_status "$work/probe")" = 0 ] ||
        { echo "game_figures: the drawn walkthrough failed"; tail -5 "$work/drawn.log"; exit 1; }
    drawn_frames=$(sed -n 's/^window: \([0-9]*\) frames drawn/\1/p' "$work/drawn.log" | tail -1)
    walk_peak=$(probe_value peak_rss_kb "$work/probe")
    mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

    figure "launch to first title frame ($(sed -n 's/.*Window \([0-9x]*\).*/\1/p' "$work/game.log" | head -1) window)" "$first" ms "within 300 ms" 300 within first_frame
    figure "title to room after continue (less the fixed 0.2 s wait)" "$room" ms \
        "within 200 ms" 200 within -
    figure "CPU on a still view" "$cpu" % "below 1 %" 1 below still_cpu
    figure "peak memory, walkthrough with every view drawn ($drawn_frames frames)" \
        "$(mb "$walk_peak")" MB "within 150 MB" 150 within peak_memory
    figure "peak memory, window game (title, room, still view)" "$(mb "$window_peak")" MB \
        "within 150 MB" 150 within peak_memory
fi
figure "headless playthrough (walkthrough replay)" "$playthrough" ms "within 1 s" 1000 within -
exit $status
