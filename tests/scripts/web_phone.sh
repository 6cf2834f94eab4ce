#!/usr/bin/env bash
# The web build as a phone app in headless Chromium: tests/web/phone.test.mjs (the loading
# screen and the title on a phone's network, the bytes before it, a still page asking for no
# frames, timed things on time, offline visits and a new build, safe areas, language and title,
# the back key after a reload), run as web_browser.sh runs the other browser tests.
exec bash "$(dirname "$0")/web_browser.sh" "${1:?usage: web_phone.sh MOTHLIGHT SOURCE_DIR}" \
    "${2:?usage: web_phone.sh MOTHLIGHT SOURCE_DIR}" phone.test.mjs
