#!/usr/bin/env bash
# A song exported by `brux export-midi` read back by other programs' MIDI
# readers: the note count must equal what the instrument plays over the same
# bars (`brux events`; the STAB track sends four-note chords).
set -euo pipefail
BRUX="$1"
PEERS="$2"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
BARS=16

"$BRUX" export-midi --bars "$BARS" --param seed=4711 --param kanaler=1 --out "$WORK/song.mid"
"$BRUX" events --bars "$BARS" --rate 48000 --bpm 126 --block 512 --param seed=4711 > "$WORK/events"
notes=$(python3 - "$WORK/events" "$BARS" <<'PY'
import json, sys
end = int(sys.argv[2]) * 16 / (126 / 60 * 4 / 48000)
n = 0
for line in open(sys.argv[1]):
    e = json.loads(line)
    # An event within a sample of the end is the next bar's first hit.
    if e["sample"] < end - 1:
        n += 4 if e["lane"] == 5 else 1
print(n)
PY
)
echo "expecting $notes notes"
# 126 BPM = 476190 microseconds per quarter note.
"$PEERS" "$WORK/song.mid" "$notes" 476190 "$BARS"
