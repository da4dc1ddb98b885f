#!/usr/bin/env bash
# Checks the built LV2 bundle with the reference tools a user's host relies on:
#  * lv2_validate: no schema errors beyond the six that the framework's
#    generated Turtle always carries (doap properties on the plug-in,
#    ui:noUserResize as extension data, options:interface as a feature,
#    the undeclared :Program state key);
#  * lv2info: the plug-in is an instrument named BRUX with a MIDI input and
#    two audio outputs.
set -euo pipefail
BUNDLE="$1"
URI="$2"

out=$(lv2_validate "$BUNDLE"/*.ttl 2>&1 || true)
summary=$(grep -E '^Found [0-9]+ errors' <<<"$out" || echo "Found 0 errors")
errors=$(awk '{print $2}' <<<"$summary")
echo "lv2_validate: $summary"

# Every error must be one of the known framework nits.
unexpected=$(grep -A2 '^error' <<<"$out" | paste - - - - 2>/dev/null | grep -vE \
  'doap#Project|lv2core#ExtensionData|lv2core#Feature|Use of undefined property|has no label' || true)
if [ -n "$unexpected" ] || [ "$errors" -gt 6 ]; then
  echo "unexpected lv2_validate errors:"; echo "$out" | head -80
  exit 1
fi

# The system's LV2 specification bundles name the plug-in classes.
info=$(LV2_PATH="$(dirname "$BUNDLE"):/usr/lib/lv2:/usr/lib/x86_64-linux-gnu/lv2" lv2info "$URI")
grep -q 'Name:[[:space:]]*BRUX' <<<"$info" || { echo "lv2info: name is not BRUX"; echo "$info" | head; exit 1; }
grep -q 'Class:[[:space:]]*Instrument Plugin' <<<"$info" || { echo "lv2info: not an instrument"; echo "$info" | head; exit 1; }
# The maintainer is a name and a homepage; an empty e-mail would show as the
# description file's own path.
grep -q 'Author:[[:space:]]*Korbelmark' <<<"$info" || { echo "lv2info: no maintainer name"; exit 1; }
grep -q 'Author Homepage:[[:space:]]*https://' <<<"$info" || { echo "lv2info: no maintainer homepage"; exit 1; }
if grep -q 'Author Email:.*file:' <<<"$info"; then echo "lv2info: maintainer e-mail is a file URI"; exit 1; fi
audio_out=$(grep -c 'http://lv2plug.in/ns/lv2core#AudioPort' <<<"$info" || true)
[ "$audio_out" -eq 2 ] || { echo "lv2info: expected 2 audio ports, saw $audio_out"; exit 1; }
# lv2info does not list what an atom port carries; the input's description must.
grep -q 'AtomPort' <<<"$info" || { echo "lv2info: no atom ports"; exit 1; }
python3 - "$BUNDLE/dsp.ttl" <<'PY' || { echo "dsp.ttl: the atom input does not take MIDI"; exit 1; }
import re, sys
ttl = open(sys.argv[1], encoding="utf-8").read()
ports = re.split(r"\]\s*,\s*\[", ttl)
ok = any("lv2:InputPort" in p and "atom:AtomPort" in p and "midi:MidiEvent" in p for p in ports)
sys.exit(0 if ok else 1)
PY
echo "lv2info: BRUX, instrument, MIDI in, 2 audio outputs"
