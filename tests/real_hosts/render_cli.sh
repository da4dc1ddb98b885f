#!/usr/bin/env bash
# The reference for the cross-host comparison: the command-line tool's own
# render of the kick-only song, and the note events it composes.
#
#   render_cli.sh BRUX BARS BPM OUT_DIR
#
# Writes OUT_DIR/events.json (the kick events) and OUT_DIR/cli.json (onsets).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
BRUX="$1"
BARS="$2"
BPM="$3"
OUT_DIR="$4"
mkdir -p "$OUT_DIR"
rm -f "$OUT_DIR/events.json" "$OUT_DIR/cli.json"

KICK_ONLY=()
for t in 1 2 3 4 5; do KICK_ONLY+=(--param "lvl$t=0"); done

"$BRUX" events --bars "$BARS" --rate 48000 --bpm "$BPM" --block 512 "${KICK_ONLY[@]}" > "$OUT_DIR/events.jsonl"
python3 "$HERE/onsets.py" events "$OUT_DIR/events.jsonl" --name events --out "$OUT_DIR/events.json" \
    --bars "$BARS" --bpm "$BPM"

"$BRUX" render --bars "$BARS" --bpm "$BPM" --rate 48000 --block 512 "${KICK_ONLY[@]}" --out "$OUT_DIR/cli.wav"
python3 "$HERE/onsets.py" detect "$OUT_DIR/cli.wav" --name cli --out "$OUT_DIR/cli.json" --bars "$BARS" --bpm "$BPM"
python3 "$HERE/onsets.py" grid "$OUT_DIR/cli.json" --bpm "$BPM" --min-beats "$((BARS * 4))"
