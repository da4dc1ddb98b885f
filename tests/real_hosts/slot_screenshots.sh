#!/usr/bin/env bash
# The slot row of BRUX's editor in the stand-alone program on a private X
# server: a click on KICK's sound button must open the sound menu, and a
# click on BAS's VISA the window of the plug-in hosted on BAS. The program
# starts with the fixture instrument FixtureSynth on BAS: STATE_TOOL writes
# the saved session it reads at start. Each screenshot is checked pixel by
# pixel (slot_pixels.py) and kept as a file of the test run:
# OUT_DIR/editor_sound_menu.png and OUT_DIR/editor_plugin_window.png.
#
#   slot_screenshots.sh PROGRAM STATE_TOOL OUT_DIR
#
# Needs Xvfb, xdotool, xwininfo, ImageMagick's import and convert and
# python3 (scripts/install-deps.sh); a missing one fails the test.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=x_session.sh
. "$HERE/x_session.sh"
[ $# -eq 3 ] || { echo "usage: $0 PROGRAM STATE_TOOL OUT_DIR" >&2; exit 2; }
PROGRAM="$1"
STATE_TOOL="$2"
OUT_DIR="$3"

W=1260
H=820
MENU_SHOT="$OUT_DIR/editor_sound_menu.png"
WINDOW_SHOT="$OUT_DIR/editor_plugin_window.png"

fail() { echo "slot_screenshots: $*" >&2; exit 1; }

for tool in Xvfb xdotool xwininfo import convert python3; do
    command -v "$tool" > /dev/null || fail "$tool not found: install it with scripts/install-deps.sh"
done

mkdir -p "$OUT_DIR"
rm -f "$MENU_SHOT" "$WINDOW_SHOT"
WORK="$(mktemp -d)"
XVFB_PID=""
HOST_PID=""

cleanup() {
    local rc=$?
    stop_process "$HOST_PID"
    stop_process "$XVFB_PID"
    if [ $rc -ne 0 ]; then
        for log in xvfb.log state.log host.log report.txt; do
            [ -s "$WORK/$log" ] && { echo "--- $log" >&2; tail -20 "$WORK/$log" >&2; }
        done
    fi
    rm -rf "$WORK"
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# 1. A private X server on a free display.
x_start || fail "Xvfb did not start"

# 2. A private home: Swedish stored as the language, and the session with
#    the fixture instrument on BAS.
x_home_swedish
"$STATE_TOOL" > "$WORK/state.log" 2>&1 || fail "the session could not be prepared"

# 3. The program, and where its editor is: under the framework's title bar,
#    with an equal border around.
"$PROGRAM" < /dev/null > "$WORK/host.log" 2>&1 &
HOST_PID=$!

EX=""
EY=""
for _ in $(seq 1 120); do
    kill -0 "$HOST_PID" 2> /dev/null || fail "the program exited"
    x_locate_standalone && break
    sleep 0.5
done
[ -n "$EX" ] || fail "no ${W}x${H} editor window appeared"
echo "editor at ($EX, $EY)"

# 4. Wait until the panel is painted (its own layout and colours), then
#    keep that picture as the one before any click.
painted=1
for _ in $(seq 1 15); do
    sleep 1
    import -window root "$WORK/before.ppm"
    if python3 "$HERE/editor_pixels.py" "$WORK/before.ppm" "$EX" "$EY" --language sv > "$WORK/report.txt"; then
        painted=0
        break
    fi
done
[ $painted -eq 0 ] || fail "the editor never looked like BRUX's panel"

click_at() { # editor x, editor y
    xdotool mousemove $((EX + $1)) $((EY + $2)) click 1
}

# 5. KICK's sound button: the sound menu opens below it.
ok=1
click_at 844 185
for _ in $(seq 1 10); do
    sleep 1
    import -window root "$WORK/menu.ppm"
    if python3 "$HERE/slot_pixels.py" menu "$WORK/before.ppm" "$WORK/menu.ppm" "$EX" "$EY" > "$WORK/report.txt"; then
        ok=0
        break
    fi
done
convert "$WORK/menu.ppm" "$MENU_SHOT"
echo "screenshot: $MENU_SHOT"
cat "$WORK/report.txt"
[ $ok -eq 0 ] || fail "no sound menu below KICK's sound button (report above)"

# Close the menu as the user would, with a click beside it on the header,
# where nothing reacts, and move the pointer off the editor again.
click_at 300 40
xdotool mousemove 2 2
closed=1
for _ in $(seq 1 10); do
    sleep 0.5
    import -window root "$WORK/closed.ppm"
    if python3 "$HERE/editor_pixels.py" "$WORK/closed.ppm" "$EX" "$EY" --language sv > /dev/null; then
        closed=0
        break
    fi
done
[ $closed -eq 0 ] || fail "the sound menu did not close"

# 6. BAS's VISA: the hosted plug-in's own window.
click_at 1040 369
WID=""
for _ in $(seq 1 20); do
    sleep 0.5
    WID="$(xdotool search --onlyvisible --name '^FixtureSynth$' 2> /dev/null | head -n 1)" || true
    [ -n "$WID" ] && break
done
[ -n "$WID" ] || fail "VISA opened no window titled FixtureSynth"
x_geometry "$WID" || fail "the plug-in window went away"
WX=$GX WY=$GY WW=$GW WH=$GH
echo "plug-in window at ($WX, $WY), ${WW}x${WH}"
ok=1
for _ in $(seq 1 10); do
    sleep 1
    import -window root "$WORK/window.ppm"
    if python3 "$HERE/slot_pixels.py" window "$WORK/window.ppm" "$EX" "$EY" "$WX" "$WY" "$WW" "$WH" \
        > "$WORK/report.txt"; then
        ok=0
        break
    fi
done
convert "$WORK/window.ppm" "$WINDOW_SHOT"
echo "screenshot: $WINDOW_SHOT"
cat "$WORK/report.txt"
[ $ok -eq 0 ] || fail "the hosted plug-in's window does not show (report above)"
