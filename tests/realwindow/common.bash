# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers for the tests that drive the real program in a real X window.
# Each test script is run as: bash TEST.sh PATH_TO_krshln BUILD_DIR
set -euo pipefail

KRSHLN_BIN=$1
KRSHLN_BUILD=$2
# Each test keeps its screenshots and the game's output apart, so a failed
# test's files stay for a look after the others have run.
RW_OUT=$KRSHLN_BUILD/realwindow/$(basename "$0" .sh)
mkdir -p "$RW_OUT"

# How long any wait for what a test expects may take, in seconds: generous, so
# that a machine busy with other builds and tests still gets there.
RW_BOUND=${KRSHLN_RW_BOUND:-60}

# The game's window titles are matched as UTF-8 whatever the caller's locale:
# without one, Qt writes the plain title in Latin-1.
unset LC_ALL
export LANG=C.UTF-8

# rw_until COMMAND...: runs the command every 0.1 s until it succeeds; fails
# when RW_BOUND seconds pass first.
rw_until() {
    local end=$((SECONDS + RW_BOUND))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# Starts a private X server (of 24 bits a pixel unless a depth is given) and
# exports DISPLAY; it is stopped when the test exits.
# The server picks a free display itself and reports it once it accepts clients,
# so tests running side by side never race for a number.
rw_start_x() {
    local width=${1:-1024} height=${2:-768} depth=${3:-24}
    local fd_file=$RW_OUT/display
    : >"$fd_file"
    Xvfb -displayfd 5 -screen 0 "${width}x${height}x${depth}" -nolisten tcp -noreset 5>"$fd_file" >/dev/null 2>&1 &
    RW_XVFB_PID=$!
    unset QT_QPA_PLATFORM
    export SDL_AUDIODRIVER=dummy
    if ! rw_until grep -q '^[0-9]' "$fd_file"; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$fd_file")"
}

# Starts openbox on the test's X server, as a player's desktop would run it,
# with its default configuration (a configuration of the user's is not read),
# and waits until it manages windows. It is stopped when the test exits.
rw_start_openbox() {
    mkdir -p "$RW_OUT/openbox-home"
    HOME=$RW_OUT/openbox-home XDG_CONFIG_HOME=$RW_OUT/openbox-home openbox >"$RW_OUT/openbox.log" 2>&1 &
    RW_WM_PID=$!
    if ! rw_until rw_wm_running; then
        echo "openbox did not start" >&2
        return 1
    fi
}
rw_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

rw_cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -s "$RW_OUT/game.log" ]; then
        echo "the game's output:" >&2
        tail -n 20 "$RW_OUT/game.log" | sed 's/^/  /' >&2
    fi
    [ -n "${RW_GAME_PID:-}" ] && kill "$RW_GAME_PID" 2>/dev/null || true
    [ -n "${RW_WM_PID:-}" ] && kill "$RW_WM_PID" 2>/dev/null || true
    [ -n "${RW_XVFB_PID:-}" ] && kill "$RW_XVFB_PID" 2>/dev/null || true
}
trap rw_cleanup EXIT

# Starts the game in the background.
rw_start_game() {
    "$KRSHLN_BIN" >"$RW_OUT/game.log" 2>&1 &
    RW_GAME_PID=$!
}

# rw_wait_window TITLE [SECONDS]: waits until a visible window with this exact
# title exists; prints its id.
rw_wait_window() {
    local title=$1 RW_BOUND=${2:-$RW_BOUND}
    RW_FOUND=
    if rw_until rw_find_window "$title"; then
        echo "$RW_FOUND"
        return 0
    fi
    echo "no window titled '$title'" >&2
    return 1
}
rw_find_window() {
    RW_FOUND=$(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$RW_FOUND" ]
}

rw_window_gone() { rw_until rw_no_window "$1"; }
rw_no_window() { ! rw_find_window "$1"; }

rw_key() { xdotool key --clearmodifiers "$@"; }

# Gives a window the keyboard and waits until it has it; without a window
# manager only focusing works.
rw_activate() { rw_until rw_focus "$1"; }
rw_focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

rw_screenshot() { import -window root "$RW_OUT/$1.png"; }

# How many pixels differ between two screenshots, in the whole screen or in an
# area given as WxH+X+Y.
rw_changed() {
    local a=$RW_OUT/$1.png b=$RW_OUT/$2.png
    if [ -n "${3:-}" ]; then
        convert "$a" -crop "$3" +repage "$RW_OUT/crop-a.png"
        convert "$b" -crop "$3" +repage "$RW_OUT/crop-b.png"
        a=$RW_OUT/crop-a.png b=$RW_OUT/crop-b.png
    fi
    compare -metric AE "$a" "$b" null: 2>&1 || true
}

# rw_key_settled AREA NAME KEY...: presses the keys, then takes screenshots
# until the area (WxH+X+Y) has changed from before the keys and has then held
# still for half a second; the last screenshot is NAME. An animation that is
# still running shows as a change between screenshots, so what follows sees
# where the move ended, however late the machine gets there.
rw_key_settled() {
    local area=$1 name=$2
    shift 2
    rw_settled_after "$area" "$name" rw_key "$@"
}
# rw_settled_after AREA NAME COMMAND...: the same after any command.
rw_settled_after() {
    local area=$1 name=$2
    shift 2
    rw_screenshot "$name-before"
    "$@"
    local end=$((SECONDS + RW_BOUND)) still=0 moved=false
    rw_screenshot "$name"
    while [ "$SECONDS" -lt "$end" ]; do
        sleep 0.25
        cp "$RW_OUT/$name.png" "$RW_OUT/$name-previous.png"
        rw_screenshot "$name"
        [ "$moved" = true ] || [ "$(rw_changed "$name-before" "$name" "$area")" = 0 ] || moved=true
        if [ "$moved" = true ] && [ "$(rw_changed "$name-previous" "$name" "$area")" = 0 ]; then
            still=$((still + 1))
            [ "$still" -ge 2 ] && return 0
        else
            still=0
        fi
    done
    echo "the screen did not change and settle after $*" >&2
    return 1
}

rw_game_running() { kill -0 "$RW_GAME_PID" 2>/dev/null; }
rw_game_ended() { ! rw_game_running; }

rw_wait_exit() {
    if rw_until rw_game_ended; then
        wait "$RW_GAME_PID"
        return $?
    fi
    echo "the game did not end" >&2
    return 1
}
