#!/usr/bin/env bash
# The main window's confirmations in a real window: F2 asks about a new game
# over the main window, Esc answers "Нет" and the game goes on; F2 and Enter
# bring up the difficulty dialog of the next game; the "Игра" menu opened by
# the keyboard leads to "Выход", whose "Да" ends the program.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
NEWGAME="Новая игра"
EXIT="Выход из программы"

fail() {
    echo "FAIL: $*" >&2
    rw_screenshot commands-failure || true
    exit 1
}

activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

# Confirms the difficulty dialog and waits for the field.
play() {
    local dialog
    dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog ($1)"
    sleep 0.3
    activate "$dialog"
    rw_key Return
    rw_wait_window "$MAIN" >/dev/null || fail "no main window ($1)"
    rw_window_gone "$DIALOG" || fail "the dialog stayed ($1)"
    sleep 0.3
    main=$(rw_wait_window "$MAIN")
    activate "$main"
}

rw_start_x 1024 768
rw_start_game
play "first game"

# F2: the question stands over the main window; Esc means "Нет".
rw_key F2
question=$(rw_wait_window "$NEWGAME") || fail "F2 did not ask about a new game"
rw_screenshot commands-newgame
xdotool search --onlyvisible --name "^${MAIN}\$" >/dev/null || fail "the main window went away behind the question"
activate "$question"
rw_key Escape
rw_window_gone "$NEWGAME" || fail "Esc left the new-game question up"
sleep 0.3
xdotool search --onlyvisible --name "^${DIALOG}\$" >/dev/null 2>&1 && fail "Esc started a new game"
rw_game_running || fail "the game ended on Esc"

# F2 again, and Enter: the next game's difficulty dialog.
activate "$main"
rw_key F2
question=$(rw_wait_window "$NEWGAME") || fail "the second F2 did not ask"
activate "$question"
rw_key Return
play "second game"

# The "Игра" menu from the keyboard, up to its last item "Выход".
rw_key F10
sleep 0.3
rw_key Up Return
question=$(rw_wait_window "$EXIT") || fail "the menu did not lead to the exit question"
rw_game_running || fail "the game ended before the answer"
activate "$question"
rw_key Return
rw_wait_exit || fail "the program did not end after \"Да\" (status $?)"
RW_GAME_PID=
echo "commands: ok"
