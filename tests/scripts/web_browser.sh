#!/usr/bin/env bash
# The web build in headless Chromium: tests/web/browser.test.mjs (title against the desktop's
# picture, the walkthrough by mouse, a phone by touch, the saved game across a closed tab,
# the back key and button). `make test` builds build-web first.
set -uo pipefail
bin=${1:?usage: web_browser.sh MOTHLIGHT SOURCE_DIR [TEST_FILE...]}
src=${2:?usage: web_browser.sh MOTHLIGHT SOURCE_DIR [TEST_FILE...]}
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
# The test files to run follow the two arguments (web_phone.sh names its own).
shift 2
[ $# -gt 0 ] || set -- browser.test.mjs saves.test.mjs
MOTHLIGHT="$bin" BUILD_WEB="$build_web" exec node --test --test-reporter=spec \
    --test-concurrency=1 "$@"
