#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The winning item of an "Экспресс-игра" thrown, then F2 at once, twice over,
# in a real window (test_winnewgame_window lays the fields out and watches).
# The first time the question stays up until the smash has ended under it,
# the second time it is answered at once and the smash ends under the
# difficulty dialog. Each new game must take the keys at once, and no win
# dialog of the game before may turn up.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
QUESTION="Новая игра"
GAME_LOG=$RW_OUT/winnewgame.log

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

# Lift, turn round, let it fall, and F2 before it lands; waits for the question.
throw_and_ask() {
    rw_activate "$main"
    rw_key space
    sleep 0.8
    rw_key Right
    sleep 0.8
    rw_key space F2
    question=$(rw_wait_window "$QUESTION") || fail "no new-game question"
}

# "Да", then "Игра" in the difficulty dialog after `$1` seconds.
yes_then_play() {
    rw_activate "$question"
    rw_key Return
    dialog=$(rw_wait_window "$DIALOG") || fail "\"Да\" did not bring the difficulty dialog"
    sleep "$1"
    rw_activate "$dialog"
    rw_key Return
}

rw_start_x 1024 768
"$KRSHLN_BUILD/test_winnewgame_window" -platform xcb >"$GAME_LOG" 2>&1 &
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
wait_log "level 1" || fail "the field was not laid out"
sleep 0.5

# The smash ends under the question.
throw_and_ask
sleep 2
rw_screenshot winnewgame-question
yes_then_play 0.3
wait_log "level 2" || fail "no second game"
sleep 0.5
throw_and_ask
wait_log "lifted 2" || fail "the second game took no keys"

# Answered at once: the smash ends under the difficulty dialog.
yes_then_play 2
wait_log "level 3" || fail "no third game"
sleep 0.5
rw_activate "$main"
rw_key space
wait_log "lifted 3" || fail "the third game took no keys"
rw_screenshot winnewgame-third
wait_log "done 3" || fail "the program did not finish its watch"
rw_wait_exit || fail "the program did not end"
grep -q "stale win dialog" "$GAME_LOG" && fail "a win dialog of a game before turned up"
grep -q '\[  PASSED  \] 1 test' "$GAME_LOG" || fail "the program saw something else"
echo "winnewgame: ok"
