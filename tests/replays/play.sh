#!/usr/bin/env bash
# Plays one replay script as a test: play.sh MOTHLIGHT SOURCE_DIR SCRIPT.
# The script's own "# test:" line says how: --content DIR (under the source tree; default
# content), --langs L1,L2 (one play per language; default the game's own), --server (the
# local stand-in of the maker's server answers), and any other replay options as they stand.
set -u
bin=${1:?usage: play.sh MOTHLIGHT SOURCE_DIR SCRIPT}
src=${2:?usage: play.sh MOTHLIGHT SOURCE_DIR SCRIPT}
script=${3:?usage: play.sh MOTHLIGHT SOURCE_DIR SCRIPT}
name=$(basename "$script")

read -r -a words <<<"$(sed -n 's/^# test://p' "$script" | head -n 1)"
content="$src/content"
langs=("")
server=false
extra=()
i=0
while ((i < ${#words[@]})); do
    case "${words[i]}" in
    --content) content="$src/${words[i + 1]:?$name: --content needs a folder}"; ((i += 2)) ;;
    --langs) IFS=, read -r -a langs <<<"${words[i + 1]:?$name: --langs needs L1,L2}"; ((i += 2)) ;;
    --server) server=true; ((i += 1)) ;;
    *) extra+=("${words[i]}"); ((i += 1)) ;;
    esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if $server; then
    if ! command -v python3 >/dev/null; then
        echo "$name: python3 is missing, so the test server cannot answer" >&2
        exit 77
    fi
    coproc SERVER { python3 "$src/tools/escape_server.py"; }
    read -r line <&"${SERVER[0]}"
    extra+=(--server "http://127.0.0.1:${line#PORT }")
fi

status=0
for lang in "${langs[@]}"; do
    data="$work/data${lang:+-$lang}"
    "$bin" replay ${lang:+--lang "$lang"} --content "$content" --data-dir "$data" "${extra[@]}" \
        "$script" || { echo "$name: fails${lang:+ in $lang}" >&2; status=1; }
done
if $server; then
    exec {SERVER[1]}>&-
    wait
fi
exit $status
