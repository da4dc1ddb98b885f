#!/usr/bin/env bash
# BRUX's own editor in a real host on a private X server: the host is
# started, its editor window found, the screen photographed and the picture
# checked pixel by pixel against the panel's fixed layout and colours
# (editor_pixels.py). The screenshot is kept as a file of the test run.
#
#   editor_screenshot.sh standalone PROGRAM OUT_DIR
#   editor_screenshot.sh jalv BUNDLE URI OUT_DIR
#
# standalone: the stand-alone program; its window holds the editor under the
#   framework's own title bar. jalv: jalv.gtk3 with the LV2 bundle on a
#   private dummy JACK server (so the instrument runs and composes), the
#   editor embedded as an X11 window of its own.
# The language stored in the private home is Swedish, so the language button
# must light "SV". Writes OUT_DIR/editor_<host>.png and prints its path.
# Needs Xvfb, xdotool, xwininfo, ImageMagick's import and convert, python3,
# and for jalv jackd, jack_wait and jalv.gtk3 (scripts/install-deps.sh); a
# missing one fails the test.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=x_session.sh
. "$HERE/x_session.sh"
MODE="${1:-}"
case "$MODE" in
    standalone)
        [ $# -eq 3 ] || { echo "usage: $0 standalone PROGRAM OUT_DIR" >&2; exit 2; }
        PROGRAM="$2"; OUT_DIR="$3" ;;
    jalv)
        [ $# -eq 4 ] || { echo "usage: $0 jalv BUNDLE URI OUT_DIR" >&2; exit 2; }
        BUNDLE="$(cd "$2" && pwd)"; URI="$3"; OUT_DIR="$4" ;;
    *) echo "usage: $0 standalone|jalv ..." >&2; exit 2 ;;
esac

W=1260
H=820
SHOT="$OUT_DIR/editor_$MODE.png"

fail() { echo "editor_screenshot ($MODE): $*" >&2; exit 1; }

TOOLS=(Xvfb xdotool xwininfo import convert python3)
[ "$MODE" = jalv ] && TOOLS+=(jackd jack_wait jalv.gtk3)
for tool in "${TOOLS[@]}"; do
    command -v "$tool" > /dev/null || fail "$tool not found: install it with scripts/install-deps.sh"
done

mkdir -p "$OUT_DIR"
rm -f "$SHOT"
WORK="$(mktemp -d)"
XVFB_PID=""
JACKD_PID=""
HOST_PID=""

cleanup() {
    local rc=$?
    stop_process "$HOST_PID"
    stop_process "$JACKD_PID"
    stop_process "$XVFB_PID"
    if [ $rc -ne 0 ]; then
        for log in xvfb.log jackd.log host.log; do
            [ -s "$WORK/$log" ] && { echo "--- $log" >&2; tail -20 "$WORK/$log" >&2; }
        done
    fi
    rm -rf "$WORK"
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# 1. A private X server on a free display; room for the whole editor.
x_start || fail "Xvfb did not start"

# 2. A private home with Swedish stored as the language.
x_home_swedish

# 3. The host.
if [ "$MODE" = standalone ]; then
    "$PROGRAM" < /dev/null > "$WORK/host.log" 2>&1 &
    HOST_PID=$!
    MIN_CELLS=1 # no sound card here: nothing plays, each row shows its first cell
else
    mkdir -p "$WORK/lv2"
    ln -s "$BUNDLE" "$WORK/lv2/$(basename "$BUNDLE")"
    export LV2_PATH="$WORK/lv2:/usr/lib/lv2"
    export JACK_DEFAULT_SERVER="brux_editor_$$_$RANDOM"
    export JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
    jackd -n "$JACK_DEFAULT_SERVER" -r -S -t 4000 -d dummy -r 48000 -p 512 > "$WORK/jackd.log" 2>&1 &
    JACKD_PID=$!
    jack_wait -w -t 20 > /dev/null 2>&1 || fail "the JACK server did not start"
    jalv.gtk3 -n "brux_editor_$$" "$URI" < /dev/null > "$WORK/host.log" 2>&1 &
    HOST_PID=$!
    MIN_CELLS=8 # the instrument runs: every row shows its composed bar
fi

# 4. Where the editor is. The stand-alone window is the editor plus the
#    framework's title bar on top and an equal border around; jalv embeds
#    the plug-in's own 1260 x 820 X11 window.
locate() {
    if [ "$MODE" = standalone ]; then
        x_locate_standalone
    else
        local line
        line="$(xwininfo -root -tree 2> /dev/null | grep -E " ${W}x${H}\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+" | tail -n 1)" \
            || return 1
        [ -n "$line" ] || return 1
        EX="$(sed -E 's/.* \+(-?[0-9]+)\+(-?[0-9]+)$/\1/' <<< "$line")"
        EY="$(sed -E 's/.* \+(-?[0-9]+)\+(-?[0-9]+)$/\2/' <<< "$line")"
    fi
}

EX=""
EY=""
WINDOW=""
found=1
for _ in $(seq 1 120); do
    kill -0 "$HOST_PID" 2> /dev/null || fail "the host exited"
    found=0
    locate || found=$?
    [ $found -ne 1 ] && break
    sleep 0.5
done
if [ $found -ne 0 ]; then
    import -window root "$SHOT" 2> /dev/null && echo "screenshot: $SHOT"
    [ $found -eq 2 ] && fail "the editor window is $WINDOW: not a ${W}x${H} editor under a title bar"
    fail "no ${W}x${H} editor window appeared"
fi
echo "editor at ($EX, $EY)"

# 5. Photograph and check; the panel paints asynchronously and its poll
#    fills in the live parts, so a busy machine gets a few tries.
ok=1
for _ in $(seq 1 15); do
    sleep 1
    import -window root "$WORK/screen.ppm"
    if python3 "$HERE/editor_pixels.py" "$WORK/screen.ppm" "$EX" "$EY" --min-cells "$MIN_CELLS" --language sv \
        > "$WORK/report.txt"; then
        ok=0
        break
    fi
done
convert "$WORK/screen.ppm" "$SHOT"
echo "screenshot: $SHOT"
cat "$WORK/report.txt"
[ $ok -eq 0 ] || fail "the editor does not look like BRUX's panel (report above)"
