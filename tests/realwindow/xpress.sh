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

logged() { grep -qx "$1" "$GAME_LOG" 2>/dev/null; }
wait_log() { rw_until logged "$1"; }

rw_start_x 1024 768
"$KRSHLN_BUILD/test_xpress_window" -platform xcb >"$GAME_LOG" 2>&1 &
RW_GAME_PID=$!

dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# "Экспресс-игра", then Enter for "Игра".
xdotool mousemove $((X + 40)) $((Y + 64)) click 1
rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "the game did not start"
wait_log arranged || fail "the field was not laid out"
rw_activate "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The columns the hero plays in, left of the running clock.
AREA="576x512+$((X + 1))+$((Y + HEIGHT - 526 + 1))"
rw_screenshot xpress-start

rw_key_settled "$AREA" xpress-lifted space || fail "nothing moved after Space (lift)"
rw_key_settled "$AREA" xpress-carrying Right || fail "nothing moved after Right (turn round)"
rw_key space # let it fall
# The finished bar keeps its colour while the win show disables the window.
bar_coloured() {
    rw_screenshot "$1"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    read -r r g b < <(convert "$RW_OUT/$1.png" -crop "1x1+$((X + 385))+$((Y + HEIGHT - 4))" +repage \
        -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n" info:)
    hi=$(printf '%s\n' "$r" "$g" "$b" | sort -n | tail -n 1)
    lo=$(printf '%s\n' "$r" "$g" "$b" | sort -n | head -n 1)
    [ $((hi - lo)) -ge 60 ]
}
rw_until bar_coloured xpress-winshow || fail "the bar is grey during the win show ($r,$g,$b)"

winner=$(rw_wait_window "$WIN") || fail "no win dialog"
wait_log won || fail "the program did not see the win"
# Still disabled under the win dialog, which leaves the bar uncovered.
bar_coloured xpress-won || fail "the bar is grey under the win dialog ($r,$g,$b)"
rw_activate "$winner"
rw_key Return
rw_window_gone "$WIN" || fail "\"Да\" left the win dialog up"
dialog=$(rw_wait_window "$DIALOG") || fail "\"Да\" did not bring the difficulty dialog"
rw_activate "$dialog"
rw_key Escape
question=$(rw_wait_window "$EXIT") || fail "no exit question"
rw_activate "$question"
rw_key Return
rw_wait_exit || fail "the program did not end"
grep -q '\[  PASSED  \] 1 test' "$GAME_LOG" || fail "the program saw something else"
echo "xpress: ok"
