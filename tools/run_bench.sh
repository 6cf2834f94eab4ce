#!/usr/bin/env bash
# Runs every benchmark program of a build and every tools/*_figures.sh, collects their
# "FIGURE |" lines (and the peer's "PEER |" lines) in a table, and writes it with the peer
# ratios to docs/performance.md (DOC=FILE writes elsewhere, DOC= writes nothing).
set -uo pipefail
build=${1:-build-bench}
doc=${DOC-docs/performance.md}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
for b in "$build"/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2 2>&1 | tee -a "$out" || status=1
done
for t in tools/*_figures.sh; do
    [ -x "$t" ] || continue
    echo "== $(basename "$t")"
    bash "$t" "$build" 2>&1 | tee -a "$out" || status=1
done

# FIGURE | name | measured | target | verdict [| peer:KEY]    PEER | KEY | value unit | what
table=$(awk -F' [|] ' '
    function trim(s) { gsub(/^ +| *[|]? *$/, "", s); return s }
    $1 == "PEER" { peer[trim($2)] = trim($3); what[trim($2)] = trim($4); next }
    $1 == "FIGURE" { n++; for (i = 2; i <= 6; i++) f[n, i] = trim($i); nf[n] = NF }
    END {
        print "| figure | measured | target | verdict | peer | ours / peer |"
        print "|---|---|---|---|---|---|"
        for (r = 1; r <= n; r++) {
            key = f[r, 6]; sub(/^peer:/, "", key)
            p = "-"; ratio = "-"
            if (key != "" && key != "-" && (key in peer)) {
                p = peer[key]
                split(f[r, 3], a, " "); split(p, b, " ")
                if (a[2] == b[2] && b[1] + 0 > 0 && a[1] ~ /^[0-9.]+$/)
                    ratio = sprintf("%.2fx", a[1] / b[1])
            } else if (key != "" && key != "-") p = "not measured"
            printf "| %s | %s | %s | %s | %s | %s |\n", f[r, 2], f[r, 3], f[r, 4], f[r, 5], p, ratio
        }
    }' "$out")
echo
echo "$table"

if [ -n "$doc" ]; then
    peer_info=$(sed -n 's/^PEER-INFO | //p' "$out" | tail -1)
    {
        echo "# Performance"
        echo
        echo "Written by \`make bench\` (tools/run_bench.sh) from one run on $(date -u '+%Y-%m-%d %H:%M UTC'),"
        echo "$(nproc) cores, $(uname -sr); commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)."
        echo
        echo "$table"
        echo
        echo "## How the whole-game figures are measured"
        echo
        echo "Both programs run on a private Xvfb screen (tools/xvfb_screen.sh) with a black root"
        echo "window and the dummy SDL audio driver; tools/frame_probe.py launches them and reads the"
        echo "screen through the framebuffer file that \`Xvfb -fbdir\` keeps mapped."
        echo
        echo "- Launch to first frame: from the exec to the first pixel that is not black; the median"
        echo "  of three launches, each on a new screen."
        echo "- Title to room: a click (xdotool) on the title's continue button of a saved game, to the"
        echo "  game's log line \"First frame of scene main drawn at\", less the 0.2 s the scene flow"
        echo "  waits on purpose before it loads the room. The peer has no such step to compare."
        echo "- CPU on a still view: the process's user and system time (/proc/PID/stat) over 10 s while"
        echo "  the screen does not change, as a percent of one core. Ours: the room's saved view after"
        echo "  continue. The peer: ScummVM's menu (Ctrl+F5) over the paused game."
        echo "- Peak memory: the resident high-water mark (VmHWM in /proc/PID/status, or the kernel's max"
        echo "  RSS of the reaped process). Ours: the walkthrough replay with every changed frame drawn"
        echo "  into a window (replay command \`window\`), and the window game over title, room and still"
        echo "  view. The peer: launch, intro and menu."
        echo "- Headless playthrough: wall-clock time of \`mothlight replay content/walkthrough.replay\`"
        echo "  (simulated time, the rank query answered by tools/escape_server.py), median of five."
        echo "  ScummVM has no headless mode, so this figure has no peer."
        echo
        echo "Our window is the one the game fits to the screen (nine tenths of its height, 9:16). Lines"
        echo "from tools/desktop_figures.sh measure the desktop loop on its own terms (a full-size"
        echo "1080x1920 window, every view of the room opened once)."
        echo
        echo "Peer: ${peer_info:-not measured in this run}."
    } >"$doc"
    echo
    echo "wrote $doc"
fi
exit $status
