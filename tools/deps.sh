#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
      libcurl4-openssl-dev nlohmann-json3-dev libcli11-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      fontconfig libfontconfig-dev fonts-vlgothic python3 python3-jsonschema
      clang clang-format libclang-rt-14-dev)
if [ "${1:-}" = "--play" ]; then pkgs+=(xvfb); fi
# The web build subsets the fonts (fonttools, with brotli for WOFF2) and compresses its files.
web_pkgs=(emscripten python3-fonttools python3-brotli)
if [ "${1:-}" = "--test" ]; then pkgs+=(xvfb xdotool chromium "${web_pkgs[@]}"); fi
if [ "${1:-}" = "--web" ]; then pkgs+=("${web_pkgs[@]}"); fi
# The browser tests' driver (tests/web, from its lock file; it uses the system's Chromium and
# downloads no browser). The machine's own node serves when it has one.
web_driver() {
    [ "${1:-}" = "--test" ] || return 0
    command -v node >/dev/null 2>&1 || missing+=(nodejs npm)
}
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
web_driver "${1:-}"
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" = "--test" ]; then
    web="$(dirname "$0")/../tests/web"
    if ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json"; then
        (cd "$web" && npm ci --no-audit --no-fund --loglevel=error &&
            cp package-lock.json node_modules/.installed-lock.json)
    fi
fi
