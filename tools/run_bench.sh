#!/usr/bin/env bash
# Runs every benchmark program of a build and collects their "FIGURE |" lines in a table.
set -uo pipefail
build=${1:-build-bench}
out=$(mktemp)
status=0
for b in "$build"/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2 2>&1 | tee -a "$out" || status=1
done
for t in tools/*_figures.sh; do
    [ -x "$t" ] || continue
    echo "== $(basename "$t")"
    bash "$t" "$build" 2>&1 | tee -a "$out" || status=1
done
echo
echo "| figure | measured | target | verdict |"
echo "|---|---|---|---|"
grep '^FIGURE |' "$out" | sed 's/^FIGURE //'
rm -f "$out"
exit $status
