#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen narrower than 800 pixels: the refusal comes
# alone, with no main window behind it, and once it is answered the program
# ends with status 1.
. "$(dirname "$0")/common.bash"

MAIN="Крушилон от Wexmoor"

fail() {
    echo "FAIL: $*" >&2
    rw_screenshot narrow-failure || true
    exit 1
}

rw_start_x 640 480
rw_start_game
box=$(rw_wait_window "Крушилон") || fail "no refusal"
rw_screenshot narrow-box
xdotool search --onlyvisible --name "^${MAIN}\$" >/dev/null 2>&1 && fail "the main window shows behind the refusal"
rw_activate "$box"
rw_key Return
status=0
rw_wait_exit || status=$?
RW_GAME_PID=
[ "$status" -eq 1 ] || fail "the program ended with status $status"
echo "narrow: ok"
