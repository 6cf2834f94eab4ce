#!/usr/bin/env bash
# Writes docs/screenshots/web-*.png from the web build in headless Chromium
# (tests/web/screenshots.mjs): the title in ja and en, the room, a hint, the ending.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build_web=${BUILD_WEB:-$src/build-web}
[ -f "$build_web/index.html" ] || { echo "make_web_screenshots: $build_web is not built (make web)"; exit 1; }
bash "$src/tools/deps.sh" --test
BUILD_WEB="$build_web" node "$src/tests/web/screenshots.mjs" "${1:-$src/docs/screenshots}"
