#!/usr/bin/env bash
# Checks an exported song with two independent MIDI readers: midicsv and the
# Python package mido.
#
#   check_midi_peers.sh <file.mid> <notes> <microseconds per quarter> <bars>
#
# The export's layout is fixed: format 1, 960 ticks per quarter note, a tempo
# track "BRUX" with the tempo and a 4/4 time signature, then the tracks KICK,
# HAT, CLICK, PERC, BAS and STAB, all ending at the end of the last bar.
# Exits 77 (skipped) when neither reader is installed.
set -uo pipefail
FILE="$1"
NOTES="$2"
TEMPO="$3"
BARS="$4"
fail() { echo "FAIL: $*"; exit 1; }

[ -s "$FILE" ] || fail "no file at $FILE"

PYTHON=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" > /dev/null 2>&1 && "$candidate" -c "import mido" > /dev/null 2>&1; then
    PYTHON="$candidate"
    break
  fi
done
if ! command -v midicsv > /dev/null 2>&1 && [ -z "$PYTHON" ]; then
  echo "SKIP: neither midicsv nor a Python with mido is installed"
  exit 77
fi
END=$((BARS * 4 * 960))
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
NAMES="BRUX KICK HAT CLICK PERC BAS STAB"

if command -v midicsv > /dev/null 2>&1; then
  # midicsv can run on forever over a damaged file: bound its time and output.
  timeout 60 midicsv "$FILE" 2>&1 | head -c 50000000 > "$WORK/csv"
  STATUS=("${PIPESTATUS[@]}")
  [ "${STATUS[0]}" -eq 0 ] || fail "midicsv could not read the file: $(tail -c 300 "$WORK/csv")"
  CSV=$(cat "$WORK/csv")
  grep -qx '0, 0, Header, 1, 7, 960' <<<"$CSV" || fail "midicsv header: $(echo "$CSV" | grep Header)"
  GOT_NAMES=$(echo "$CSV" | awk -F', ' '$3 == "Title_t" { gsub(/"/, "", $4); printf "%s ", $4 }')
  [ "$GOT_NAMES" = "$NAMES " ] || fail "midicsv track names: '$GOT_NAMES'"
  grep -qx "1, 0, Tempo, $TEMPO" <<<"$CSV" || fail "midicsv tempo: $(echo "$CSV" | grep Tempo)"
  grep -qx '1, 0, Time_signature, 4, 2, 24, 8' <<<"$CSV" || fail "midicsv time signature missing"
  ONS=$(echo "$CSV" | awk -F', ' '$3 == "Note_on_c" && $6 > 0' | wc -l)
  OFFS=$(echo "$CSV" | awk -F', ' '$3 == "Note_off_c" || ($3 == "Note_on_c" && $6 == 0)' | wc -l)
  [ "$ONS" -eq "$NOTES" ] || fail "midicsv counted $ONS note-ons, expected $NOTES"
  [ "$OFFS" -eq "$NOTES" ] || fail "midicsv counted $OFFS note-offs, expected $NOTES"
  ENDS=$(echo "$CSV" | awk -F', ' '$3 == "End_track" { print $2 }' | sort -u)
  [ "$ENDS" = "$END" ] || fail "midicsv track ends at '$ENDS', expected $END for every track"
  LATE=$(echo "$CSV" | awk -F', ' -v end="$END" '$1 > 0 && $2 > end' | wc -l)
  [ "$LATE" -eq 0 ] || fail "midicsv found $LATE events after the last bar"
  echo "midicsv: 7 tracks, tempo $TEMPO, $ONS notes, all tracks end at tick $END"
else
  echo "midicsv not installed: skipped that reader"
fi

if [ -n "$PYTHON" ]; then
  timeout 60 "$PYTHON" - "$FILE" "$NOTES" "$TEMPO" "$BARS" "$NAMES" <<'PY' || fail "mido rejected the file"
import sys
import mido

path, notes, tempo, bars, names = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5].split()
f = mido.MidiFile(path)
assert f.type == 1, f.type
assert f.ticks_per_beat == 960, f.ticks_per_beat
assert [t.name for t in f.tracks] == names, [t.name for t in f.tracks]
tempos = [m.tempo for m in f.tracks[0] if m.type == "set_tempo"]
assert tempos == [tempo], tempos
ons = sum(1 for t in f.tracks for m in t if m.type == "note_on" and m.velocity > 0)
assert ons == notes, (ons, notes)
for t in f.tracks:
    assert sum(m.time for m in t) == bars * 4 * 960, (t.name, sum(m.time for m in t))
    assert t[-1].type == "end_of_track", t.name
expected_seconds = bars * 4 * tempo / 1e6
assert abs(f.length - expected_seconds) < 1e-6, (f.length, expected_seconds)
print(f"mido: type 1, {len(f.tracks)} tracks, {ons} notes, {f.length:.3f} s")
PY
else
  echo "no Python with mido: skipped that reader"
fi
echo "PASS"
