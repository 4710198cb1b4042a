#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole "Экспресс-игра" in a real window, played with a game controller
# alone (SDL's virtual one, worked by the test program test_gamepad_window
# through its standard input): in the difficulty dialog the d-pad walks to
# "Экспресс-игра", X picks it and A starts the game; on the field the program lays out, A lifts the item
# before the hero, the d-pad turns him round and A lets it fall three rows; it
# smashes, and A answers the win dialog's "Да". In the difficulty dialog that
# follows B asks to quit, B answers "Нет", B asks again and A answers "Да".
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
WIN="Вы выиграли !"
EXIT="Выход из программы"
GAME_LOG=$RW_OUT/gamepad.log
PAD=$RW_OUT/pad

fail() {
    echo "FAIL: $*" >&2
    cat "$GAME_LOG" >&2 || true
    exit 1
}

logged() { grep -qx "$1" "$GAME_LOG" 2>/dev/null; }
wait_log() { rw_until logged "$1"; }

# pad COMMAND...: one line to the controller.
pad() { echo "$*" >&3; }
# tap BUTTON: pressed for a quarter of a second, as a thumb does (a resting
# controller is looked at ten times a second).
tap() {
    pad press "$1"
    sleep 0.25
    pad release "$1"
    sleep 0.1
}

rw_start_x 1024 768
rm -f "$PAD"
mkfifo "$PAD"
"$KRSHLN_BUILD/test_gamepad_window" -platform xcb <"$PAD" >"$GAME_LOG" 2>&1 &
RW_GAME_PID=$!
exec 3>"$PAD"
pad plug
wait_log plugged || fail "the game did not take the controller"

dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"
rw_activate "$dialog"
# pad_settled AREA NAME COMMAND...: as rw_key_settled, the controller in place of the keys.
pad_settled() {
    local area=$1 name=$2
    shift 2
    rw_settled_after "$area" "$name" "$@"
}
focused() {
    pad focus
    wait_log "focus $1"
}

# From the first control, the mode's button, down to the first level; X
# takes it as Space would, A starts the game as Enter would.
focused "Стандартные уровни сложности" || fail "the dialog's first control has not the focus"
tap dpdown
focused "Экспресс-игра" || fail "down did not walk to the next control"
tap x
tap a
main=$(rw_wait_window "$MAIN") || fail "the game did not start"
wait_log arranged || fail "the field was not laid out"
rw_activate "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The columns the hero plays in, left of the running clock.
AREA="576x512+$((X + 1))+$((Y + HEIGHT - 526 + 1))"
rw_screenshot gamepad-start

pad_settled "$AREA" gamepad-lifted tap a || fail "nothing moved after A (lift)"
pad_settled "$AREA" gamepad-carrying tap dpright || fail "nothing moved after right (turn round)"
tap a # let it fall

winner=$(rw_wait_window "$WIN") || fail "no win dialog"
wait_log won || fail "the program did not see the win"
rw_activate "$winner"
tap a
rw_window_gone "$WIN" || fail "A (\"Да\") left the win dialog up"
dialog=$(rw_wait_window "$DIALOG") || fail "\"Да\" did not bring the difficulty dialog"
rw_activate "$dialog"
tap b
question=$(rw_wait_window "$EXIT") || fail "B brought no exit question"
rw_activate "$question"
tap b
rw_window_gone "$EXIT" || fail "B (\"Нет\") left the exit question up"
rw_activate "$dialog"
tap b
question=$(rw_wait_window "$EXIT") || fail "B brought no exit question the second time"
rw_activate "$question"
pad press a # "Да": the program ends on the press, and hears no more
rw_wait_exit || fail "the program did not end"
grep -q '\[  PASSED  \] 1 test' "$GAME_LOG" || fail "the program saw something else"
echo "gamepad: ok"
