#!/usr/bin/env bash
# Runs every benchmark program of a build and every tools/*_figures.sh, collects their
# "FIGURE |" lines (and the peer's "PEER |" lines) in a table, and writes it with the peer
# ratios, all from this one run, to docs/performance.md (DOC=FILE writes elsewhere, DOC= writes
# nothing).
set -uo pipefail
build=${1:-build-bench}
doc=${DOC-docs/performance.md}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
started=$(date +%s)
# The commit measured; a run on uncommitted changes (other than this document) says so.
commit=$(git rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
if [ -n "$(git status --porcelain --untracked-files=no -- . ':!docs/performance.md' 2>/dev/null)" ]; then
    commit="$commit with uncommitted changes"
fi
for b in "$build"/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    # The reporters colour their tables; the escapes must not stick to the FIGURE lines.
    "$b" --benchmark_min_time=0.2 2>&1 | sed "s/\x1b\[[0-9;]*m//g" | tee -a "$out" || status=1
done
for t in tools/*_figures.sh; do
    [ -x "$t" ] || continue
    echo "== $(basename "$t")"
    bash "$t" "$build" 2>&1 | tee -a "$out" || status=1
done
minutes=$(awk -v s="$(( $(date +%s) - started ))" 'BEGIN {printf "%.1f", s / 60}')

# FIGURE | name | measured | target | verdict [| peer:KEY]    PEER | KEY | value unit | what
tables() {
    awk -F' [|] ' -v part="$1" '
    function trim(s) { gsub(/^ +| *[|]? *$/, "", s); return s }
    $1 == "PEER" { peer[trim($2)] = trim($3); what[trim($2)] = trim($4); next }
    $1 == "FIGURE" { n++; for (i = 2; i <= 6; i++) f[n, i] = trim($i) }
    END {
        if (part == "all" || part == "web") {
            print "| figure | measured | target | verdict |"
            print "|---|---|---|---|"
            # The web build figures (tools/web_figures.sh) have a table of their own.
            for (r = 1; r <= n; r++)
                if ((part == "web") == (f[r, 2] ~ /^(web build|desktop: headless)/))
                    printf "| %s | %s | %s | %s |\n", f[r, 2], f[r, 3], f[r, 4], f[r, 5]
            exit
        }
        print "| figure (ours) | ours | peer | peer figure | ours / peer |"
        print "|---|---|---|---|---|"
        for (r = 1; r <= n; r++) {
            key = f[r, 6]; sub(/^peer:/, "", key)
            if (key == "" || key == "-") continue
            gl = index(f[r, 2], "OpenGL") > 0
            if ((part == "same") != gl) continue
            p = "not measured"; ratio = "-"; w = "-"
            if (key in peer) {
                p = peer[key]; w = what[key]
                split(f[r, 3], a, " "); split(p, b, " ")
                if (a[2] == b[2] && b[1] + 0 > 0 && a[1] ~ /^[0-9.]+$/)
                    ratio = sprintf("%.2fx", a[1] / b[1])
            }
            printf "| %s | %s | %s | %s | %s |\n", f[r, 2], f[r, 3], p, w, ratio
        }
    }' "$out"
}
echo
tables all
echo
tables web
echo
tables default
echo
tables same

if [ -n "$doc" ]; then
    # The hand-kept record of figures before and after a change stays at the end.
    kept=""
    [ -f "$doc" ] && kept=$(sed -n '/^## Frame figures before and after changes$/,$p' "$doc")
    peer_info=$(sed -n 's/^PEER-INFO | //p' "$out" | tail -1)
    {
        echo "# Performance"
        echo
        echo "Written by \`make bench\` (tools/run_bench.sh) from one run on $(date -u '+%Y-%m-%d %H:%M UTC')"
        echo "that took $minutes minutes; $(nproc) cores, $(uname -sr); commit $commit."
        echo "Every figure and every ratio below comes from this run. Other work on the machine"
        echo "slows single runs, so each timed figure is a median; rerun on a quiet machine to compare."
        echo
        echo "## Against the peer"
        echo
        echo "Peer: ${peer_info:-not measured in this run}."
        echo
        echo "### Each program on its default driver"
        echo
        echo "Ours draws with SDL's software renderer, the peer with OpenGL."
        echo
        tables default
        echo
        echo "### Both on the same driver"
        echo
        echo "Ours with \`SDL_RENDER_DRIVER=opengl\`, the peer as above; the Mesa driver each loaded is"
        echo "named in brackets (read from the process's memory map)."
        echo
        tables same
        echo
        echo "## All figures"
        echo
        tables all
        echo
        echo "## In the browser"
        echo
        echo "The web build (\`make web\`, build-web/) in the system's headless Chromium, beside the"
        echo "desktop build of the same run (tools/web_figures.sh, bench/web_figures.mjs)."
        echo
        tables web
        echo
        echo "- Download: the .wasm, mothlight.js and page.js as a server would send them compressed"
        echo "  (gzip -9); the scenes and clips package beside them. Pictures, sounds and the font"
        echo "  are fetched as the views need them and are not counted."
        echo "- First title frame: from the navigation's start to the page's \`mothlight.ready\`"
        echo "  (the first title frame on the canvas whole), real-time clock, a new browser context"
        echo "  (empty cache) each time, from tools/web_serve.py on 127.0.0.1."
        echo "- Still view: the canvas draws the page counts (\`mothlight.draws()\`) over 5 s of"
        echo "  real time on the room's first view, reached by real clicks, while the page runs its"
        echo "  frames (\`mothlight.frames()\`)."
        echo "- Phone: a 390x844 page at 3x on an emulated 9 Mbit/s, 60 ms network (CDP), a new context"
        echo "  each time, from tools/web_serve.py with the build's compressed copies: every byte on the"
        echo "  wire of the requests made before the first whole title frame, and the time to that frame"
        echo "  (median of 3); the CPU time of all the browser's processes (/proc) on the room's first"
        echo "  view left still (ja, reached by touch), over three windows of one visit: the first 10 s,"
        echo "  from 3 s after the service worker has kept the build; the 10 s from 20 s after the view"
        echo "  was reached (the goal is judged on it), which holds the one collection of the script"
        echo "  heaps that the browser makes about 28 s after the page went quiet; and the 10 s from"
        echo "  35 s, past it. Each beside the floor:"
        echo "  a minimal emscripten page that draws one rectangle (bench/web_floor), served and"
        echo "  measured the same way (its first frame the view)."
        echo "- Walkthrough: content/walkthrough.replay run inside the page by the bridge"
        echo "  (\`mothlight.call(\"run\")\`, src/app/web_bridge.cpp): clicks through the same picking"
        echo "  and waits in simulated frames, as \`mothlight replay\` makes them, nothing drawn, the"
        echo "  log not echoed. Its restart is \`mothlight.restart()\`: the game saved and dropped and"
        echo "  a new one booted on the saved data in the same page, as the desktop's restart saves"
        echo "  and execs a new process on the same folder; the restart is also shown on its own."
        echo "  Compared with \`mothlight replay\` of the same script in the same run (both with the"
        echo "  rank from tools/escape_server.py), median of five each."
        echo "- Page reload: what a player's restart is in the browser (the reload is what the"
        echo "  browser tests' mouse walkthrough does at the script's restart): a reload of the"
        echo "  page holding the walkthrough's saved game, to its first title frame, median of five."
        echo "- The same script fed from the driver with real mouse clicks and every frame drawn,"
        echo "  its restart a page reload, as \`make test\` plays it, is reported beside them."
        echo
        echo "## How the figures are measured"
        echo
        echo "- Benchmarks (bench/): Google Benchmark programs in a Release build. engine_bench and"
        echo "  frame_bench give the median of 5 repetitions; the frame figures time World::Step at"
        echo "  60 Hz over a headless scene."
        echo "- Whole-game figures (tools/game_figures.sh, tools/peer_figures.sh): each program runs"
        echo "  on a private Xvfb screen of 1920x1200 (tools/xvfb_screen.sh), restarted black before"
        echo "  every launch, with the dummy SDL audio driver. tools/frame_probe.py starts the program"
        echo "  as its own child, reads the screen through the framebuffer file \`Xvfb -fbdir\` keeps"
        echo "  mapped, reads the program's own /proc files, and ends it. Our window is the one the"
        echo "  game fits to that screen: 607x1080."
        echo "- Launch to first frame: from the exec to the first pixel that is not black; median of 5"
        echo "  launches (ours: the two drivers' launches interleaved)."
        echo "- Title to room: a click (xdotool) on the title's continue button of a saved game, to"
        echo "  the game's log line \"First frame of scene main drawn at\"; shown as measured and less"
        echo "  the 0.2 s the scene flow waits on purpose before it loads the room. The peer has no"
        echo "  such step."
        echo "- CPU: user and system time of the program's process (/proc/PID/stat) over 10 s, as a"
        echo "  percent of one core. Still view: ours, the room's view after continue; the peer,"
        echo "  ScummVM's menu (Ctrl+F5) over the paused game. Blink: bench/blink, a face whose lids"
        echo "  a looping clip shows twice in 2 s."
        echo "- Peak memory: the kernel's max RSS of the program's process. Ours over the whole room:"
        echo "  \`--scene main --visit-views\` opens and draws each of the room's views in turn; \"one"
        echo "  view\" stops after the first; \"4 rounds\" goes through all of them four times (the"
        echo "  picture cache's budget, kPictureCacheBytes in src/engine/backend/sdl/scene_renderer.h,"
        echo "  bounds what revisits add). The window game: title, continue, the room's still view."
        echo "  The walkthrough replay draws only the frames whose picture changed. The peer: launch,"
        echo "  intro and menu."
        echo "- Headless playthrough: wall-clock time of \`mothlight replay content/walkthrough.replay\`"
        echo "  (simulated time, the rank query answered by tools/escape_server.py), median of five."
        echo "  ScummVM has no headless mode, so this figure has no peer."
        echo "- tools/desktop_figures.sh measures the game at full size: a 1080x1920 window on a"
        echo "  1280x2160 screen, software renderer, the game's own process."
        echo
        echo "## What the figures rest on"
        echo
        echo "- A frame steps only the components that step, kept in lists as they join and leave,"
        echo "  in hierarchy order: tests/engine/stepping_lists_test.cpp (SteppingLists.*)."
        echo "- An animator marks a frame changed only when a value it drives changes:"
        echo "  AnimatorTest.ALoopMarksAFrameChangedOnlyWhenADrivenValueChanges."
        echo "- The picture cache keeps to its budget, evicts the least recently drawn, keeps what"
        echo "  the frame shows, draws the same pixels whatever it evicted, and rasterises no picture"
        echo "  with more pixels than the target: tests/engine/sdl_render_test.cpp (SdlCache.*)."
        if [ -n "$kept" ]; then
            echo
            echo "$kept"
        fi
    } >"$doc"
    echo
    echo "wrote $doc"
fi
echo "make bench: $minutes minutes"
exit $status
