#!/usr/bin/env bash
# brux render --host / --fx / --state as a user runs them: hosted plug-ins
# change the audio, every wrong argument gives a clear error, exit status 2
# and no output file, and a state whose plug-ins cannot all be restored is
# rendered only when asked to.
set -uo pipefail
BRUX="$1"
FIXTURES="$2"
BRUX_VST3="$3"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

SYNTH="$FIXTURES/FixtureSynth.vst3"
FX="$FIXTURES/FixtureFxStereo.vst3"
# Full energy from the start, so BAS and HAT play in the first bars.
SONG=(--bars 4 --bpm 126 --param seed=321 --param energiAuto=0 --param energi=1)

"$BRUX" render "${SONG[@]}" --out "$WORK/plain.wav" > /dev/null || fail "plain render failed"
"$BRUX" render "${SONG[@]}" --host 4="$SYNTH" --fx 1="$FX" --out "$WORK/hosted.wav" > "$WORK/summary" \
  || fail "render with --host and --fx failed"
grep -q "rendered 4 bars" "$WORK/summary" || fail "unexpected summary: $(cat "$WORK/summary")"
"$BRUX" render "${SONG[@]}" --host BAS="$SYNTH" --fx HAT="$FX" --out "$WORK/again.wav" > /dev/null \
  || fail "render with track names failed"
cmp -s "$WORK/hosted.wav" "$WORK/again.wav" || fail "the same hosted render differs between runs"

# Audibly different: the tracks the plug-ins play differ by far more than
# rounding (RMS of the difference against the plain render's RMS).
python3 - "$WORK/plain.wav" "$WORK/hosted.wav" <<'PY' || fail "--host/--fx did not change the audio audibly"
import sys, wave, struct, math
def samples(path):
    w = wave.open(path)
    raw = w.readframes(w.getnframes())
    return [int.from_bytes(raw[i:i+3], "little", signed=True) for i in range(0, len(raw), 3)]
a, b = samples(sys.argv[1]), samples(sys.argv[2])
assert len(a) == len(b), (len(a), len(b))
rms = lambda xs: math.sqrt(sum(x * x for x in xs) / len(xs))
diff = rms([x - y for x, y in zip(a, b)])
assert rms(a) > 0 and diff > 0.1 * rms(a), (diff, rms(a))
PY

# BRUX hosting BRUX on the kick.
"$BRUX" render --bars 1 --host KICK="$BRUX_VST3" --out "$WORK/nested.wav" > /dev/null \
  || fail "BRUX could not host its own VST3 build"

# A saved state carries the hosted plug-ins: render from it, save it again.
"$BRUX" render "${SONG[@]}" --host 4="$SYNTH" --fx 1="$FX" --save-state "$WORK/s1" --out "$WORK/c.wav" > /dev/null \
  || fail "render --save-state with plug-ins failed"
"$BRUX" render "${SONG[@]}" --state "$WORK/s1" --save-state "$WORK/s2" --out "$WORK/d.wav" > /dev/null \
  || fail "render --state with plug-ins failed"
cmp -s "$WORK/c.wav" "$WORK/d.wav" || fail "the restored hosted plug-ins play different audio"
cmp -s "$WORK/s1" "$WORK/s2" || fail "the state with plug-ins changed across save, restore and save"

# Errors: clear text naming the problem, exit status 2, no file.
expect_error() {
  local what="$1" says="$2"; shift 2
  "$@" > "$WORK/stdout" 2> "$WORK/stderr"
  local rc=$?
  [ "$rc" -eq 2 ] || fail "$what: exit status $rc, expected 2"
  grep -q -- "$says" "$WORK/stderr" || fail "$what: error does not say \"$says\": $(cat "$WORK/stderr")"
  [ -e "$WORK/x.wav" ] && fail "$what: left an output file"
  return 0
}
mkdir -p "$WORK/Empty.vst3" "$WORK/Junk.vst3/Contents/x86_64-linux"
head -c 5000 /dev/urandom > "$WORK/Junk.vst3/Contents/x86_64-linux/Junk.so"
echo x > "$WORK/plugin.so"
expect_error "missing file" "no such file" "$BRUX" render --bars 1 --host 0="$WORK/Nope.vst3" --out "$WORK/x.wav"
expect_error "not a bundle" "not a VST3 plug-in" "$BRUX" render --bars 1 --fx 0="$WORK/plugin.so" --out "$WORK/x.wav"
expect_error "empty bundle" "holds no VST3 plug-in" "$BRUX" render --bars 1 --host 0="$WORK/Empty.vst3" --out "$WORK/x.wav"
expect_error "random module" "holds no VST3 plug-in" "$BRUX" render --bars 1 --host 0="$WORK/Junk.vst3" --out "$WORK/x.wav"
expect_error "null factory" "holds no VST3 plug-in" "$BRUX" render --bars 1 --fx 2="$FIXTURES/NullFactory.vst3" --out "$WORK/x.wav"
expect_error "effect as instrument" "is an effect; give it with --fx" "$BRUX" render --bars 1 --host 0="$FX" --out "$WORK/x.wav"
expect_error "instrument as effect" "is an instrument; give it with --host" "$BRUX" render --bars 1 --fx 0="$SYNTH" --out "$WORK/x.wav"
expect_error "unknown track" "unknown track" "$BRUX" render --bars 1 --host DRUMS="$SYNTH" --out "$WORK/x.wav"
expect_error "no path" "expected TRACK=PATH.vst3" "$BRUX" render --bars 1 --fx 3 --out "$WORK/x.wav"
expect_error "no value" "needs a value" "$BRUX" render --bars 1 --out "$WORK/x.wav" --host

# A track takes one instrument and one effect: a second one is an error, not
# a silent replacement (by index or by name alike).
expect_error "second --host" "track BAS is given twice" \
  "$BRUX" render --bars 1 --host 4="$SYNTH" --host BAS="$BRUX_VST3" --out "$WORK/x.wav"
expect_error "second --fx" "track HAT is given twice" \
  "$BRUX" render --bars 1 --fx 1="$FX" --fx HAT="$FX" --out "$WORK/x.wav"

# A state whose plug-in is gone is not the project: the render is refused,
# naming the track and the plug-in in English, and nothing is written.
cp -r "$SYNTH" "$WORK/Moved.vst3"
mv "$WORK/Moved.vst3/Contents/x86_64-linux/FixtureSynth.so" "$WORK/Moved.vst3/Contents/x86_64-linux/Moved.so"
"$BRUX" render --bars 1 --host 4="$WORK/Moved.vst3" --save-state "$WORK/s3" --out "$WORK/e.wav" > /dev/null \
  || fail "render from a copied bundle failed"
rm -rf "$WORK/Moved.vst3"
MISSING="BAS: FixtureSynth: The plugin is not on this computer: $WORK/Moved.vst3"
expect_error "missing plug-in" "$MISSING" \
  "$BRUX" render --bars 1 --state "$WORK/s3" --save-state "$WORK/s4" --out "$WORK/x.wav"
grep -q "refused, since the render would not be the project; --own-sound-for-missing" "$WORK/stderr" \
  || fail "the refusal does not say why or how to render anyway: $(cat "$WORK/stderr")"
grep -q "finns inte" "$WORK/stderr" && fail "a Swedish reason in the tool's output: $(cat "$WORK/stderr")"
[ -e "$WORK/x.wav.part" ] && fail "a refused render left its part file"
[ -e "$WORK/s4" ] && fail "a refused render wrote --save-state"

# Asked for, it renders the track with its own sound, says so, and keeps the
# missing plug-in's entry byte for byte.
"$BRUX" render --bars 1 --state "$WORK/s3" --own-sound-for-missing --save-state "$WORK/s4" --out "$WORK/f.wav" \
  > /dev/null 2> "$WORK/stderr" || fail "--own-sound-for-missing did not render: $(cat "$WORK/stderr")"
grep -qF "could not be restored: $MISSING (BAS plays its own sound instead)" "$WORK/stderr" \
  || fail "the missing plug-in was not reported: $(cat "$WORK/stderr")"
"$BRUX" render --bars 1 --out "$WORK/own.wav" > /dev/null || fail "plain one-bar render failed"
cmp -s "$WORK/f.wav" "$WORK/own.wav" || fail "the track of the missing plug-in does not play its own sound"
cmp -s "$WORK/s3" "$WORK/s4" || fail "the missing plug-in's entry changed across restore and save"

# A --host for that track is the user's choice in its place: no refusal.
"$BRUX" render --bars 1 --state "$WORK/s3" --host BAS="$SYNTH" --out "$WORK/g.wav" > /dev/null 2> "$WORK/stderr" \
  || fail "--host over a missing plug-in was refused: $(cat "$WORK/stderr")"
grep -q "could not be restored" "$WORK/stderr" && fail "a replaced plug-in was reported: $(cat "$WORK/stderr")"

# Every other restore problem is treated the same: a saved entry damaged in
# any way refuses the render, and with the option the render plays what
# could be restored. Each case damages s1 (BAS synth, HAT effect) in one place.
damage() {
  python3 - "$WORK/s1" "$2" "$1" <<'PY'
import re, struct, sys
src, out, how = sys.argv[1:]
data = open(src, "rb").read()
size = struct.unpack("<i", data[4:8])[0]
xml = data[8:8 + size].decode()
bas, hat = re.findall(r'<SLOT .*?/>', xml)
if how == "state":   new = xml.replace(bas, re.sub(r'state="\d+\.', 'state="9999.', bas))
elif how == "desc":  new = xml.replace(hat, re.sub(r'desc="[^"]*"', 'desc="junk"', hat))
elif how == "link":  new = xml.replace(bas, bas.replace('m0="-1 0 1"', 'm0="x"'))
elif how == "place": new = xml.replace(hat, hat.replace('lane="1"', 'lane="9"'))
elif how == "twice": new = xml.replace(bas, bas + bas)
assert new != xml, how
body = new.encode()
open(out, "wb").write(data[:4] + struct.pack("<i", len(body)) + body + b"\0")
PY
}
"$BRUX" render "${SONG[@]}" --fx 1="$FX" --out "$WORK/fx-only.wav" > /dev/null || fail "render with --fx failed"
"$BRUX" render "${SONG[@]}" --host 4="$SYNTH" --out "$WORK/synth-only.wav" > /dev/null || fail "render with --host failed"
# damage | what stderr says | what the render plays instead | the render that sounds the same
while IFS='|' read -r how says instead same; do
  damage "$how" "$WORK/damaged" || fail "$how: could not damage the state"
  expect_error "damaged $how" "$says" "$BRUX" render "${SONG[@]}" --state "$WORK/damaged" --out "$WORK/x.wav"
  grep -q "refused" "$WORK/stderr" || fail "damaged $how: not refused: $(cat "$WORK/stderr")"
  "$BRUX" render "${SONG[@]}" --state "$WORK/damaged" --own-sound-for-missing --out "$WORK/h.wav" \
    > /dev/null 2> "$WORK/stderr" || fail "damaged $how: --own-sound-for-missing did not render: $(cat "$WORK/stderr")"
  grep -qF -- "$says ($instead)" "$WORK/stderr" || fail "damaged $how: stderr: $(cat "$WORK/stderr")"
  cmp -s "$WORK/h.wav" "$WORK/$same" || fail "damaged $how: the render is not what $same plays"
done <<'CASES'
state|BAS: FixtureSynth: the plugin's saved settings are damaged.|BAS plays its own sound instead|fx-only.wav
desc|HAT (effect): the plugin's description cannot be read.|HAT plays without the effect|synth-only.wav
link|BAS: FixtureSynth: a mapped macro could not be read and was removed.|BAS plays the plug-in as far as it was restored|c.wav
place|A saved plugin has an invalid place and was skipped.|the entry is left out|synth-only.wav
twice|BAS: the place was there twice; the second was skipped.|BAS plays the plug-in as far as it was restored|c.wav
CASES
echo "hosting CLI checks passed"
