#!/usr/bin/env bash
# Plays the same cases through two builds of the command-line tool and
# compares what they compose and render, byte for byte: `brux bars`,
# `brux events`, the WAV of `brux render` and the file of `brux export-midi`, over a spread of seeds,
# styles, chaos, locks, lanes, sounds, rates and block sizes.
#
#   scripts/compare-music.sh OLD/brux NEW/brux
#
# Prints one line per case and exits non-zero when any output differs. Use it
# around a change that must not change the music (a refactoring, a speed-up).
set -euo pipefail
OLD="$1"
NEW="$2"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Each case: a name and the --param/--sound options it plays with.
CASES=(
  "default|"
  "seed1|--param seed=1"
  "seed42|--param seed=42"
  "seed9999|--param seed=9999"
  "seed777-kaos0|--param seed=777 --param kaos=0"
  "seed777-kaos1|--param seed=777 --param kaos=1"
  "style1|--param stil=1 --param seed=5"
  "style4|--param stil=4 --param seed=300"
  "style7|--param stil=7 --param seed=1234"
  "style10|--param stil=10 --param seed=88"
  "style13|--param stil=13 --param seed=4321"
  "style16|--param stil=16 --param seed=17"
  "learned-empty|--param stil=17"
  "phrase4-arc64|--param fras=0 --param langd=0 --param seed=61"
  "phrase32-arc512|--param fras=3 --param langd=4 --param seed=62"
  "energy-manual|--param energiAuto=0 --param energi=0.95"
  "no-drift|--param stilVandring=0 --param tonVandring=0 --param evighet=0"
  "swing-max|--param svang=1 --param seed=31"
  "locks|--param las0=1 --param las2=1 --param las4=1 --param seed=77"
  "all-locked|--param las0=1 --param las1=1 --param las2=1 --param las3=1 --param las4=1 --param las5=1"
  "key-a|--param rot=9 --param seed=19"
  "lanes-stutter|--param b1mal=6 --param b1spar=6 --param b1steg=5 --param b1slag=3 --param b1djup=1"
  "lanes-ton|--param b2mal=2 --param b2spar=4 --param b2takt=0 --param b2djup=-1"
  "lanes-all|--param b5mal=1 --param b6mal=3 --param b7mal=4 --param b8mal=5 --param b8spar=6 --param b3mal=11 --param b4mal=7"
  "fx-max|--param kross=1 --param skev=1 --param ekoFb=1 --param ekoNiv=1 --param eko1=1 --param pump=1"
  "kit7|--param kit=7 --param seed=400"
  "kit44|--param kit=44 --param seed=401"
  "synth|--sound 0=synt --sound 1=synt --sound 2=synt --sound 3=synt --sound 4=synt --sound 5=synt"
  "acid|--sound 4=brux:3:17 --sound 5=brux:9:250 --sound 3=brux:0:1"
  "midi-gm|--param kanaler=0 --param seed=222"
  "quiet-levels|--param lvl0=0 --param lvl3=1.5 --param volym=1"
)
# Render settings that vary alongside: rate, block size and tempo.
FORMATS=("48000 512 126" "44100 37 133.3" "96000 4096 90" "22050 1 160")

failures=0
compared=0
i=0
for entry in "${CASES[@]}"; do
  name="${entry%%|*}"
  opts="${entry#*|}"
  params=$(echo "$opts" | grep -o -- '--param [^ ]*' | tr '\n' ' ' || true)
  read -r rate block bpm <<<"${FORMATS[$((i % ${#FORMATS[@]}))]}"
  i=$((i + 1))
  bars=8
  [ "$block" = 1 ] && bars=2
  result="same"
  for tool in OLD NEW; do
    bin="${!tool}"
    # shellcheck disable=SC2086
    "$bin" bars $params --from 0 --count 300 >"$WORK/$tool.bars"
    # shellcheck disable=SC2086
    "$bin" events $params --bars 16 --rate "$rate" --bpm "$bpm" --block "$([ "$block" -gt 512 ] && echo 512 || echo "$block")" >"$WORK/$tool.events"
    # shellcheck disable=SC2086
    "$bin" render --bars "$bars" --bpm "$bpm" --rate "$rate" --block "$block" $opts --out "$WORK/$tool.wav" >/dev/null
    # shellcheck disable=SC2086
    "$bin" export-midi --bars 32 $params --out "$WORK/$tool.mid" >/dev/null
  done
  for kind in bars events wav mid; do
    if ! cmp -s "$WORK/OLD.$kind" "$WORK/NEW.$kind"; then
      result="DIFFERS ($kind)"
      failures=$((failures + 1))
    fi
  done
  compared=$((compared + 1))
  printf '%-18s rate %-6s block %-5s bpm %-6s %s\n' "$name" "$rate" "$block" "$bpm" "$result"
done
echo "$compared cases compared (bars, events, a rendered WAV and a MIDI export each); $failures outputs differ"
[ "$failures" -eq 0 ]
