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
BUILD_WEB="$build_web" node "$src/bench/web_figures.mjs" "$(cd "$build" && pwd)/mothlight"
