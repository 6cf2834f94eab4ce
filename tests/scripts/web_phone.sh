#!/usr/bin/env bash
# The web build as a phone app in headless Chromium: tests/web/phone.test.mjs (the loading
# screen and the title on a phone's network, the bytes before it, a still page asking for no
# frames, timed things on time, offline visits and a new build, safe areas, language and title,
# the back key after a reload). `make test` builds build-web first.
set -uo pipefail
bin=${1:?usage: web_phone.sh MOTHLIGHT SOURCE_DIR}
src=${2:?usage: web_phone.sh MOTHLIGHT SOURCE_DIR}
build_web=${BUILD_WEB:-$src/build-web}

missing() {
    # In CI the browser tests must run; elsewhere a tree without the web build skips them.
    if [ -n "${CI:-}" ]; then
        echo "FAILED: $1"
        exit 1
    fi
    echo "SKIPPED: $1; the browser tests did not run"
    exit 77
}
[ -f "$build_web/index.html" ] || missing "$build_web is not built (make web)"
command -v node >/dev/null 2>&1 || missing "node is not installed (bash tools/deps.sh --test installs it)"
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || missing "chromium is not installed (bash tools/deps.sh --test)"
[ -d "$src/tests/web/node_modules/playwright-core" ] ||
    missing "the browser driver is not installed (bash tools/deps.sh --test runs npm ci in tests/web)"

cd "$src/tests/web" || exit 1
MOTHLIGHT="$bin" BUILD_WEB="$build_web" exec node --test --test-reporter=spec \
    --test-concurrency=1 phone.test.mjs
