#!/usr/bin/env bash
# The command-line tool as a user runs it: deterministic dumps, a rendered
# file of the right length, clear errors without partial output.
set -uo pipefail
BRUX="$1"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Two processes give byte-identical dumps.
"$BRUX" bars --param seed=77 --param kaos=0.9 --from 120 --count 20 > "$WORK/b1" || fail "bars exited non-zero"
"$BRUX" bars --param seed=77 --param kaos=0.9 --from 120 --count 20 > "$WORK/b2" || fail "bars exited non-zero"
cmp -s "$WORK/b1" "$WORK/b2" || fail "bars output differs between runs"
[ "$(wc -l < "$WORK/b1")" -eq 20 ] || fail "bars printed $(wc -l < "$WORK/b1") lines, expected 20"
head -c 10 "$WORK/b1" | grep -q '{"bar":120' || fail "bars does not start at bar 120"
python3 -c '
import json, sys
keys = ["bar","style","pendingStyle","phase","energy","arcIndex","arcStartBar","arcBars","keyOffset","mutedLane",
        "muteUntilBar","density","densityBudget","stabDrift","swingDrift","active","lanes","macros"]
for line in open(sys.argv[1]):
    obj = json.loads(line)
    assert list(obj.keys()) == keys, list(obj.keys())
    assert len(obj["active"]) == 6 and len(obj["lanes"]) == 6 and len(obj["macros"]) == 6
' "$WORK/b1" || fail "bars lines are not the expected JSON objects"

"$BRUX" events --bars 4 --rate 44100 --bpm 133 --block 256 --param seed=9 > "$WORK/e1" || fail "events exited non-zero"
"$BRUX" events --bars 4 --rate 44100 --bpm 133 --block 256 --param seed=9 > "$WORK/e2" || fail "events exited non-zero"
cmp -s "$WORK/e1" "$WORK/e2" || fail "events output differs between runs"
[ "$(wc -l < "$WORK/e1")" -gt 10 ] || fail "events printed too little"

# Different seeds compose different music.
"$BRUX" bars --param seed=78 --param kaos=0.9 --from 120 --count 20 > "$WORK/b3"
cmp -s "$WORK/b1" "$WORK/b3" && fail "seed 77 and 78 gave the same bars"

# A render of 2 bars at 120 BPM is 4 s; the WAV is 24-bit stereo.
"$BRUX" render --bars 2 --bpm 120 --rate 48000 --block 333 --out "$WORK/out.wav" > "$WORK/summary" \
  || fail "render exited non-zero"
grep -q 'rendered 2 bars, 4.00 s of audio' "$WORK/summary" || fail "unexpected summary: $(cat "$WORK/summary")"
python3 - "$WORK/out.wav" <<'PY' || fail "render wrote a wrong WAV"
import sys, wave
w = wave.open(sys.argv[1])
assert w.getnchannels() == 2 and w.getsampwidth() == 3 and w.getframerate() == 48000, w.getparams()
assert w.getnframes() == 192000, w.getnframes()
PY

# Errors: clear text, non-zero exit, no file left behind.
expect_error() {
  local what="$1"; shift
  "$@" > "$WORK/stdout" 2> "$WORK/stderr" && fail "$what: exited 0"
  [ -s "$WORK/stderr" ] || fail "$what: no error text"
}
expect_error "unknown id" "$BRUX" render --bars 1 --param nosuch=1 --out "$WORK/x.wav"
expect_error "out of range" "$BRUX" render --bars 1 --param seed=0 --out "$WORK/x.wav"
expect_error "malformed number" "$BRUX" bars --param kaos=abc --from 0 --count 1
expect_error "bad count" "$BRUX" bars --from 0 --count 1x
expect_error "block too big" "$BRUX" events --bars 1 --rate 48000 --bpm 120 --block 513
expect_error "unwritable" "$BRUX" render --bars 1 --out /proc/brux-cannot-write/x.wav
expect_error "unknown command" "$BRUX" dance
[ -e "$WORK/x.wav" ] && fail "a failed render left a file"
ls "$WORK" | grep -q '\.part$' && fail "a failed render left a part file"
grep -q "unknown parameter id" <("$BRUX" render --bars 1 --param nosuch=1 --out "$WORK/x.wav" 2>&1) \
  || fail "unknown id error does not say so"

# A saved state carries the set-up: render from it, save it again, same bytes.
"$BRUX" render --bars 1 --param seed=42 --param kaos=0.7 --sound BAS=brux:2:9 --save-state "$WORK/s1" \
  --out "$WORK/a.wav" > /dev/null || fail "render --save-state failed"
"$BRUX" render --bars 1 --state "$WORK/s1" --save-state "$WORK/s2" --out "$WORK/b.wav" > /dev/null \
  || fail "render --state failed"
cmp -s "$WORK/s1" "$WORK/s2" || fail "state changed across save, restore and save"
cmp -s "$WORK/a.wav" "$WORK/b.wav" || fail "the restored state plays different audio"
echo "not a state" > "$WORK/junk"
expect_error "bad state file" "$BRUX" render --bars 1 --state "$WORK/junk" --out "$WORK/x.wav"
expect_error "unknown sound" "$BRUX" render --bars 1 --sound BAS=Nope --out "$WORK/x.wav"
expect_error "unknown track" "$BRUX" render --bars 1 --sound DRUMS=synt --out "$WORK/x.wav"

# MIDI: export, learn it back, and refuse what is not MIDI.
"$BRUX" export-midi --bars 8 --param seed=7 --out "$WORK/song.mid" > /dev/null || fail "export-midi failed"
"$BRUX" learn "$WORK/song.mid" --out-style "$WORK/style.xml" > "$WORK/learned" || fail "learn failed"
grep -q '^KICK ' "$WORK/learned" || fail "learn printed no KICK pattern"
grep -q '<LARD' "$WORK/style.xml" || fail "learn --out-style wrote no style"
# learn speaks English, names the reason for each file it skips and exits 2
# when none can be read.
mkdir "$WORK/folder"; : > "$WORK/empty.mid"
"$BRUX" learn "$WORK/junk" "$WORK/missing.mid" "$WORK/folder" "$WORK/empty.mid" > "$WORK/stdout" 2> "$WORK/stderr"
[ $? -eq 2 ] || fail "learning from nothing readable did not exit 2"
for why in "junk: is not a standard MIDI file" "missing.mid: no such file" "folder: is a folder" "empty.mid: is empty"; do
  grep -q "$why" "$WORK/stderr" || fail "learn does not say \"$why\": $(cat "$WORK/stderr")"
done
grep -q "learned style" "$WORK/learned" || fail "learn does not report in English: $(head -1 "$WORK/learned")"
grep -q "[åäöÅÄÖ]" "$WORK/learned" "$WORK/stderr" && fail "learn printed Swedish text"
grep -Eq '^swing +[0-9.]{1,6}$' "$WORK/learned" || fail "learn prints swing unreadably: $(grep swing "$WORK/learned")"

# The learned style plays on the command line: --style renders it as style 17.
"$BRUX" bars --style "$WORK/style.xml" --from 0 --count 1 | grep -q '"style":16' || fail "bars --style does not play the learned style"
"$BRUX" render --bars 2 --style "$WORK/style.xml" --out "$WORK/learned.wav" > /dev/null || fail "render --style failed"
"$BRUX" render --bars 2 --param stil=1 --out "$WORK/first.wav" > /dev/null || fail "render stil=1 failed"
cmp -s "$WORK/learned.wav" "$WORK/first.wav" && fail "the learned style renders like style 1"
"$BRUX" export-midi --bars 2 --style "$WORK/style.xml" --out "$WORK/learned.mid" > /dev/null || fail "export-midi --style failed"
"$BRUX" bars --param stil=17 --from 0 --count 1 2> "$WORK/stderr" > /dev/null
grep -q "learned style" "$WORK/stderr" || fail "stil=17 without a learned style says nothing"
expect_error "state given as style" "$BRUX" render --bars 1 --style "$WORK/junk" --out "$WORK/x.wav"

# Parameters: a list, choice names, no fractions or hexadecimal for whole numbers.
"$BRUX" params > "$WORK/params" || fail "params failed"
[ "$(grep -cE '^[a-zA-Z0-9]+ ' "$WORK/params")" -eq 108 ] || fail "params does not list 107 parameters and a header"
grep -Eq '^ekoNiv ' "$WORK/params" && grep -Eq '^b3takt ' "$WORK/params" && grep -Eq '^las4 ' "$WORK/params" \
  || fail "params misses ids"
grep -q "1 = LESS IS MORE" "$WORK/params" || fail "params does not name the choices"
"$BRUX" bars --param stil="less is more" --from 0 --count 1 | grep -q '"style":0' || fail "a style by name is not style 1"
"$BRUX" bars --param kit=auto --param rot=A --from 0 --count 1 > /dev/null || fail "choice names are refused"
expect_error "hex seed" "$BRUX" bars --param seed=0x10 --from 0 --count 1
expect_error "fractional style" "$BRUX" bars --param stil=2.5 --from 0 --count 1
expect_error "fractional switch" "$BRUX" bars --param evighet=0.5 --from 0 --count 1
expect_error "unknown choice name" "$BRUX" bars --param stil=polka --from 0 --count 1

# One tempo option everywhere.
"$BRUX" export-midi --bars 1 --bpm 131 --out "$WORK/t.mid" | grep -q "131.0 BPM" || fail "export-midi --bpm ignored"
"$BRUX" events --bars 1 --rate 48000 --block 512 --param tempo=120 | tail -1 > /dev/null || fail "events without --bpm failed"

# Help for every command, and the version.
for cmd in render bars events params samples export-midi learn; do
  "$BRUX" "$cmd" --help > "$WORK/help" || fail "$cmd --help failed"
  grep -q "brux $cmd" "$WORK/help" || fail "$cmd --help does not show its usage"
done
"$BRUX" --version | grep -Eq '^brux [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
# A command's help lists each of its options with its value, range and
# default, and the options it lists are the ones it takes.
"$BRUX" render --help > "$WORK/help"
for option in "--bars N" "--bpm T" "--rate R" "--block B" "--param ID=VALUE" "--style FILE" "--sound T=NAME" \
              "--host T=PATH.vst3" "--fx T=PATH.vst3" "--state FILE" "--save-state FILE" "--out FILE.wav"; do
  grep -q -- "^      $option " "$WORK/help" || fail "render --help does not list $option"
done
grep -q -- "--rate R .*8000\.\.384000, default 48000" "$WORK/help" || fail "render --help does not give --rate's range"
# A switch too long for the option column stands on a line of its own.
grep -q -- "^      --own-sound-for-missing$" "$WORK/help" || fail "render --help does not list --own-sound-for-missing"
"$BRUX" bars --help | grep -q -- "--bpm" && fail "bars --help lists --bpm, which bars refuses"
expect_error "bars with --bpm" "$BRUX" bars --bpm 120 --from 0 --count 1
grep -q 'bars: unknown option "--bpm"' "$WORK/stderr" || fail "bars --bpm: $(cat "$WORK/stderr")"
# Required options are named together, also when one of them is given.
expect_error "bars without --count" "$BRUX" bars --from 0
grep -q "bars: --from F and --count N are required" "$WORK/stderr" || fail "bars --from: $(cat "$WORK/stderr")"

# Nothing left behind: an interrupted render removes its part file, and one
# that does not fit on the volume is refused before it starts.
for sig in INT TERM; do
  "$BRUX" render --bars 400 --out "$WORK/long.wav" > /dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do [ -s "$WORK/long.wav.part" ] && break; sleep 0.1; done
  [ -s "$WORK/long.wav.part" ] || fail "the render never started writing"
  kill -$sig $pid; wait $pid; rc=$?
  [ $rc -ne 0 ] || fail "an interrupted render exited 0"
  ls "$WORK" | grep -q 'long.wav' && fail "SIG$sig left $(ls "$WORK" | grep long.wav)"
done
BRUX_TEST_FREE_BYTES=1000000 "$BRUX" render --bars 8 --out "$WORK/big.wav" > /dev/null 2> "$WORK/stderr" \
  && fail "a render larger than the free space started"
grep -q "are free" "$WORK/stderr" || fail "the space refusal does not say why: $(cat "$WORK/stderr")"
ls "$WORK" | grep -q 'big.wav' && fail "a refused render left a file"
BRUX_TEST_FREE_BYTES=1e15 timeout -s INT 2 "$BRUX" render --bars 3000 --out "$WORK/huge.wav" > /dev/null 2> "$WORK/stderr"
grep -q "GB" "$WORK/stderr" || fail "a render over 1 GB does not say its size"
ls "$WORK" | grep -q 'huge.wav' && fail "the interrupted long render left a file"
expect_error "export without bars" "$BRUX" export-midi --out "$WORK/y.mid"
expect_error "export bad path" "$BRUX" export-midi --bars 1 --out /proc/brux-no/y.mid
[ -e "$WORK/y.mid" ] && fail "a failed export left a file"

"$BRUX" --help > "$WORK/fullhelp" || fail "--help failed"
for cmd in render bars events params samples export-midi learn; do
  grep -q "^  brux $cmd" "$WORK/fullhelp" || fail "--help does not document $cmd"
done
echo "cli ok"
