#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a real display with a fixed sound file damaged: the box
# naming the file comes up before any dialog, and once it is answered the
# program ends with status 1. (On the tests' offscreen platform the program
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
rw_activate "$box"
rw_key Return
status=0
rw_wait_exit || status=$?
RW_GAME_PID=
[ "$status" -eq 1 ] || fail "the program ended with status $status"
echo "badstart: ok"
