#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window's confirmations in a real window: F2 asks about a new game
# over the main window, Esc answers "Нет" and the game goes on; F2 and Enter
# bring up the difficulty dialog of the next game; the About box opens the
# sketch of the hero from its link; "Продолжить" ends the pause the menu
# began; the "Игра" menu leads to "Выход", whose "Да" ends the program.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
NEWGAME="Новая игра"
EXIT="Выход из программы"
ABOUT="О программе"
ART=$(dirname "$0")/../../resources/art

fail() {
    echo "FAIL: $*" >&2
    rw_screenshot commands-failure || true
    exit 1
}

# How many pixels of the pause panel's navy caption "Пауза в игре" a screenshot
# shows (X, Y and bar: the main window's place and its menu bar's height).
navy() {
    convert "$RW_OUT/$1.png" -crop "240x50+$((X + 1 + 208 + 60))+$((Y + bar + 1 + 148 + 40))" +repage \
        -fill white +opaque "rgb(0,0,128)" -fill black -opaque "rgb(0,0,128)" \
        -format "%[fx:int(w*h*(1-mean)+0.5)]" info:
}

# Confirms the difficulty dialog and waits for the field.
play() {
    local dialog
    dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog ($1)"
    rw_activate "$dialog"
    rw_key Return
    rw_wait_window "$MAIN" >/dev/null || fail "no main window ($1)"
    rw_window_gone "$DIALOG" || fail "the dialog stayed ($1)"
    main=$(rw_wait_window "$MAIN")
    rw_activate "$main"
}

rw_start_x 1024 768
rw_start_game
play "first game"

# F2: the question stands over the main window; Esc means "Нет".
rw_key F2
question=$(rw_wait_window "$NEWGAME") || fail "F2 did not ask about a new game"
rw_screenshot commands-newgame
xdotool search --onlyvisible --name "^${MAIN}\$" >/dev/null || fail "the main window went away behind the question"
rw_activate "$question"
rw_key Escape
rw_window_gone "$NEWGAME" || fail "Esc left the new-game question up"
# Given a moment, no new game's dialog comes up.
sleep 0.3
xdotool search --onlyvisible --name "^${DIALOG}\$" >/dev/null 2>&1 && fail "Esc started a new game"
rw_game_running || fail "the game ended on Esc"

# F2 again, and Enter: the next game's difficulty dialog.
rw_activate "$main"
rw_key F2
question=$(rw_wait_window "$NEWGAME") || fail "the second F2 did not ask"
rw_activate "$question"
rw_key Return
play "second game"

# "О программе" from the "Справка" menu; its link opens the sketch over the
# box, Esc closes the sketch and Enter ("Играть !") the box.
rw_key F10
rw_key Right Right Up Return
about=$(rw_wait_window "$ABOUT") || fail "the menu did not open the About box"
eval "$(xdotool getwindowgeometry --shell "$about")"
xdotool mousemove $((X + 504 + 12)) $((Y + 176 + 8)) click 1
sketch=$(rw_wait_window "Брумзик - вид спереди и сбоку") || fail "the link did not open the sketch"
sketch_size() {
    eval "$(xdotool getwindowgeometry --shell "$sketch")"
    [ "$WIDTH" -eq 372 ] && [ "$HEIGHT" -eq 281 ]
}
rw_until sketch_size || fail "the sketch window is ${WIDTH}x${HEIGHT}"
# The sketch shows whole and on top, apart from its close button's corner.
convert "$ART/fmPictura/Image1.png" -crop "330x240+0+40" +repage "$RW_OUT/sketch-art.png"
sketch_shown() {
    rw_screenshot commands-sketch
    convert "$RW_OUT/commands-sketch.png" -crop "330x240+${X}+$((Y + 40))" +repage "$RW_OUT/sketch-shown.png"
    # The screen is 24-bit like the picture, so only a unit of rounding may differ.
    differ=$(compare -metric AE -fuzz 1% "$RW_OUT/sketch-shown.png" "$RW_OUT/sketch-art.png" null: 2>&1 || true)
    [ "$differ" = "0" ]
}
rw_until sketch_shown || fail "the sketch on screen differs from its picture in $differ pixels"
rw_activate "$sketch"
rw_key Escape
rw_window_gone "Брумзик - вид спереди и сбоку" || fail "Esc left the sketch up"
xdotool search --onlyvisible --name "^${ABOUT}\$" >/dev/null || fail "the About box closed with the sketch"
rw_activate "$about"
rw_key Return
rw_window_gone "$ABOUT" || fail "Enter left the About box up"
rw_game_running || fail "the game ended with the About box"

# The menu paused the game; "Продолжить", clicked with the mouse, resumes it.
eval "$(xdotool getwindowgeometry --shell "$main")"
bar=$((HEIGHT - 526))
paused() {
    rw_screenshot commands-paused
    [ "$(navy commands-paused)" -gt 50 ]
}
rw_until paused || fail "no pause panel after the menu"
xdotool mousemove $((X + 1 + 208 + 112 + 60)) $((Y + bar + 1 + 148 + 138 + 16)) click 1
resumed() {
    rw_screenshot commands-resumed
    [ "$(navy commands-resumed)" -eq 0 ]
}
rw_until resumed || fail "the pause panel stayed after \"Продолжить\""

# "Игра" opened with the mouse, then its last item "Выход" from the keyboard.
xdotool mousemove $((X + 22)) $((Y + bar / 2)) click 1
rw_key Up Return
question=$(rw_wait_window "$EXIT") || fail "the menu did not lead to the exit question"
rw_game_running || fail "the game ended before the answer"
rw_activate "$question"
rw_key Return
rw_wait_exit || fail "the program did not end after \"Да\" (status $?)"
RW_GAME_PID=
echo "commands: ok"
