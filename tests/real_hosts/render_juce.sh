#!/usr/bin/env bash
# BRUX through the framework's LV2 and VST3 plug-in hosting: the host test
# that renders the kick-only song writes both renders, and their onsets are
# written for the cross-host comparison.
#
#   render_juce.sh BRUX_HOST_TESTS BARS BPM OUT_DIR
#
# Writes OUT_DIR/juce_lv2.json and OUT_DIR/juce_vst3.json.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
TESTS="$1"
BARS="$2"
BPM="$3"
OUT_DIR="$4"
mkdir -p "$OUT_DIR"
rm -f "$OUT_DIR"/juce_lv2.* "$OUT_DIR"/juce_vst3.*

BRUX_ONSET_DIR="$OUT_DIR" "$TESTS" --gtest_filter='*KicksLandWhereTheSampleClockSays*'
for format in lv2 vst3; do
    [ -s "$OUT_DIR/juce_$format.wav" ] || { echo "render_juce: no juce_$format.wav written" >&2; exit 1; }
    python3 "$HERE/onsets.py" detect "$OUT_DIR/juce_$format.wav" --name "juce_$format" \
        --out "$OUT_DIR/juce_$format.json" --bars "$BARS" --bpm "$BPM"
done
