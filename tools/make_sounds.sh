#!/usr/bin/env bash
# Makes the room's sounds with sox: small mono 22050 Hz WAV files in content/sounds/.
# The output is committed; the build never runs this. Usage: tools/make_sounds.sh [OUT_DIR]
set -euo pipefail
command -v sox >/dev/null || { echo "make_sounds: sox is missing (apt-get install sox)" >&2; exit 1; }
out="${1:-$(dirname "$0")/../content/sounds}"
mkdir -p "$out"
fmt=(-r 22050 -c 1 -b 16)

# mk NAME sox-arguments...: synthesises NAME.wav from a null input.
mk() {
    local name="$1"
    shift
    sox -n "${fmt[@]}" "$out/$name.wav" "$@"
}
# mix NAME FILE...: lays the given files over one another.
mix() {
    local name="$1"
    shift
    sox -m "$@" "${fmt[@]}" "$out/$name.wav"
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
t() { sox -n "${fmt[@]}" "$tmp/$1.wav" "${@:2}"; }

mk Button synth 0.06 sine 880 fade 0 0.06 0.04 vol 0.5
mk ItemSelect synth 0.08 sine 1320 fade 0 0.08 0.06 vol 0.4
mk Arrow synth 0.1 sine 660:990 fade 0 0.1 0.07 vol 0.4
t g1 synth 0.09 sine 988 fade 0 0.09 0.02
t g2 synth 0.2 sine 1319 fade 0 0.2 0.15
sox "$tmp/g1.wav" "$tmp/g2.wav" "${fmt[@]}" "$out/Get.wav" vol 0.5
t k1 synth 0.05 square 300 fade 0 0.05 0.03 vol 0.4
t k2 synth 0.25 sine 700:1400 fade 0 0.25 0.2 vol 0.4
sox "$tmp/k1.wav" "$tmp/k2.wav" "${fmt[@]}" "$out/KeyOpen.wav"
mk Fall synth 0.5 sine 800:120 fade 0 0.5 0.2 vol 0.5
mk Slash synth 0.25 whitenoise vol 0.6 highpass 2000 fade 0 0.25 0.2 vol 0.4
mk Screw synth 0.35 brownnoise vol 0.5 tremolo 30 90 highpass 600 fade 0 0.35 0.1 vol 0.5
mk Switch synth 0.04 square 220 fade 0 0.04 0.03 vol 0.4
mk Weeen synth 1.0 sawtooth 120:480 vol 0.7 lowpass 1500 fade 0.1 1.0 0.3 vol 0.3
mk Zenmai synth 0.3 square 40 tremolo 25 100 vol 0.7 lowpass 2500 fade 0 0.3 0.05 vol 0.3
mk Pi synth 0.15 sine 2000 fade 0 0.15 0.02 vol 0.35
mk Bomb_Long synth 3.5 brownnoise vol 0.6 lowpass 400 fade 0 3.5 3.0
mk Bomb synth 1.2 brownnoise vol 0.6 lowpass 600 fade 0 1.2 1.0
mk Move synth 0.12 brownnoise vol 0.6 lowpass 500 fade 0 0.12 0.1 vol 0.6
mk Back synth 0.1 brownnoise vol 0.6 lowpass 350 fade 0 0.1 0.08 vol 0.5
# Locked: two bright clacks of a latch that holds, loud enough on a phone's small speaker.
t l1 synth 0.06 square 380 tremolo 60 100 vol 0.8 lowpass 2400 fade 0 0.06 0.04 vol 0.6
t l0 synth 0.05 sine 100 vol 0
sox "$tmp/l1.wav" "$tmp/l0.wav" "$tmp/l1.wav" "${fmt[@]}" "$out/Locked.wav"
mk Dial synth 0.05 triangle 1500 fade 0 0.05 0.04 vol 0.35
mk Key synth 0.08 sine 1200 fade 0 0.08 0.03 vol 0.35
t s1 synth 0.12 sine 784 fade 0 0.12 0.03
t s2 synth 0.12 sine 988 fade 0 0.12 0.03
t s3 synth 0.35 sine 1319 fade 0 0.35 0.3
sox "$tmp/s1.wav" "$tmp/s2.wav" "$tmp/s3.wav" "${fmt[@]}" "$out/Solved.wav" vol 0.5
mk Wrong synth 0.3 square 110 vol 0.7 lowpass 900 fade 0 0.3 0.1 vol 0.35
mk Open synth 0.6 sawtooth 90:60 tremolo 12 60 vol 0.7 lowpass 700 fade 0.05 0.6 0.2 vol 0.35
mk Set synth 0.12 triangle 500:350 fade 0 0.12 0.08 vol 0.5
mk Knob synth 0.25 square 60 tremolo 40 100 vol 0.7 lowpass 1800 fade 0 0.25 0.05 vol 0.35
mk Stone synth 0.15 brownnoise vol 0.6 lowpass 250 fade 0 0.15 0.12 vol 0.8

# The quiet loop: a soft minor drone with a slow swell, 8 seconds, seamless at the joint.
t b1 synth 8 sine 110 vol 0.12
t b2 synth 8 sine 164.8 tremolo 0.25 60 vol 0.08
t b3 synth 8 sine 261.6 tremolo 0.125 80 vol 0.05
mix BGM "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav"

echo "make_sounds: $(ls "$out" | wc -l) sounds in $out"
