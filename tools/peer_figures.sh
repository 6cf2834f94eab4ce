#!/usr/bin/env bash
# The peer's whole-game figures, measured as tools/game_figures.sh measures ours: ScummVM
# running Flight of the Amazon Queen (both Debian packages, installed here and nowhere else)
# on a private Xvfb screen. Prints "PEER | key | value | what" lines for tools/run_bench.sh.
#   first_frame  launch to the first drawn frame (median of five launches)
#   still_cpu    CPU of one core over 10 s while ScummVM's menu (Ctrl+F5) holds a still screen
#   peak_memory  resident high-water mark (VmHWM) over the launch, the intro and the menu
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_screen.sh"

packages="scummvm flight-of-the-amazon-queen"
game_dir=/usr/share/scummvm/flight-of-the-amazon-queen
missing=$(for p in $packages; do dpkg -s "$p" >/dev/null 2>&1 || echo "$p"; done)
if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
        echo "peer: cannot install $missing (needs root and apt-get); no peer figures"
        exit 0
    fi
    echo "peer: installing $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends $missing >/tmp/peer-install.log 2>&1 ||
        { apt-get update >>/tmp/peer-install.log 2>&1 &&
              apt-get install -y --no-install-recommends $missing >>/tmp/peer-install.log 2>&1; } ||
        { echo "peer: installing $missing failed (see /tmp/peer-install.log); no peer figures"; exit 0; }
fi
version=$(dpkg-query -W -f '${Version}' scummvm)
gamever=$(dpkg-query -W -f '${Version}' flight-of-the-amazon-queen)

work=$(mktemp -d)
trap 'stop_screen; rm -rf "$work"' EXIT
# A fresh home each run: ScummVM starts from its default configuration, as on first use.
run_peer() {
    rm -rf "$work/home" && mkdir -p "$work/home"
    HOME="$work/home" SDL_AUDIODRIVER=dummy timeout 120 python3 "$here/frame_probe.py" \
        --fb "$SCREEN_FB" "$@" -- /usr/games/scummvm -p "$game_dir" queen >"$work/probe" 2>"$work/log"
}
median() { sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]}'; }

start_screen || exit 1
for i in 1 2 3 4 5; do
    fresh_screen || exit 1
    run_peer first || { echo "peer: $(probe_value error "$work/probe")"; tail -5 "$work/log"; exit 1; }
    probe_value first_frame_ms "$work/probe" >>"$work/firsts"
    gl=$(probe_value gl_driver "$work/probe")
done
first=$(median <"$work/firsts")
# ScummVM draws with OpenGL when it can; the probe names the Mesa driver it loaded.
if [ -n "$gl" ] && [ "$gl" != none ] && [ "$gl" != unknown ]; then driver="OpenGL [$gl]"; else
    driver="no OpenGL driver loaded ($gl)"; fi
echo "PEER-INFO | ScummVM $version running Flight of the Amazon Queen $gamever (Debian packages, default settings: $driver), Xvfb $SCREEN_SIZE"
echo "PEER | first_frame | $first ms | launch to the first drawn frame (ScummVM's splash), median of 5"

# The intro does not open the menu at once; a few Escapes bring it to a cutscene that does.
# When the menu still does not hold the screen, the run is tried again.
for try in 1 2 3 4 5; do
    fresh_screen || exit 1
    run_peer first sleep:3 key:Escape sleep:3 key:Escape sleep:3 key:Escape sleep:3 key:ctrl+F5 \
        still:2:20 cpu:10 && [ "$(probe_value cpu_still "$work/probe")" = yes ] && break
    echo "peer: try $try: $(probe_value error "$work/probe")"
    [ "$try" = 5 ] && { echo "peer: the menu never held a still screen; no CPU or memory figure"; exit 1; }
done
cpu=$(probe_value cpu_percent "$work/probe")
peak=$(probe_value peak_rss_kb "$work/probe")
echo "PEER | still_cpu | $cpu % | CPU time of ScummVM's process over 10 s of its menu over the paused game"
echo "PEER | peak_memory | $(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}') MB | resident high-water mark over launch, intro and menu"
