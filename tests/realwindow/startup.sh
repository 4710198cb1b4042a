#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's start in a real window: the difficulty dialog comes first
# with the main window hidden and no audio library loaded yet, which loads
# once the level begins; Enter shows the centred main window with its
# field drawn; the program can be ended from the dialog's exit question;
# and a screen narrower than 800 pixels ends it after a message, with a
# non-zero status.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
EXIT="Выход из программы"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The colour of one screen pixel, as "r,g,b".
pixel() {
    convert "$RW_OUT/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

rw_start_x 1024 768

# --- First run: dialog, then the field.
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"
# Given a moment to show up, the main window still does not.
sleep 0.5
if xdotool search --onlyvisible --name "^${MAIN}\$" >/dev/null 2>&1; then
    fail "the main window shows while the difficulty dialog is up"
fi
# The start-up reads its sounds itself: SDL and its thirty libraries wait for a level.
sdl_loaded() { grep -q 'libSDL2' "/proc/$RW_GAME_PID/maps"; }
! sdl_loaded || fail "the audio library is loaded while the difficulty dialog is up"
rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "Enter did not bring up the main window"
rw_window_gone "$DIALOG" || fail "the dialog stayed after Enter"
rw_until sdl_loaded || fail "the audio library did not load once the level began"

# Centred horizontally, 13 pixels above the middle (no window manager: the
# outer size is the client area with its menu bar).
placed() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    [ "$WIDTH" -eq 770 ] && [ "$X" -eq $(((1024 - WIDTH) / 2)) ] && [ "$Y" -eq $(((768 - HEIGHT) / 2 - 13)) ]
}
rw_until placed || fail "main window ${WIDTH}x${HEIGHT} at $X,$Y"

# The field: the top-left cell is the empty tile's grey (no column of the
# first game is eight items high), and the hero stands in column 11, row 8.
menu=$((HEIGHT - 526))
field_x=$((X + 1))
field_y=$((Y + menu + 1))
hero_pixels() {
    local dy n=0
    for dy in 40 60 80 100 120; do
        [ "$(pixel startup-main $((field_x + 625 + 46)) $((field_y + 385 + dy)))" = "212,208,200" ] || n=$((n + 1))
    done
    echo "$n"
}
field_drawn() {
    rw_screenshot startup-main
    grey=$(pixel startup-main $((field_x + 5)) $((field_y + 5)))
    hero=$(hero_pixels)
    [ "$grey" = "212,208,200" ] && [ "$hero" -ge 3 ]
}
rw_until field_drawn || true
[ "$grey" = "212,208,200" ] || fail "the field is not drawn"
[ "$hero" -ge 3 ] || fail "no hero at column 11, row 8"
rw_game_running || fail "the game ended by itself"
kill "$RW_GAME_PID"
wait "$RW_GAME_PID" 2>/dev/null || true

# --- Second run: Esc in the dialog asks whether to exit; "Да" ends the program.
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog on the second run"
rw_activate "$dialog"
rw_key Escape
question=$(rw_wait_window "$EXIT") || fail "Esc did not ask whether to exit"
rw_activate "$question"
rw_key Return
rw_wait_exit || fail "the program did not end after \"Да\" (status $?)"
RW_GAME_PID=

# --- A screen narrower than 800 pixels: the message, then the end, without
# the difficulty dialog waiting for a choice.
kill "$RW_XVFB_PID" 2>/dev/null || true
wait "$RW_XVFB_PID" 2>/dev/null || true
rw_start_x 640 480
rw_start_game
box=$(rw_wait_window "Крушилон") || fail "no message on a 640 pixel screen"
if xdotool search --onlyvisible --name "^${DIALOG}\$" >/dev/null 2>&1; then
    fail "the difficulty dialog shows on a 640 pixel screen"
fi
rw_screenshot startup-narrow
rw_activate "$box"
rw_key Return
# A refusal is no success: the status says so to whoever started the game.
status=0
rw_wait_exit || status=$?
! rw_game_running || fail "the program did not end on a 640 pixel screen"
[ "$status" -ne 0 ] || fail "the refused start on a 640 pixel screen ended with status 0"
RW_GAME_PID=
echo "startup: ok"
