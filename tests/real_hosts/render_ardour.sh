#!/usr/bin/env bash
# Renders BRUX in Ardour 7, headless: ardour7-lua builds a session on the
# dummy backend (tempo map, a MIDI track with the instrument, kick-only
# levels), ardour7-export renders the session range to a float WAV, and the
# kick onsets are written for the cross-host comparison.
#
#   render_ardour.sh lv2|vst3 BUNDLE BARS BPM OUT_DIR
#
# BUNDLE is the freshly built BRUX.lv2 or BRUX.vst3. Ardour sees only that
# bundle (a private LV2_PATH / VST3_PATH) and a private HOME, so neither an
# installed copy in ~/.lv2 or ~/.vst3 nor an old plug-in cache can stand in.
# Writes OUT_DIR/ardour_<format>.wav and OUT_DIR/ardour_<format>.json.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
FORMAT="$1"
BUNDLE="$(cd "$2" && pwd)"
BARS="$3"
BPM="$4"
OUT_DIR="$5"
RATE=48000
LV2_URI="https://korbelmark.se/plugins/brux"
SCANNER=/usr/lib/ardour7/ardour-vst3-scanner

fail() { echo "render_ardour: $*" >&2; exit 1; }

for tool in ardour7-lua ardour7-export python3; do
    command -v "$tool" > /dev/null || fail "$tool not found: install Ardour 7 with scripts/install-deps.sh"
done

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home"
mkdir -p "$HOME" "$WORK/plugins" "$OUT_DIR"
ln -s "$BUNDLE" "$WORK/plugins/$(basename "$BUNDLE")"
NAME="brux_$FORMAT"
WAV="$OUT_DIR/ardour_$FORMAT.wav"
JSON="$OUT_DIR/ardour_$FORMAT.json"
rm -f "$WAV" "$JSON"

# The levels of every track but the kick.
case "$FORMAT" in
    lv2)
        export LV2_PATH="$WORK/plugins"
        unset VST3_PATH || true
        TYPE=LV2
        ID="$LV2_URI"
        ZERO=""
        for t in 1 2 3 4 5; do ZERO="$ZERO|property-$LV2_URI:lvl$t"; done
        ;;
    vst3)
        export VST3_PATH="$WORK/plugins"
        export LV2_PATH="$WORK/no-lv2"
        TYPE=VST3
        # Headless sessions only read the plug-in cache that Ardour's scanner
        # writes (under $HOME/.cache); the class id comes from that scan.
        [ -x "$SCANNER" ] || fail "$SCANNER not found: install Ardour 7 with scripts/install-deps.sh"
        LD_LIBRARY_PATH=/usr/lib/ardour7 "$SCANNER" -f -q "$WORK/plugins/$(basename "$BUNDLE")" \
            > "$WORK/scan.log" 2>&1 || { cat "$WORK/scan.log" >&2; fail "the VST3 scan failed"; }
        CACHE="$(grep -l 'name="BRUX"' "$HOME"/.cache/ardour7/vst/*.v3i 2>/dev/null | head -1 || true)"
        [ -n "$CACHE" ] || { cat "$WORK/scan.log" >&2; fail "the VST3 scan wrote no cache for BRUX"; }
        ID="$(sed -n 's/.*<VST3Info uid="\([0-9A-F]*\)".*/\1/p' "$CACHE" | head -1)"
        [ -n "$ID" ] || fail "no class id in $CACHE"
        ZERO="|HAT NIV|CLICK NIV|PERC NIV|BAS NIV|STAB NIV"
        ;;
    *) fail "format must be lv2 or vst3, not $FORMAT" ;;
esac

# One render: build the session, make its range the session range, export.
render_once() {
    rm -rf "$WORK/$NAME" "$WAV"
    BRUX_SESSION_DIR="$WORK/$NAME" BRUX_SESSION_NAME="$NAME" BRUX_PLUGIN_TYPE="$TYPE" BRUX_PLUGIN_ID="$ID" \
    BRUX_BPM="$BPM" BRUX_BARS="$BARS" BRUX_RATE="$RATE" BRUX_ZERO_CONTROLS="${ZERO#|}" \
        timeout 60 ardour7-lua "$HERE/ardour_session.lua" > "$WORK/session.log" 2>&1 \
        || { cat "$WORK/session.log" >&2; fail "ardour7-lua could not build the session"; }
    local session_file="$WORK/$NAME/$NAME.ardour"
    [ -f "$session_file" ] || { cat "$WORK/session.log" >&2; fail "no session file written"; }

    # ardour7-export renders the session range, which Lua cannot set in 7.3;
    # the script left a range marker over the bars, promoted here.
    python3 - "$session_file" <<'PY' || fail "no range marker in the session to render"
import re, sys
path = sys.argv[1]
text = open(path).read()
new, n = re.subn(r'(<Location [^>]*?)name="[^"]*"([^>]*?)flags="IsRangeMarker"',
                 r'\1name="session"\2flags="IsSessionRange"', text, count=1)
if n != 1:
    sys.exit(1)
open(path, "w").write(new)
PY

    local rc=0
    timeout 60 ardour7-export -b float -o "$WAV" "$WORK/$NAME" "$NAME" > "$WORK/export.log" 2>&1 || rc=$?
    [ $rc -eq 0 ] || { grep -v "too late for this event" "$WORK/export.log" | tail -20 >&2; fail "ardour7-export failed (exit $rc)"; }
    [ -s "$WAV" ] || { tail -20 "$WORK/export.log" >&2; fail "ardour7-export wrote no audio"; }
}

# Ardour 7.3 run headless now and then hangs as an export starts (its butler
# waits for a process cycle that never comes, BRUX's threads idle) or aborts
# on a corrupted heap inside its own code, which it also does with only its
# own synth on the track; a failed render is therefore tried once more, after
# showing why the first one failed. A fault that repeats fails the test.
if ! (render_once); then
    echo "render_ardour: the first render failed (see above); trying once more" >&2
    (render_once) || exit 1
fi

# The export starts at the session start, sample 0, which is bar 0.
python3 "$HERE/onsets.py" detect "$WAV" --name "ardour_$FORMAT" --out "$JSON" --bars "$BARS" --bpm "$BPM"
python3 "$HERE/onsets.py" grid "$JSON" --bpm "$BPM" --min-beats "$((BARS * 4))"
