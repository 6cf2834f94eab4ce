#!/usr/bin/env bash
# Renders the page's icon (src/engine/backend/web/icon.svg) to the PNG sizes phones ask for
# when the page is added to the home screen; run after changing the icon, commit the PNGs.
set -euo pipefail
dir=src/engine/backend/web
browser=$(command -v chromium || command -v chromium-browser || command -v google-chrome)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 192 512; do
    printf '<html><body style="margin:0"><img src="file://%s/%s/icon.svg" width="%s" height="%s"></body></html>' \
        "$PWD" "$dir" "$size" "$size" > "$tmp/icon.html"
    "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --default-background-color=00000000 \
        --window-size="$size,$size" --screenshot="$PWD/$dir/icon-$size.png" "file://$tmp/icon.html" 2>/dev/null
done
