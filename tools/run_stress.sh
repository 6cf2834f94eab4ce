#!/usr/bin/env bash
# Kills the preference saver mid-save and the whole game mid-walkthrough many times over, cuts
# the power under the saver, breaks each promise on purpose (tools/mutate.sh), and reports how
# many states were lost and which breaks no test caught.
set -uo pipefail

build="${1:?usage: run_stress.sh BUILD_DIR}"
tests="$build/tests/mothlight_tests"
kills="${MOTHLIGHT_KILLS:-1000}"

output="$(MOTHLIGHT_KILLS="$kills" "$tests" --gtest_filter='PrefKill*' 2>&1)"
status=$?
summary="$(grep -E '^kills: ' <<<"$output" | tail -n 1)"
failures="$(grep -c 'Failure$' <<<"$output")"

if [[ -z "$summary" ]]; then
    echo "$output"
    echo "stress: the kill test did not report (exit status $status)"
    exit 1
fi
echo "$summary"
echo "failures: $failures"
if [[ $status -ne 0 ]]; then
    echo "$output" | grep -E -A3 'Failure$' | head -n 40
fi
[[ $status -ne 0 ]] && exit "$status"

# Every single-byte change (all 255) at every offset of a real save file.
MOTHLIGHT_ALL_BYTE_CHANGES=1 "$tests" --gtest_filter='Corruption.EverySingle*' 2>&1 | grep -E '^corruptions:|FAILED'

# The whole game killed anywhere in its walkthrough, restarted and checked.
soak_status=0
python3 tools/soak.py --bin "$build/mothlight" --content content \
    --kills "${MOTHLIGHT_SOAK_KILLS:-2000}" --jobs "${JOBS:-$(nproc)}" | tail -n 20 || soak_status=1

# The ending against a hostile web server, 10 s of frames per kind of reply.
output="$(MOTHLIGHT_HOSTILE_SECONDS="${MOTHLIGHT_HOSTILE_SECONDS:-10}" "$tests" \
    --gtest_filter='Replies/HostileServerTest.*' 2>&1)"
[[ $? -ne 0 ]] && { echo "$output" | grep -E -A3 'Failure$' | head -n 40; soak_status=1; }
grep -E '^hostile: ' <<<"$output"
grep -E '^\[  PASSED  \]' <<<"$output" | sed 's/^/hostile: /'

# Each promise's mechanism broken on purpose in a scratch copy: its named tests must fail.
JOBS="${JOBS:-4}" bash tools/mutate.sh | tail -n 60 || soak_status=1

# Power cuts on an ext4 loop device (needs root).
cuts="${MOTHLIGHT_CUTS:-1000}"
output="$(MOTHLIGHT_CUTS="$cuts" "$tests" --gtest_filter='PowerCut*' 2>&1)"
status=$?
grep -E '^(power cuts|without flushes):' <<<"$output" || echo "$output" | tail -n 5
grep -q 'SKIPPED' <<<"$output" && echo "stress: power cuts skipped: $(grep -m1 -A1 'Skipped' <<<"$output" | tail -n1)"
[[ $status -ne 0 ]] && exit "$status"
exit "$soak_status"
