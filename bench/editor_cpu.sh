#!/usr/bin/env bash
# What the open editor costs the host's message thread while BRUX plays, in
# the stand-alone program or in jalv.gtk3. Both run on a private dummy JACK
# server (so the instrument composes in real time and the panel's 33 ms poll
# has a moving bar to show) with the editor open on a private X server. The
# stand-alone program reaches JACK through ALSA's jack plug-in (the default
# ALSA device of a private ~/.asoundrc) and starts with SPELA on. After a
# settling time, the CPU time of the host's main thread (the framework's
# message thread in the stand-alone program; GTK's loop, which also runs the
# plug-in's editor, in jalv) is sampled over a window and printed as a share
# of one core. Goal: under 10 %.
#
#   bench/editor_cpu.sh standalone PROGRAM STATE_TOOL [SECONDS]
#   bench/editor_cpu.sh jalv BUNDLE URI [SECONDS]
#
# PROGRAM is build/BRUX_artefacts/Release/Standalone/BRUX, STATE_TOOL
# build/brux_standalone_state, BUNDLE build/BRUX_artefacts/Release/LV2/BRUX.lv2,
# URI https://korbelmark.se/plugins/brux.
# Needs Xvfb, jackd, jack_wait, jack_lsp, jalv.gtk3 and ALSA's jack plug-in
# (libasound2-plugins), all from scripts/install-deps.sh.
set -euo pipefail

MODE="${1:-}"
case "$MODE" in
    standalone | jalv) [ $# -ge 3 ] || { echo "usage: see the head of $0" >&2; exit 2; } ;;
    *) echo "usage: $0 standalone PROGRAM STATE_TOOL [SECONDS] | jalv BUNDLE URI [SECONDS]" >&2; exit 2 ;;
esac
SECONDS_TO_SAMPLE="${4:-20}"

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
mkdir -p "$HOME"
export JACK_DEFAULT_SERVER="brux_cpu_$$" JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
jackd -n "$JACK_DEFAULT_SERVER" -r -S -t 4000 -d dummy -r 48000 -p 512 > /dev/null 2>&1 &
PIDS+=($!)
jack_wait -w -t 20 > /dev/null 2>&1

if [ "$MODE" = standalone ]; then
    cat > "$HOME/.asoundrc" << 'ALSA'
pcm.!default {
    type plug
    slave.pcm { type jack playback_ports { 0 system:playback_1 1 system:playback_2 } }
}
ALSA
    "$3" --playing > /dev/null || exit 1
    "$2" < /dev/null > "$WORK/host.log" 2>&1 &
else
    mkdir -p "$WORK/lv2"
    ln -s "$(cd "$2" && pwd)" "$WORK/lv2/$(basename "$2")"
    export LV2_PATH="$WORK/lv2:/usr/lib/lv2"
    jalv.gtk3 -n "brux_cpu_$$" "$3" < /dev/null > "$WORK/host.log" 2>&1 &
fi
HOST=$!
PIDS+=($HOST)

# The main thread's user + system time in clock ticks (fields 14 and 15 of
# /proc/PID/task/PID/stat; the name in field 2 has no spaces here).
ticks() { awk '{ print $14 + $15 }' "/proc/$HOST/task/$HOST/stat"; }
total_ticks() { awk '{ print $14 + $15 }' "/proc/$HOST/stat"; }

sleep 10 # the editor opens and the song gets going
kill -0 "$HOST" || { cat "$WORK/host.log" >&2; exit 1; }
# Something must be playing into the dummy card, or there is nothing to show.
echo "JACK: $(jack_lsp 2> /dev/null | grep -vc '^system:') client ports"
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
print(f"whole host (audio included): {100.0 * (p1 - p0) / hz / wall:.1f} %")
PY
