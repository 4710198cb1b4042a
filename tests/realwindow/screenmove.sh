#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window moved between two screens of different scale, as on a desktop with a laptop's
# panel beside a larger monitor: one X screen split into two RandR monitors, LEFT and RIGHT, one of
# scale 1 and one of 2 (QT_SCREEN_SCALE_FACTORS names them; Qt makes a screen of each monitor).
# Each time the window lands on a screen the hero shows the picture drawn for its scale
# (rw_scalemeasure), and the window keeps its layout: twice as many pixels each way on the screen
# of 2, so that nothing of it is cut off, and within that screen.
#  - LEFT of 1 (the primary one), RIGHT of 2: a game started on LEFT, the window moved onto RIGHT
#    and back; with no window manager, then under openbox, which keeps to the size hints the
#    window gives it.
#  - LEFT of 2, RIGHT of 1 (the primary one): the window changes screen as it is first shown on
#    RIGHT, before the game's other forms are made; moved half onto LEFT, its centre just inside
#    it, it grows there and stays, not reaching back over RIGHT and flipping between the two; then
#    back onto RIGHT.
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

# The screen of 1 is 1024 pixels wide, that of 2 1664 (the window at 2 and a margin); both 1200
# high.
rw_start_x $((1024 + 1664)) 1200

# monitors LEFT_SCALE: splits the X screen, the screen of 2 on the left when LEFT_SCALE is 2. Sets
# BORDER, where RIGHT begins. The sizes in millimetres are those of 96 pixels an inch.
monitors() {
    local left=1024 right=1664 mm=(271 440) primary=LEFT
    [ "$1" = 2 ] && left=1664 right=1024 mm=(440 271) primary=RIGHT
    xrandr --delmonitor LEFT >/dev/null 2>&1 || true
    xrandr --delmonitor RIGHT >/dev/null 2>&1 || true
    local name=LEFT
    [ "$primary" = LEFT ] && name="*LEFT"
    xrandr --setmonitor "$name" "$left/${mm[0]}x1200/318+0+0" none >/dev/null || fail "no RandR monitors"
    name=RIGHT
    [ "$primary" = RIGHT ] && name="*RIGHT"
    xrandr --setmonitor "$name" "$right/${mm[1]}x1200/318+$left+0" screen >/dev/null || fail "no RandR monitors"
    xrandr --listmonitors >"$RW_OUT/monitors-$1.txt"
    grep -Eq "[ *]LEFT $left/" "$RW_OUT/monitors-$1.txt" && grep -Eq "[ *]RIGHT $right/" "$RW_OUT/monitors-$1.txt" ||
        fail "the monitors are not as set: $(cat "$RW_OUT/monitors-$1.txt")"
    BORDER=$left
}

# The client area of the main window on the screen (a window manager's frame is around it): sets
# X, Y, WIDTH and HEIGHT.
client() {
    eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { print "X=" $NF }
        /Absolute upper-left Y/ { print "Y=" $NF } /Width:/ { print "WIDTH=" $NF } /Height:/ { print "HEIGHT=" $NF }')"
}
# shows RATIO WHERE: the window is the size for RATIO within the screen WHERE (LEFT or RIGHT), and
# the hero in it is the picture for RATIO where the layout puts him (the field's corner one pixel
# in from the window's left, 525 above its bottom, in the window's own pixels).
shows() {
    local ratio=$1 shot=$RW_OUT/${pass// /-}-${2// /-}.png
    client
    import -window root "$shot"
    "$MEASURE" "$shot" "$ratio" $((X + ratio)) $((Y + HEIGHT - 525 * ratio)) "$ART" >"$RW_OUT/measure.txt" &&
        [ "$WIDTH" -eq $((ratio * width1)) ] && [ "$HEIGHT" -eq $((ratio * height1)) ] && within "$2"
}
within() {
    [ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le 1200 ] || return 1
    case $1 in
    LEFT*) [ "$X" -ge 0 ] && [ $((X + WIDTH)) -le "$BORDER" ] ;;
    *) [ "$X" -ge "$BORDER" ] && [ $((X + WIDTH)) -le $((1024 + 1664)) ] ;;
    esac
}
# on RATIO WHERE: waits until the window shows that, or fails saying what it shows.
on() {
    if ! rw_until shows "$@"; then
        cat "$RW_OUT/measure.txt" >&2
        fail "$pass: the window is $WIDTH x $HEIGHT at $X,$Y (for $(($1 * width1)) x $(($1 * height1)) within $2)" \
            "or the hero is not drawn for $1"
    fi
    sed "s/^/$pass, $2: /" "$RW_OUT/measure.txt"
}
# The window's place and size, the same in five looks a quarter of a second apart.
holds() {
    local first now i
    client
    first="$X $Y $WIDTH $HEIGHT"
    for i in 1 2 3 4; do
        sleep 0.25
        client
        now="$X $Y $WIDTH $HEIGHT"
        [ "$now" = "$first" ] || fail "$pass: the window does not hold still: $first, then $now"
    done
}

# start PASS LEFT_SCALE: the monitors, the game on them, and a game started; sets main, and the
# first time width1 and height1 (the window's size at 1, where it came up on the screen of 1).
start() {
    pass=$1
    monitors "$2"
    QT_SCREEN_SCALE_FACTORS="LEFT=$2;RIGHT=$((3 - $2))" rw_start_game
    dialog=$(rw_wait_window "$DIALOG") || fail "$pass: no difficulty dialog"
    rw_activate "$dialog"
    rw_key Return
    main=$(rw_wait_window "$MAIN") || fail "$pass: no main window"
    rw_activate "$main"
    client
    if [ -z "${width1:-}" ]; then
        width1=$WIDTH
        height1=$HEIGHT
    fi
}
stop() {
    kill "$RW_GAME_PID"
    wait "$RW_GAME_PID" 2>/dev/null || true
    RW_GAME_PID=
}

for pass in bare openbox; do
    [ "$pass" = openbox ] && { rw_start_openbox || fail "no window manager"; }
    start "$pass" 1
    on 1 LEFT
    xdotool windowmove "$main" $((BORDER + 40)) 20
    on 2 RIGHT
    xdotool windowmove "$main" 40 20
    on 1 "LEFT again"
    stop
done
kill "$RW_WM_PID"
RW_WM_PID=

start "2 on the left" 2
on 1 RIGHT
# Its centre 115 pixels inside LEFT; grown from its corner, it would be 270 inside RIGHT.
xdotool windowmove "$main" $((BORDER - 500)) 20
on 2 LEFT
holds
xdotool windowmove "$main" $((BORDER + 40)) 20
on 1 "RIGHT again"
stop
echo "PASS"
