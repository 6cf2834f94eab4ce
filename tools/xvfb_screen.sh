# Sourced by the figure scripts: one private Xvfb screen whose framebuffer the probe reads.
# start_screen sets DISPLAY and SCREEN_FB; stop_screen ends the server it started.
SCREEN_SIZE=${SCREEN_SIZE:-1920x1200x24}

start_screen() {
    command -v Xvfb >/dev/null || { echo "figures: Xvfb is missing (apt-get install xvfb)" >&2; return 1; }
    SCREEN_DIR=$(mktemp -d /tmp/figures-screen-XXXXXX)
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # -br: a black root window, so the first pixel that is not black is the program's.
        Xvfb ":$n" -screen 0 "$SCREEN_SIZE" -fbdir "$SCREEN_DIR" -br -nolisten tcp -noreset \
            >"$SCREEN_DIR/xvfb.log" 2>&1 &
        SCREEN_PID=$!
        local i
        for i in $(seq 100); do
            [ -S "/tmp/.X11-unix/X$n" ] && [ -s "$SCREEN_DIR/Xvfb_screen0" ] && break
            kill -0 "$SCREEN_PID" 2>/dev/null || break
            sleep 0.05
        done
        if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$SCREEN_PID" 2>/dev/null; then
            export DISPLAY=":$n"
            SCREEN_FB="$SCREEN_DIR/Xvfb_screen0"
            return 0
        fi
        kill "$SCREEN_PID" 2>/dev/null; wait "$SCREEN_PID" 2>/dev/null
    done
    echo "figures: could not start Xvfb (see $SCREEN_DIR/xvfb.log)" >&2
    return 1
}

stop_screen() {
    [ -n "${SCREEN_PID:-}" ] && { kill "$SCREEN_PID" 2>/dev/null; wait "$SCREEN_PID" 2>/dev/null; }
    [ -n "${SCREEN_DIR:-}" ] && rm -rf "$SCREEN_DIR"
    SCREEN_PID=; SCREEN_DIR=
}

# A fresh black screen for the next launch: restarting the server is the sure way.
fresh_screen() { stop_screen; start_screen; }

# probe_value KEY FILE: the value of KEY=... in a probe's output.
probe_value() { sed -n "s/^$1=//p" "$2" | tail -1; }
