#!/usr/bin/env bash
# The freshly built bundle in jalv, a real third-party LV2 host, on a private
# dummy JACK server with the transport rolling at a known tempo. BRUX must
# play, with a kick on every beat from bar 0, and the kicks' onsets are
# written for the cross-host comparison.
#
#   check_jalv_render.sh LV2_RENDER RECORDER BUNDLE URI BARS BPM OUT_DIR
#
# LV2_RENDER (the project's lilv host) saves a kick-only state for jalv to
# load; RECORDER (the project's JACK client) is the timebase master, rolls the
# transport from frame 0 and records jalv's outputs, reporting the transport
# frame of the recording's first sample, so the onsets count from bar 0
# whenever jalv happened to start. Writes OUT_DIR/jalv.wav and jalv.json.
# Needs jackd, jack_wait, jack_lsp and jalv (scripts/install-deps.sh); a
# missing one fails the test.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
HOSTS="$HERE/../real_hosts"
# shellcheck source=../support/stop_process.sh
. "$HERE/../support/stop_process.sh"
LV2_RENDER="$1"
RECORDER="$2"
BUNDLE="$(cd "$3" && pwd)"
URI="$4"
BARS="$5"
BPM="$6"
OUT_DIR="$7"
RATE=48000
PERIOD=512
CLIENT=brux_jalv

fail() { echo "check_jalv_render: $*" >&2; exit 1; }

for tool in jackd jack_wait jack_lsp jalv python3; do
    command -v "$tool" > /dev/null || fail "$tool not found: install it with scripts/install-deps.sh"
done

mkdir -p "$OUT_DIR"
rm -f "$OUT_DIR/jalv.wav" "$OUT_DIR/jalv.json"
WORK="$(mktemp -d)"
JACKD_PID=""
JALV_PID=""

cleanup() {
    local rc=$?
    if [ -n "$JALV_PID" ]; then
        # jalv's console reads its standard input; a line wakes it to quit.
        kill -TERM "$JALV_PID" 2> /dev/null || true
        echo > "$WORK/jalv.in" || true
        stop_process "$JALV_PID"
    fi
    stop_process "$JACKD_PID"
    if [ $rc -ne 0 ]; then
        for log in jackd.log jalv.log; do
            [ -f "$WORK/$log" ] && { echo "--- $log" >&2; tail -20 "$WORK/$log" >&2; }
        done
    fi
    rm -rf "$WORK"
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Only the freshly built bundle on the LV2 path, and a private home.
mkdir -p "$WORK/lv2" "$WORK/home"
ln -s "$BUNDLE" "$WORK/lv2/$(basename "$BUNDLE")"
export LV2_PATH="$WORK/lv2" HOME="$WORK/home"

# 1. A kick-only state: every level but the kick's at 0.
KICK_ONLY=()
for t in 1 2 3 4 5; do KICK_ONLY+=(--set "lvl$t=0"); done
"$LV2_RENDER" --uri "$URI" --bars 1 --bpm "$BPM" --rate "$RATE" "${KICK_ONLY[@]}" \
    --save-state "$WORK/state" --out "$WORK/state.wav" > /dev/null

# 2. A private JACK server: dummy driver, no realtime scheduling, synchronous
#    (-S: every client runs every cycle, so a late cycle is a delay, never a
#    lost buffer on a busy machine), a generous client timeout.
export JACK_DEFAULT_SERVER="brux_jalv_$$_$RANDOM"
export JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
jackd -n "$JACK_DEFAULT_SERVER" -r -S -t 4000 -d dummy -r "$RATE" -p "$PERIOD" > "$WORK/jackd.log" 2>&1 &
JACKD_PID=$!
jack_wait -w -t 20 > /dev/null 2>&1 || fail "the JACK server did not start"

# 3. jalv with the state, its console fed from a FIFO that stays open.
mkfifo "$WORK/jalv.in"
jalv -x -n "$CLIENT" -l "$WORK/state" 0<> "$WORK/jalv.in" > "$WORK/jalv.log" 2>&1 &
JALV_PID=$!
OUTS=()
for _ in $(seq 1 200); do
    kill -0 "$JALV_PID" 2> /dev/null || fail "jalv exited"
    mapfile -t OUTS < <(jack_lsp -t "$CLIENT" 2> /dev/null | awk '/^[^ \t]/ { port = $0; next } /audio/ { print port }' | grep -E 'out' || true)
    [ ${#OUTS[@]} -ge 2 ] && break
    sleep 0.1
done
[ ${#OUTS[@]} -ge 2 ] || fail "jalv's audio outputs did not appear"

# 4. Roll the transport from frame 0 and record the bars.
SECONDS_NEEDED=$(python3 -c "print($BARS * 4 * 60 / $BPM + 0.1)")
FIRST_FRAME=$("$RECORDER" --bpm "$BPM" --seconds "$SECONDS_NEEDED" --out "$OUT_DIR/jalv.wav" "${OUTS[0]}" "${OUTS[1]}" \
    | sed -n 's/^first_frame=//p')
[ -n "$FIRST_FRAME" ] || fail "the recorder did not report where it started"

# 5. Onsets from bar 0, and a kick on every beat.
python3 "$HOSTS/onsets.py" detect "$OUT_DIR/jalv.wav" --name jalv --out "$OUT_DIR/jalv.json" \
    --first-frame "$FIRST_FRAME" --bars "$BARS" --bpm "$BPM"
python3 "$HOSTS/onsets.py" grid "$OUT_DIR/jalv.json" --bpm "$BPM" --min-beats "$((BARS * 4))"
