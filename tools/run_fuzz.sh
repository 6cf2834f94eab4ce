#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its committed seed corpus for a
# while: FUZZ_SECONDS each (default 10; run longer by hand). Fails on any crash, leak or
# sanitizer report, leaving the input in the build tree's artifacts/ folder.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
jobs=${JOBS:-$(nproc)}
build=${FUZZ_BUILD:-build-san}
# The same clang tree as the sanitizer test run (see the Makefile's test-san).
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DMOTHLIGHT_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null || exit 1
fi
cmake --build "$build" -j "$jobs" || exit 1
mkdir -p "$build/artifacts"
status=0
for f in "$build"/fuzz/*_fuzz; do
    name=$(basename "$f" _fuzz)
    seeds="fuzz/corpus/$name"
    work=$(mktemp -d)
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
    if "$f" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$name-" "$work" >"$build/artifacts/$name.log" 2>&1; then
        echo "fuzz: $name: $(grep -Eo 'Done [0-9]+ runs' "$build/artifacts/$name.log" | tail -1) in ${seconds}s, no crash"
    else
        echo "fuzz: $name FAILED; see $build/artifacts/$name.log"
        grep -E 'ERROR|SUMMARY' "$build/artifacts/$name.log" | head -5
        status=1
    fi
    rm -rf "$work"
done
exit $status
