#!/usr/bin/env bash
# Measures the desktop game at full size (a 1080x1920 window on a 1280x2160 Xvfb screen, SDL's
# software renderer, the default): time from launch to the first drawn title frame, CPU of the
# game's own process on a still view and with a looping blink, and peak memory while every view
# of the room is opened once. Prints each figure with its target as
# "FIGURE | name | measured | target | verdict".
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
bin="$build/mothlight"
[ -x "$bin" ] || bin=build/mothlight
if [ ! -x "$bin" ]; then echo "desktop_figures: no mothlight binary in $build or build"; exit 1; fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "desktop_figures: SKIPPED, xvfb-run is not installed (apt-get install xvfb)"
    exit 0
fi
content=content
[ -f content/scenes/title.json ] && [ -f content/scenes/main.json ] || content=tests/fixtures/desktop
echo "desktop_figures: $bin on $content"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/measure.sh" <<'MEASURE'
#!/usr/bin/env bash
set -uo pipefail
bin=$1 content=$2 work=$3
# The sound device as a player has it (none here: the game falls back to silence). The game is
# started as a plain command in the background, so $! is its own process, the one measured
# and ended.
game=("$bin" --data-dir "$work/data" --lang en --size 1080x1920)

# Launch to first frame: the game logs the wall clock when it presents its first frame.
starts=()
for i in 1 2 3 4 5; do
    rm -rf "$work/data"
    t0=$(date +%s%3N)
    "${game[@]}" --content "$content" 2>"$work/first.log" &
    pid=$!
    for _ in $(seq 300); do
        grep -q "First frame drawn at" "$work/first.log" && break
        sleep 0.01
    done
    t1=$(grep -o "First frame drawn at [0-9]*" "$work/first.log" | grep -o "[0-9]*$")
    if [ -n "$t1" ]; then starts+=($((t1 - t0))); fi
    kill -TERM "$pid"
    wait "$pid"
done
echo "first ${starts[*]}"

# CPU on a still view, the title and the room's first view, and with the looping blink of
# bench/blink: the process's clock ticks over ten seconds.
hz=$(getconf CLK_TCK)
for scene in title main blink; do
    if [ "$scene" = blink ]; then
        "${game[@]}" --content bench/blink 2>/dev/null &
    else
        "${game[@]}" --content "$content" --scene "$scene" 2>/dev/null &
    fi
    pid=$!
    sleep 2
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = mothlight ] || { echo "cpu $scene lost"; continue; }
    read -r u0 s0 < <(awk '{print $14, $15}' "/proc/$pid/stat")
    sleep 10
    read -r u1 s1 < <(awk '{print $14, $15}' "/proc/$pid/stat")
    echo "cpu $scene $(( (u1 + s1 - u0 - s0) )) $hz 10"
    kill -TERM "$pid"
    wait "$pid"
done

# Peak memory: every view of the room opened once, drawn, then quit.
python3 - "$bin" "$content" "$work" <<'PY'
import resource, subprocess, sys
bin, content, work = sys.argv[1:4]
subprocess.run([bin, "--content", content, "--data-dir", work + "/data", "--lang", "en",
                "--size", "1080x1920", "--scene", "main", "--visit-views"],
               stderr=open(work + "/views.log", "w"))
print("peak", resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
grep -o "Visiting [0-9]* views" "$work/views.log" | sed 's/^/views /'
MEASURE

xvfb-run -a -s "-screen 0 1280x2160x24" bash "$work/measure.sh" "$bin" "$content" "$work" >"$work/out.txt" 2>&1
cat "$work/out.txt" | grep -v '^\[' || true

status=0
figure() {  # name measured target verdict
    echo "FIGURE | $1 | $2 | $3 | $4 |"
    [ "$4" = "ok" ] || [ "$4" = "-" ] || status=1
}
first=$(grep '^first' "$work/out.txt" | cut -d' ' -f2-)
if [ -n "$first" ]; then
    median=$(tr ' ' '\n' <<<"$first" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    figure "launch to first title frame (1080x1920 window, software renderer, median of 5)" "${median} ms" "<= 300 ms" \
        "$([ "$median" -le 300 ] && echo ok || echo MISSED)"
else
    figure "launch to first title frame" "no frame drawn" "<= 300 ms" "MISSED"
fi
while read -r _ scene ticks hz secs; do
    [ "$ticks" = lost ] && { figure "CPU, $scene" "not measured: the game ended" "-" MISSED; continue; }
    pct=$(awk -v t="$ticks" -v hz="$hz" -v s="$secs" 'BEGIN {printf "%.2f", 100 * t / hz / s}')
    if [ "$scene" = blink ]; then
        figure "CPU with a looping blink (twice in 2 s; 1080x1920, software renderer, 10 s of the game's process)" \
            "${pct} %" "reported" "-"
    else
        figure "CPU on a still view of $scene (1080x1920, software renderer, 10 s of the game's process)" \
            "${pct} %" "< 1 %" "$(awk -v p="$pct" 'BEGIN {print (p < 1) ? "ok" : "MISSED"}')"
    fi
done < <(grep '^cpu' "$work/out.txt")
peak=$(grep '^peak' "$work/out.txt" | cut -d' ' -f2)
views=$(grep '^views' "$work/out.txt" | grep -o '[0-9]*')
if [ -n "$peak" ]; then
    mb=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')
    figure "peak memory opening every view once (${views:-?} views of main, 1080x1920, software renderer)" "${mb} MB" "<= 150 MB" \
        "$(awk -v m="$mb" 'BEGIN {print (m <= 150) ? "ok" : "MISSED"}')"
fi
exit $status
