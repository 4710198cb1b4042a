#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole "Экспресс-игра" in a real window, played with the mouse and the
# keyboard: the level chosen in the difficulty dialog, then on a field laid
# out by the test program (test_xpress_window) the hero lifts the item before
# him, turns round and lets it fall three rows; it smashes, and five seconds
# after the win show the win dialog asks for another game. "Да" brings the
# difficulty dialog back, whose exit question ends the program.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
WIN="Вы выиграли !"
EXIT="Выход из программы"
GAME_LOG=$RW_OUT/xpress.log

fail() {
    echo "FAIL: $*" >&2
    cat "$GAME_LOG" >&2 || true
    exit 1
}

wait_log() {
    for _ in $(seq 1 100); do
        grep -qx "$1" "$GAME_LOG" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

rw_start_x 1024 768
"$KRSHLN_BUILD/test_xpress_window" -platform xcb >"$GAME_LOG" 2>&1 &
RW_GAME_PID=$!

dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# "Экспресс-игра", then Enter for "Игра".
xdotool mousemove $((X + 40)) $((Y + 64)) click 1
sleep 0.3
rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "the game did not start"
wait_log arranged || fail "the field was not laid out"
sleep 0.5
rw_activate "$main"
rw_screenshot xpress-start

rw_key space # lift
sleep 0.8
rw_key Right # turn round
sleep 0.8
rw_screenshot xpress-carrying
rw_key space # let it fall
sleep 1.5
rw_screenshot xpress-winshow
# The finished bar keeps its colour while the win show disables the window.
eval "$(xdotool getwindowgeometry --shell "$main")"
read -r r g b < <(convert "$RW_OUT/xpress-winshow.png" -crop "1x1+$((X + 385))+$((Y + HEIGHT - 4))" +repage \
    -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n" info:)
hi=$(printf '%s\n' "$r" "$g" "$b" | sort -n | tail -n 1)
lo=$(printf '%s\n' "$r" "$g" "$b" | sort -n | head -n 1)
[ $((hi - lo)) -ge 60 ] || fail "the bar is grey during the win show ($r,$g,$b)"

winner=$(rw_wait_window "$WIN" 100) || fail "no win dialog"
wait_log won || fail "the program did not see the win"
rw_screenshot xpress-won
sleep 0.3
rw_activate "$winner"
rw_key Return
rw_window_gone "$WIN" || fail "\"Да\" left the win dialog up"
dialog=$(rw_wait_window "$DIALOG") || fail "\"Да\" did not bring the difficulty dialog"

sleep 0.3
rw_activate "$dialog"
rw_key Escape
question=$(rw_wait_window "$EXIT") || fail "no exit question"
sleep 0.3
rw_activate "$question"
rw_key Return
rw_wait_exit || fail "the program did not end"
grep -q '\[  PASSED  \] 1 test' "$GAME_LOG" || fail "the program saw something else"
echo "xpress: ok"
