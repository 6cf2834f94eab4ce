#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and, for each target: first runs every committed
# input once (the seed corpus fuzz/corpus/NAME and the inputs that once crashed it,
# fuzz/regressions/NAME), then fuzzes from the seeds for FUZZ_SECONDS (default 10; `make
# stress` gives 600). Up to JOBS targets run at once. Fails on any crash, leak, time-out or
# sanitizer report, leaving the input in the build tree's artifacts/ folder. One line per
# target: inputs replayed, runs, coverage (edges and features) and the corpus at the end.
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
artifacts="$build/artifacts"
mkdir -p "$artifacts"
flags=(-max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048)

# One target: replay, then fuzz; the summary line goes to artifacts/NAME.result.
fuzz_one() {
    local f=$1 name
    name=$(basename "$f" _fuzz)
    local seeds="fuzz/corpus/$name" regressions="fuzz/regressions/$name"
    local log="$artifacts/$name.log" result="$artifacts/$name.result"
    local inputs=()
    for d in "$seeds" "$regressions"; do
        [ -d "$d" ] && while IFS= read -r -d '' file; do inputs+=("$file"); done \
            < <(find "$d" -type f -print0 | sort -z)
    done
    : >"$log"
    if [ ${#inputs[@]} -gt 0 ] &&
        ! "$f" "${flags[@]}" -artifact_prefix="$artifacts/$name-" "${inputs[@]}" >>"$log" 2>&1; then
        echo "fuzz: $name FAILED on a committed input; see $log" >"$result"
        return
    fi
    local work
    work=$(mktemp -d)
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
    [ -d "$regressions" ] && cp -r "$regressions"/. "$work"/
    local status=0
    "$f" "${flags[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$work" >>"$log" 2>&1 || status=1
    rm -rf "$work"
    if [ $status -ne 0 ]; then
        { echo "fuzz: $name FAILED; see $log"; grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5; } >"$result"
        return
    fi
    local runs last
    runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | tail -1 | grep -Eo '[0-9]+')
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    local cov ft corp
    cov=$(grep -Eo 'cov: [0-9]+' <<<"$last" | grep -Eo '[0-9]+')
    ft=$(grep -Eo 'ft: [0-9]+' <<<"$last" | grep -Eo '[0-9]+')
    corp=$(grep -Eo 'corp: [0-9]+/[0-9]+[a-zA-Z]*' <<<"$last" | sed 's/corp: //')
    echo "fuzz: $name: ${#inputs[@]} committed inputs replayed; ${runs:-0} runs in ${seconds}s," \
        "coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corp:-?}; no crash" >"$result"
}

pids=()
targets=("$build"/fuzz/*_fuzz)
for f in "${targets[@]}"; do
    rm -f "$artifacts/$(basename "$f" _fuzz).result"
    fuzz_one "$f" &
    pids+=($!)
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
wait "${pids[@]}"
status=0
for f in "${targets[@]}"; do
    result="$artifacts/$(basename "$f" _fuzz).result"
    if [ -f "$result" ]; then cat "$result"; else echo "fuzz: $(basename "$f" _fuzz) gave no result"; fi
    grep -q FAILED "$result" 2>/dev/null && status=1
    [ -f "$result" ] || status=1
done
exit $status
