#!/usr/bin/env bash
# The web build's figures (bench/web_figures.mjs) in the system's headless Chromium, beside the
# desktop build of the same run. Usage: web_figures.sh BUILD_DIR (the desktop build whose
# headless replay the browser's walkthrough is compared with). `make bench` builds build-web.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${1:-build-bench}
build_web=${BUILD_WEB:-$src/build-web}
if [ ! -f "$build_web/index.html" ]; then
    echo "FIGURE | web build | not measured: $build_web is not built (make web) | - | MISSED | peer:-"
    exit 1
fi
bash "$here/deps.sh" --test >/dev/null || exit 1
# The floor: a minimal emscripten page drawing one rectangle, served as the build is.
floor="$build_web-floor"
mkdir -p "$floor"
python=python3
/usr/bin/python3 -c 'import brotli' 2>/dev/null && python=/usr/bin/python3
if NODE_PATH=/usr/share/nodejs emcc -O2 "$src/bench/web_floor/floor.c" -o "$floor/floor.js" &&
    cp "$src/bench/web_floor/index.html" "$floor/" && "$python" "$here/web_compress.py" "$floor" >/dev/null; then
    floor=$(cd "$floor" && pwd)
else
    echo "web_figures: the floor page could not be built; its figures are left out" >&2
    floor=""
fi
BUILD_WEB="$build_web" node "$src/bench/web_figures.mjs" "$(cd "$build" && pwd)/mothlight" "$floor"
