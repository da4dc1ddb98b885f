#!/usr/bin/env bash
# BRUX in the project's offline lilv host, twice: with a time:Position (with
# time:beat) at the start of every 512-sample block, and with one position
# when the transport starts and none after (as hosts that report only changes
# do) over changing, odd block sizes.
#
#   render_lilv.sh LV2_RENDER BUNDLE URI BARS BPM OUT_DIR
#
# Writes OUT_DIR/lilv_every.json and OUT_DIR/lilv_start.json.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
RENDER="$1"
BUNDLE="$(cd "$2" && pwd)"
URI="$3"
BARS="$4"
BPM="$5"
OUT_DIR="$6"
mkdir -p "$OUT_DIR"
rm -f "$OUT_DIR/lilv_every.json" "$OUT_DIR/lilv_start.json"

# Only the freshly built bundle on the LV2 path, and a private home.
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/lv2" "$WORK/home"
ln -s "$BUNDLE" "$WORK/lv2/$(basename "$BUNDLE")"
export LV2_PATH="$WORK/lv2" HOME="$WORK/home"

KICK_ONLY=()
for t in 1 2 3 4 5; do KICK_ONLY+=(--set "lvl$t=0"); done

render() { # name position blocks
    "$RENDER" --uri "$URI" --bars "$BARS" --bpm "$BPM" --rate 48000 --position "$2" --block "$3" \
        "${KICK_ONLY[@]}" --out "$OUT_DIR/$1.wav"
    python3 "$HERE/onsets.py" detect "$OUT_DIR/$1.wav" --name "$1" --out "$OUT_DIR/$1.json" --bars "$BARS" --bpm "$BPM"
    python3 "$HERE/onsets.py" grid "$OUT_DIR/$1.json" --bpm "$BPM" --min-beats "$((BARS * 4))"
}
render lilv_every every 512
render lilv_start start 1000,37,512,4096,333
