#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window moved between two screens of different scale, as on a desktop with a laptop's
# panel beside a larger monitor: one X screen split into two RandR monitors, LEFT of scale 1 and
# RIGHT of scale 2 (QT_SCREEN_SCALE_FACTORS names them; Qt makes a screen of each monitor). A game
# is started on LEFT, the window is moved onto RIGHT and back: each time the hero shows the picture
# drawn for the screen's scale (rw_scalemeasure), and the window keeps its layout, twice as many
# pixels each way on RIGHT, so that nothing of it is cut off.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
MEASURE=$KRSHLN_BUILD/rw_scalemeasure
ART=$(cd "$(dirname "$0")/../../resources/art" && pwd)

fail() {
    echo "FAIL: $*" >&2
    rw_screenshot screenmove-failure || true
    exit 1
}

[ -x "$MEASURE" ] || fail "rw_scalemeasure is not built"
command -v xrandr >/dev/null || fail "xrandr is not installed"

# LEFT is 1024 pixels wide, RIGHT 1664 (the window at 2 and a margin); both 1200 high. Their sizes
# in millimetres are those of 96 pixels an inch.
LEFT_W=1024
RIGHT_W=1664
rw_start_x $((LEFT_W + RIGHT_W)) 1200
xrandr --setmonitor LEFT "$LEFT_W/271x1200/318+0+0" screen >/dev/null || fail "no RandR monitors"
xrandr --setmonitor RIGHT "$RIGHT_W/440x1200/318+$LEFT_W+0" none >/dev/null || fail "no RandR monitors"
xrandr --listmonitors >"$RW_OUT/monitors.txt"

# The client area of the main window on the screen (a window manager's frame is around it): sets
# X, Y, WIDTH and HEIGHT.
client() {
    eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { print "X=" $NF }
        /Absolute upper-left Y/ { print "Y=" $NF } /Width:/ { print "WIDTH=" $NF } /Height:/ { print "HEIGHT=" $NF }')"
}
# shows RATIO WIDTH HEIGHT WHERE: the window is WIDTH x HEIGHT screen pixels, and the hero in it is
# the picture for RATIO where the layout puts him (the field's corner one pixel in from the
# window's left, 525 above its bottom, in the window's own pixels).
shows() {
    local ratio=$1 shot=$RW_OUT/$wm-$4.png
    client
    import -window root "$shot"
    "$MEASURE" "$shot" "$ratio" $((X + ratio)) $((Y + HEIGHT - 525 * ratio)) "$ART" >"$RW_OUT/measure.txt" &&
        [ "$WIDTH" -eq "$2" ] && [ "$HEIGHT" -eq "$3" ]
}
# on RATIO WIDTH HEIGHT WHERE: waits until the window shows that, or fails saying what it shows.
on() {
    if ! rw_until shows "$@"; then
        cat "$RW_OUT/measure.txt" >&2
        fail "$wm, on $4: the window is $WIDTH x $HEIGHT (for $2 x $3) or the hero is not drawn for $1"
    fi
    sed "s/^/$wm, $4: /" "$RW_OUT/measure.txt"
}

# Moved by the program that asks (xdotool), first with no window manager, then under openbox, which
# keeps to the size hints the window gives it.
for wm in bare openbox; do
    [ "$wm" = openbox ] && { rw_start_openbox || fail "no window manager"; }
    QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2" rw_start_game
    dialog=$(rw_wait_window "$DIALOG") || fail "$wm: no difficulty dialog"
    rw_activate "$dialog"
    rw_key Return
    main=$(rw_wait_window "$MAIN") || fail "$wm: no main window"
    rw_activate "$main"
    client
    [ "$X" -ge 0 ] && [ $((X + WIDTH)) -le "$LEFT_W" ] ||
        fail "$wm: the window does not start on LEFT: $WIDTH x $HEIGHT at $X,$Y"
    width1=$WIDTH
    height1=$HEIGHT
    on 1 "$width1" "$height1" LEFT
    xdotool windowmove "$main" $((LEFT_W + 40)) 20
    on 2 $((2 * width1)) $((2 * height1)) RIGHT
    [ $((X + WIDTH)) -le $((LEFT_W + RIGHT_W)) ] && [ $((Y + HEIGHT)) -le 1200 ] ||
        fail "$wm: on RIGHT the window does not fit the screen: $WIDTH x $HEIGHT at $X,$Y"
    xdotool windowmove "$main" 40 20
    on 1 "$width1" "$height1" "LEFT again"
    kill "$RW_GAME_PID"
    wait "$RW_GAME_PID" 2>/dev/null || true
    RW_GAME_PID=
done
echo "PASS"
