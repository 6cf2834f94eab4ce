#!/usr/bin/env bash
# The window game draws every view of the shipped room, one after another, in both languages at
# a portrait and a landscape window: no crash, no error line, every view visited.
set -u
bin="$1"
src="$2"
status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for lang in ja en; do
    for size in 607x1080 1400x800; do
        log="$work/$lang-$size.log"
        rm -rf "$work/data" && mkdir "$work/data"
        SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout -k 5 300 "$bin" \
            --content "$src/content" --data-dir "$work/data" --lang "$lang" --size "$size" \
            --offline --scene main --visit-views >"$log" 2>&1
        code=$?
        if [ "$code" != 0 ]; then
            echo "every_view_drawn: $lang $size: exit status $code" >&2
            tail -n 5 "$log" | sed 's/^/    /' >&2
            status=1
        fi
        if grep -q '^\[error\]' "$log"; then
            echo "every_view_drawn: $lang $size: error lines:" >&2
            grep '^\[error\]' "$log" | head -5 | sed 's/^/    /' >&2
            status=1
        fi
        grep -q "Visiting [0-9]* views" "$log" ||
            { echo "every_view_drawn: $lang $size: no views were visited" >&2; status=1; }
    done
done
exit $status
