#!/usr/bin/env bash
# The whole game's figures on the real content, each with its target, measured on two drivers:
# SDL's software renderer (the game's default) and SDL_RENDER_DRIVER=opengl (the driver the peer,
# ScummVM, draws with by default; Mesa's software OpenGL under Xvfb). The peer is measured by
# tools/peer_figures.sh; tools/run_bench.sh pairs the lines by their peer:KEY.
# Usage: game_figures.sh BUILD_DIR. Every run below is of the game's own process (the probe
# starts it, reads its /proc files and ends it), on a fresh black Xvfb screen of 1920x1200,
# in the 607x1080 window the game fits to that screen.
#   launch to first title frame: exec to the first pixel that is not black (median of 5, the
#     two drivers' launches interleaved)
#   title to room: a click on "continue" of a saved game to the game's log line "First frame
#     of scene main drawn at", as measured and less the 0.2 s the scene flow waits on purpose
#     (median of 3 per driver, interleaved)
#   CPU on a still view: CPU time (utime + stime) of the game's process over 10 s while the
#     room's view keeps still, as a share of one core (median of the same 3 runs)
#   CPU with a blinking face: the same over 10 s of bench/blink (a looping clip showing a pair
#     of lids twice in 2 s), median of 3
#   peak memory: the kernel's max RSS of the game's process, over every view of the room
#     (--scene main --visit-views: all 73, each drawn), over one view (the same with
#     --frames 3), and over 4 rounds of all views (--visit-rounds 4); and the window game
#     (title, room, still view), and the walkthrough replay drawing each changed frame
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
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
figure() {  # name value unit target-text limit below|within|none peer-key
    local verdict=-
    if [ "$6" != none ]; then
        verdict=$(awk -v v="$2" -v l="$5" -v how="$6" 'BEGIN {
            ok = (how == "below") ? v < l : v <= l; print ok ? "met" : "MISSED" }')
        [ "$verdict" = met ] || status=1
    fi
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

# One probed run of the game on a fresh screen with driver $1 (software or opengl); the
# probe's output lands in $work/probe, the game's log in $work/game.log.
run() {
    local driver=$1
    shift
    fresh_screen || exit 1
    rm -rf "$work/probe-data" && cp -r "$work/saved" "$work/probe-data"
    if [ "$driver" = opengl ]; then export SDL_RENDER_DRIVER=opengl; else unset SDL_RENDER_DRIVER; fi
    timeout 300 python3 "$here/frame_probe.py" --fb "$SCREEN_FB" "$@" >"$work/probe" 2>"$work/game.log"
    local ok=$?
    unset SDL_RENDER_DRIVER
    # A driver that cannot start falls back to software: such a run does not count as OpenGL.
    local drawn
    drawn=$(sed -n 's/.*Window [0-9x]*, drawn by \([a-z0-9_]*\).*/\1/p' "$work/game.log" | head -1)
    if [ -n "$drawn" ] && [ "$drawn" != "$driver" ]; then
        echo "error=asked for $driver, drawn by $drawn" >>"$work/probe"
        return 1
    fi
    return $ok
}
failed() { echo "game_figures: $1: $(probe_value error "$work/probe")"; tail -5 "$work/game.log"; }
game=("$bin" --content "$content" --server "$server" --lang en)

screen_h=${SCREEN_SIZE#*x}
screen_h=${screen_h%%x*}
size="$((screen_h * 9 / 10 * 9 / 16))x$((screen_h * 9 / 10))"
drivers="software opengl"
label() { [ "$1" = opengl ] && echo "OpenGL (the peer's driver)" || echo "software renderer (our default)"; }

if ! command -v xdotool >/dev/null || ! start_screen; then
    why="needs Xvfb and xdotool (apt-get install xvfb xdotool)"
    missing "launch to first title frame" "within 300 ms" "$why" first_frame
    missing "CPU on a still view" "below 1 %" "$why" still_cpu
    missing "peak memory over all 73 views" "within 80 MB" "$why" peak_memory
    figure "headless playthrough (walkthrough replay)" "$playthrough" ms "within 1 s" 1000 within -
    exit $status
fi

for i in 1 2 3 4 5; do
    for d in $drivers; do
        if run "$d" first -- "${game[@]}" --data-dir "$work/probe-data"; then
            echo "$(probe_value first_frame_ms "$work/probe")" >>"$work/first.$d"
            probe_value gl_driver "$work/probe" >"$work/gl.$d"
        else
            failed "first frame ($d)"
        fi
    done
done

for i in 1 2 3; do
    for d in $drivers; do
        if run "$d" first still:0.5:10 "click:$continue_at" \
            "log:$work/game.log:First frame of scene main drawn at:10" still:2:15 \
            shot:"${STILL_SHOT:-$work/still.png}" cpu:10 -- "${game[@]}" --data-dir "$work/probe-data"; then
            click=$(probe_value click_epoch_ms "$work/probe")
            drawn=$(probe_value log_line "$work/probe" | sed -n 's/.*drawn at \([0-9]*\) ms.*/\1/p')
            awk -v a="$click" -v b="$drawn" 'BEGIN {printf "%.0f\n", b - a}' >>"$work/room.$d"
            [ "$(probe_value cpu_still "$work/probe")" = yes ] ||
                echo "game_figures: the view moved during the CPU measurement ($d)"
            probe_value cpu_percent "$work/probe" >>"$work/cpu.$d"
            probe_value peak_rss_kb "$work/probe" >>"$work/window.$d"
        else
            failed "title to room ($d)"
        fi
        if run "$d" first sleep:2 cpu:10 -- "$bin" --content "$src/bench/blink" \
            --data-dir "$work/probe-data" --lang en; then
            probe_value cpu_percent "$work/probe" >>"$work/blink.$d"
        else
            failed "blink ($d)"
        fi
    done
done

for d in $drivers; do
    for what in "one:--frames 3" "all:" "rounds:--visit-rounds 4"; do
        # shellcheck disable=SC2086
        if run "$d" exit:300 -- "${game[@]}" --data-dir "$work/probe-data" --scene main \
            --visit-views ${what#*:} && [ "$(probe_value exit_status "$work/probe")" = 0 ]; then
            probe_value peak_rss_kb "$work/probe" >"$work/views.${what%%:*}.$d"
            [ "${what%%:*}" = all ] &&
                sed -n 's/.*Visiting \([0-9]*\) views.*/\1/p' "$work/game.log" | head -1 >"$work/nviews"
        else
            failed "views ($d, ${what%%:*})"
        fi
    done
done

# The walkthrough replay drawing each changed frame into a window (default driver).
fresh_screen || exit 1
rm -rf "$work/probe-data" && mkdir -p "$work/probe-data"
awk '{print} /^start( |$)/ && !done {print "window '$size'"; done = 1}' \
    "$content/walkthrough.replay" >"$work/drawn.replay"
walk_peak=
drawn_frames=
if timeout 300 python3 "$here/frame_probe.py" --fb "$SCREEN_FB" first exit:120 -- "$bin" replay \
    --content "$content" --server "$server" --data-dir "$work/probe-data" "$work/drawn.replay" \
    >"$work/probe" 2>"$work/drawn.log" && [ "$(probe_value exit_status "$work/probe")" = 0 ]; then
    drawn_frames=$(sed -n 's/^window: \([0-9]*\) frames drawn/\1/p' "$work/drawn.log" | tail -1)
    walk_peak=$(probe_value peak_rss_kb "$work/probe")
else
    echo "game_figures: the drawn walkthrough failed"
    tail -5 "$work/drawn.log"
fi

value() { [ -s "$1" ] && median <"$1"; }
nviews=$(cat "$work/nviews" 2>/dev/null)
for d in $drivers; do
    how=$(label "$d")
    [ "$d" = opengl ] && gl=" [$(cat "$work/gl.$d" 2>/dev/null)]" || gl=
    first=$(value "$work/first.$d")
    # The targets hold for the default driver; the OpenGL figures are there to compare.
    if [ "$d" = software ]; then target="within 300 ms"; how_t=within; else target="reported"; how_t=none; fi
    if [ -n "$first" ]; then
        figure "launch to first title frame, $size window, $how$gl, median of 5" "$first" ms \
            "$target" 300 "$how_t" first_frame
    else
        missing "launch to first title frame, $how" "within 300 ms" "no run drew a frame" first_frame
    fi
    room=$(value "$work/room.$d")
    if [ -n "$room" ]; then
        figure "title to room as measured (click to the room's first frame), $how, median of 3" \
            "$room" ms "reported" 0 none -
        figure "title to room less the scene flow's fixed 0.2 s wait, $how" "$((room - 200))" ms \
            "within 200 ms" 200 within -
    fi
    cpu=$(value "$work/cpu.$d")
    [ -n "$cpu" ] && figure "CPU on a still view (the room after continue, 10 s), $how, median of 3" \
        "$cpu" % "below 1 %" 1 below still_cpu
    blink=$(value "$work/blink.$d")
    if [ -n "$blink" ]; then
        # The target is the default driver's; on OpenGL the figure is reported.
        if [ "$d" = software ]; then target="below 2 %"; how_t=below; else target="reported"; how_t=none; fi
        figure "CPU with a looping blink (twice in 2 s, 10 s, bench/blink), $how, median of 3" \
            "$blink" % "$target" 2 "$how_t" -
    fi
    for what in all one rounds; do
        v=$(cat "$work/views.$what.$d" 2>/dev/null)
        [ -n "$v" ] || { missing "peak memory, views ($what), $how" "-" "the run failed" -; continue; }
        eval "views_$what=$v"
    done
    if [ -n "${views_all:-}" ]; then
        if [ "$d" = software ]; then target="within 80 MB"; limit=80; how_t=within; else
            target="reported"; limit=0; how_t=none; fi
        figure "peak memory over all ${nviews:-?} views of the room, each drawn (--visit-views), $how" \
            "$(mb "$views_all")" MB "$target" "$limit" "$how_t" peak_memory
    fi
    if [ -n "${views_one:-}" ]; then
        figure "peak memory over one view of the room (--visit-views --frames 3), $how" \
            "$(mb "$views_one")" MB "reported" 0 none -
    fi
    if [ -n "${views_rounds:-}" ] && [ -n "${views_one:-}" ]; then
        figure "peak memory over 4 rounds of all views, $how" "$(mb "$views_rounds")" MB \
            "reported" 0 none -
        ratio=$(awk -v a="$views_rounds" -v b="$views_one" 'BEGIN {printf "%.2f", a / b}')
        figure "peak memory, 4 rounds of all views / one view, $how" "$ratio" x "within 1.2x" 1.2 \
            within -
    fi
    unset views_all views_one views_rounds
    window=$(value "$work/window.$d")
    [ -n "$window" ] && figure "peak memory, window game (title, continue, room's still view), $how" \
        "$(mb "$window")" MB "within 150 MB" 150 within -
done
[ -n "$walk_peak" ] && figure "peak memory, walkthrough replay drawing its $drawn_frames changed frames ($size window, $(label software))" \
    "$(mb "$walk_peak")" MB "within 150 MB" 150 within -
figure "headless playthrough (walkthrough replay, simulated time), median of 5" "$playthrough" ms \
    "within 1 s" 1000 within -
exit $status
