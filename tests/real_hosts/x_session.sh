# Shared by the scripts that photograph BRUX's editor on a private X server
# (source it; it defines functions only). Callers set WORK to a scratch
# folder and W, H to the editor's size before using them.

# shellcheck source=../support/stop_process.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/stop_process.sh"

# x_start: a private X server on a free display with room for the whole
# editor; sets XVFB_PID and exports DISPLAY. Returns 1 when it does not start.
x_start() {
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    [ -s "$WORK/display" ] || return 1
    DISPLAY=":$(head -n 1 "$WORK/display")"
    export DISPLAY
}

# x_home_swedish: a private home whose stored language is Swedish.
x_home_swedish() {
    export HOME="$WORK/home" NO_AT_BRIDGE=1
    mkdir -p "$HOME/.config/Grelvotrix"
    cat > "$HOME/.config/Grelvotrix/KORBELMARK.settings" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="sprak" val="sv"/>
</PROPERTIES>
XML
}

# x_geometry WID: the window's place and size on the screen in GX, GY, GW, GH.
x_geometry() {
    local info
    info="$(xwininfo -id "$1")" || return 1
    GX="$(awk '/Absolute upper-left X/ { print $NF }' <<< "$info")"
    GY="$(awk '/Absolute upper-left Y/ { print $NF }' <<< "$info")"
    GW="$(awk '/^ *Width:/ { print $NF }' <<< "$info")"
    GH="$(awk '/^ *Height:/ { print $NF }' <<< "$info")"
}

# x_locate_standalone: the stand-alone program's editor, which sits under
# the framework's title bar with an equal border around. Sets EX, EY (its
# top-left corner on the screen) and WINDOW (the window's size). Returns 1
# while there is no window, 2 when the window cannot hold a W x H editor.
x_locate_standalone() {
    local wid b
    wid="$(xdotool search --onlyvisible --name '^BRUX$' 2> /dev/null | head -n 1)" || return 1
    [ -n "$wid" ] || return 1
    x_geometry "$wid" || return 1
    WINDOW="${GW}x${GH}"
    b=$(((GW - W) / 2))
    if [ $b -lt 0 ] || [ $b -gt 8 ] || [ $((GW - 2 * b)) -ne $W ] || [ $((GH - H - 2 * b)) -lt 0 ] \
        || [ $((GH - H - 2 * b)) -gt 60 ]; then
        return 2
    fi
    EX=$((GX + b))
    EY=$((GY + GH - H - b))
}
