#!/bin/bash
# The phone's commands: start ja|en, tap X Y [why], swipe X1 Y1 X2 Y2, back, shot NAME,
# wait S, note TEXT, kill (the browser ended at once), stop. X and Y are CSS pixels of 390x844.
set -euo pipefail
DIR=${PLAY_DIR:?set PLAY_DIR to the round folder}
: "${PLAY_WEB:?set PLAY_WEB to a web build folder}"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$DIR"
if [ ! -d "$SRC/tests/web/node_modules/playwright-core" ]; then
    echo "phone.sh: the browser driver is not installed; run: bash tools/deps.sh --test" >&2
    exit 2
fi
if ! { [ -f "$DIR/phone.port" ] && curl -s -o /dev/null "http://127.0.0.1:$(cat "$DIR/phone.port")/ping"; }; then
    rm -f "$DIR/phone.port"
    nohup node "$SRC/tools/playtest/phone.mjs" >>"$DIR/phone.out" 2>&1 &
    for _ in $(seq 100); do [ -f "$DIR/phone.port" ] && break; sleep 0.1; done
fi
args=$(python3 -c 'import json,sys,urllib.parse; print(urllib.parse.quote(json.dumps(sys.argv[1:])))' "$@")
curl -s "http://127.0.0.1:$(cat "$DIR/phone.port")/?a=$args"
