#!/usr/bin/env bash
# The installed-style bundle in a real third-party LV2 host: jalv on a
# private dummy JACK server with the transport rolling. BRUX must play, and
# its kicks must fall on the beat at the host's tempo.
#
# Uses the workplace's host scripts (lv2-host-render.sh, wavstat.py) from
# BRUX_HOST_TOOLS; without them the test is skipped (exit 77).
set -euo pipefail
BUNDLE="$1"
URI="$2"
TOOLS="${BRUX_HOST_TOOLS:-}"
if [ -z "$TOOLS" ] || [ ! -x "$TOOLS/lv2-host-render.sh" ]; then
  echo "host tools not found (BRUX_HOST_TOOLS=$TOOLS); skipping"
  exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
BPM=120
SECONDS_TO_RECORD=8

"$TOOLS/lv2-host-render.sh" "$BUNDLE" "$URI" "$SECONDS_TO_RECORD" "$WORK/out.wav" "$BPM"
python3 "$TOOLS/wavstat.py" "$WORK/out.wav" --onsets | tee "$WORK/stats"

python3 - "$WORK/stats" "$BPM" "$SECONDS_TO_RECORD" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
bpm, seconds = float(sys.argv[2]), float(sys.argv[3])
peaks = [float(p) for p in re.findall(r"peak ([0-9.]+)", text)]
assert peaks and max(peaks) > 0.05, "the recording is silent: %s" % peaks
onsets = []
for line in text.splitlines():
    if "onset(s) at s:" in line:
        onsets += [float(x) for x in line.split("at s:")[1].split()]
beat = 60.0 / bpm
beats = [k * beat for k in range(int(seconds / beat))]
hit = [b for b in beats if any(abs(o - b) < 0.015 for o in onsets)]
print("beats with an onset within 15 ms: %d of %d" % (len(hit), len(beats)))
# The kick plays every beat from the start of the intro; other tracks can
# mask a few onsets, but most beats must show one, from the very first.
assert 0.0 in hit, "no onset at the first beat"
assert len(hit) >= 0.6 * len(beats), "kicks are not on the beat"
PY
