#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a real display with a fixed sound file damaged: the box
# naming the file comes up before any dialog, and once it is answered the
# program ends with status 1. The box is in the grey of the game's dialogs,
# its text in the middle. (On the tests' offscreen platform the program
# refuses to start at all, so only a real display shows this.)
. "$(dirname "$0")/common.bash"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A copy of the program beside its own Snd and Hlp, with Explo.wav cut short.
copy=$(mktemp -d)
trap 'rm -rf "$copy"; rw_cleanup' EXIT
cp "$KRSHLN_BIN" "$copy/krshln"
cp -r "$KRSHLN_BUILD/Snd" "$KRSHLN_BUILD/Hlp" "$copy/"
head -c 100 "$KRSHLN_BUILD/Snd/Explo.wav" >"$copy/Snd/Explo.wav"
KRSHLN_BIN=$copy/krshln

rw_start_x 1024 768
rw_start_game
box=$(rw_wait_window "Крушилон") || fail "no message box"
if xdotool search --onlyvisible --name "^Выберите уровень сложности\$" >/dev/null 2>&1; then
    fail "the difficulty dialog came up"
fi
# In the face of the game's dialogs: their grey, the text in the middle.
eval "$(xwininfo -id "$box" | awk '/Absolute upper-left X/ { print "BX=" $NF }
    /Absolute upper-left Y/ { print "BY=" $NF } /Width:/ { print "BW=" $NF } /Height:/ { print "BH=" $NF }')"
box_drawn() {
    rw_screenshot badstart-box
    [ "$(convert "$RW_OUT/badstart-box.png" -format "%[pixel:p{$((BX + 2)),$((BY + 2))}]" info:)" = "srgb(212,208,200)" ]
}
rw_until box_drawn || fail "the box is not in the dialogs' grey"
# The dark ink of the text's line (the upper half of the box).
ink=$(convert "$RW_OUT/badstart-box.png" -crop "${BW}x$((BH / 2))+$BX+$BY" +repage -colorspace gray \
    -threshold 50% -negate -format %@ info:)
ink_w=$(echo "$ink" | sed 's/^\([0-9]*\)x.*/\1/')
ink_x=$(echo "$ink" | sed 's/^[0-9]*x[0-9]*+\([0-9]*\)+.*/\1/')
off=$((ink_x - (BW - ink_x - ink_w)))
[ "${off#-}" -le 3 ] || fail "the text is off the box's middle by $off/2 pixels ($ink in ${BW}x$BH)"
rw_activate "$box"
rw_key Return
status=0
rw_wait_exit || status=$?
RW_GAME_PID=
[ "$status" -eq 1 ] || fail "the program ended with status $status"
echo "badstart: ok"
