#!/usr/bin/env bash
# What the open editor costs the host's message thread while BRUX plays:
# jalv.gtk3 runs the LV2 bundle on a private dummy JACK server (so the
# instrument composes and the panel's 33 ms poll has a moving bar to show)
# with the editor open on a private X server. After a settling time, the CPU
# time of jalv's main thread (GTK's loop, which also runs the plug-in's
# editor) is sampled over a window and printed as a percentage of one core.
# Goal: under 10 %.
#
#   bench/editor_cpu.sh BUNDLE URI [SECONDS]
#
# Example: bench/editor_cpu.sh build/BRUX_artefacts/Release/LV2/BRUX.lv2 \
#          "$(grep -o 'https\?://[^>]*brux[^>]*' build/BRUX_artefacts/Release/LV2/BRUX.lv2/manifest.ttl | head -1)"
# Needs Xvfb, jackd, jack_wait and jalv.gtk3 (scripts/install-deps.sh).
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 BUNDLE URI [SECONDS]" >&2; exit 2; }
BUNDLE="$(cd "$1" && pwd)"
URI="$2"
SECONDS_TO_SAMPLE="${3:-20}"

WORK="$(mktemp -d)"
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill -TERM "${PIDS[$i]}" 2> /dev/null || true
        wait "${PIDS[$i]}" 2> /dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$WORK/display" > /dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$WORK/display")"

export HOME="$WORK/home" NO_AT_BRIDGE=1
mkdir -p "$HOME" "$WORK/lv2"
ln -s "$BUNDLE" "$WORK/lv2/$(basename "$BUNDLE")"
export LV2_PATH="$WORK/lv2:/usr/lib/lv2"
export JACK_DEFAULT_SERVER="brux_cpu_$$" JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
jackd -n "$JACK_DEFAULT_SERVER" -r -S -t 4000 -d dummy -r 48000 -p 512 > /dev/null 2>&1 &
PIDS+=($!)
jack_wait -w -t 20 > /dev/null 2>&1
jalv.gtk3 -n "brux_cpu_$$" "$URI" < /dev/null > "$WORK/jalv.log" 2>&1 &
JALV=$!
PIDS+=($JALV)

# The main thread's user + system time in clock ticks (fields 14 and 15 of
# /proc/PID/task/PID/stat; the name in field 2 has no spaces here).
ticks() { awk '{ print $14 + $15 }' "/proc/$JALV/task/$JALV/stat"; }
total_ticks() { awk '{ print $14 + $15 }' "/proc/$JALV/stat"; }

sleep 10 # the editor opens and the song gets going
kill -0 "$JALV" || { cat "$WORK/jalv.log" >&2; exit 1; }
t0=$(ticks)
p0=$(total_ticks)
start=$(date +%s.%N)
sleep "$SECONDS_TO_SAMPLE"
t1=$(ticks)
p1=$(total_ticks)
end=$(date +%s.%N)
hz=$(getconf CLK_TCK)
python3 - "$t0" "$t1" "$p0" "$p1" "$start" "$end" "$hz" << 'PY'
import sys
t0, t1, p0, p1 = (int(v) for v in sys.argv[1:5])
start, end, hz = float(sys.argv[5]), float(sys.argv[6]), int(sys.argv[7])
wall = end - start
print(f"message thread: {100.0 * (t1 - t0) / hz / wall:.1f} % of one core over {wall:.1f} s")
print(f"whole host (audio thread included): {100.0 * (p1 - p0) / hz / wall:.1f} %")
PY
