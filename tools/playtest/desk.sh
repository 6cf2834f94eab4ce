#!/bin/bash
# A blind player's hands and eyes on the desktop window (540x960 under Xvfb): every command is
# logged with its time in $PLAY_DIR/clicks.log, screenshots land in $PLAY_DIR/shots.
#   desk.sh start en|ja     the game (again, on the same save)     desk.sh shot NAME
#   desk.sh click X Y [why] a press, 80 ms, a release, then 0.7 s  desk.sh wait S
#   desk.sh drag X1 Y1 X2 Y2  a swipe                               desk.sh key Escape
#   desk.sh note TEXT       desk.sh kill (SIGKILL, as a crash)     desk.sh stop (everything)
set -euo pipefail
DIR=${PLAY_DIR:?set PLAY_DIR to the round folder}
BIN=${PLAY_BIN:?set PLAY_BIN to the game binary}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
export DISPLAY=${PLAY_DISPLAY:-:77}
SIZE=${PLAY_SIZE:-540x960}
mkdir -p "$DIR/shots"
log() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" >>"$DIR/clicks.log"; }
alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

cmd=${1:?command}
shift
case $cmd in
start)
    lang=${1:?en or ja}
    if ! alive "$DIR/xvfb.pid"; then
        Xvfb "$DISPLAY" -screen 0 "${SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
        echo $! >"$DIR/xvfb.pid"
        sleep 1
    fi
    if ! alive "$DIR/server.pid"; then
        # The server runs until its standard input ends: a pipe that stays open keeps it up.
        python3 "$SRC/tools/escape_server.py" < <(exec sleep infinity) >"$DIR/server.out" 2>&1 &
        echo $! >"$DIR/server.pid"
        for _ in $(seq 50); do grep -q '^PORT' "$DIR/server.out" && break; sleep 0.1; done
    fi
    port=$(awk '/^PORT/{print $2; exit}' "$DIR/server.out")
    if alive "$DIR/game.pid"; then echo "the game is running"; exit 1; fi
    "$BIN" --size "$SIZE" --lang "$lang" --data-dir "$DIR/data" \
        --server "http://127.0.0.1:$port" >>"$DIR/game.log" 2>&1 &
    echo $! >"$DIR/game.pid"
    sleep 3
    log "start $lang"
    ;;
click)
    xdotool mousemove "$1" "$2" mousedown 1 sleep 0.08 mouseup 1
    sleep 0.7
    log "click $*"
    ;;
drag)
    xdotool mousemove "$1" "$2" mousedown 1 sleep 0.05 mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) \
        sleep 0.05 mousemove "$3" "$4" sleep 0.05 mouseup 1
    sleep 0.7
    log "drag $*"
    ;;
key)
    xdotool key "${1:?key name}"
    sleep 0.7
    log "key $1"
    ;;
shot)
    f="$DIR/shots/${1:?name}.png"
    import -window root "$f"
    log "shot $1"
    echo "$f"
    ;;
wait)
    sleep "${1:?seconds}"
    log "wait $1"
    ;;
note)
    log "note $*"
    ;;
kill)
    alive "$DIR/game.pid" && kill -9 "$(cat "$DIR/game.pid")"
    rm -f "$DIR/game.pid"
    log "kill"
    ;;
stop)
    for p in game server xvfb; do alive "$DIR/$p.pid" && kill "$(cat "$DIR/$p.pid")"; rm -f "$DIR/$p.pid"; done
    log "stop"
    ;;
*)
    echo "unknown command $cmd" >&2
    exit 2
    ;;
esac
