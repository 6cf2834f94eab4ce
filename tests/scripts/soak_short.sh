#!/usr/bin/env bash
# Killing the game with SIGKILL anywhere in the room's walkthrough never loses or corrupts the
# saved game, and the game continues from it (a short run of tools/soak.py; make stress runs
# the long one).
set -u
bin="$1"
src="$2"
command -v python3 >/dev/null || { echo "soak_short: python3 is missing" >&2; exit 77; }
exec python3 "$src/tools/soak.py" --bin "$bin" --content "$src/content" --kills "${MOTHLIGHT_SOAK_KILLS:-20}" --jobs 2
