#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The difficulty dialog in a real window: the hero waves, "Подробнее..." opens
# the help, "Нет" in the exit question returns to the dialog, and Enter then
# starts the game.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
EXIT="Выход из программы"
HELP="Крушилон — справка"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The hero's two frames, cut from a screenshot of the dialog at X, Y.
hero_shot() {
    rw_screenshot "$1"
    convert "$RW_OUT/$1.png" -crop "133x133+$((X + 276))+$((Y + 16))" +repage "$RW_OUT/$1-hero.png"
}

rw_start_x 1024 768
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"
dialog_size() {
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    [ "$WIDTH" -eq 669 ] && [ "$HEIGHT" -eq 532 ]
}
rw_until dialog_size || fail "dialog ${WIDTH}x${HEIGHT}"

# The hero waves: a later frame differs from the first, and a later one again
# from that (a dialog merely finishing its first paint changes only once).
hero_shot settings-wave1
differs() { [ "$(compare -metric AE "$RW_OUT/$1-hero.png" "$RW_OUT/$2-hero.png" null: 2>&1 || true)" != 0 ]; }
waved() { hero_shot "$2" && differs "$1" "$2"; }
rw_until waved settings-wave1 settings-wave2 || fail "the hero does not wave"
rw_until waved settings-wave2 settings-wave3 || fail "the hero waved once and stopped"

# "Подробнее..." opens the help viewer; the dialog stays.
xdotool mousemove $((X + 600)) $((Y + 214)) click 1
help=$(rw_wait_window "$HELP") || fail "\"Подробнее...\" did not open the help"
xdotool windowunmap "$help" 2>/dev/null || true

# Esc asks; "Нет" (Esc there) returns to the dialog, which is still up.
rw_activate "$dialog"
rw_key Escape
question=$(rw_wait_window "$EXIT") || fail "Esc did not ask whether to exit"
rw_activate "$question"
rw_key Escape
rw_window_gone "$EXIT" || fail "\"Нет\" left the question up"
rw_wait_window "$DIALOG" >/dev/null || fail "the dialog went away after \"Нет\""
rw_game_running || fail "the game ended after \"Нет\""

# Enter starts the game.
rw_activate "$dialog"
rw_key Return
rw_wait_window "$MAIN" >/dev/null || fail "Enter did not start the game"
rw_window_gone "$DIALOG" || fail "the dialog stayed after Enter"
rw_game_running || fail "the game ended by itself"
echo "settings: ok"
