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

# Starts a private X server and exports DISPLAY; it is stopped when the test exits.
rw_start_x() {
    local width=${1:-1024} height=${2:-768}
    local n
    for n in $(seq 90 140); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
    done
    Xvfb ":$n" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    RW_XVFB_PID=$!
    export DISPLAY=":$n"
    unset QT_QPA_PLATFORM
    export SDL_AUDIODRIVER=dummy
    local i
    for i in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

rw_cleanup() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -s "$RW_OUT/game.log" ]; then
        echo "the game's output:" >&2
        tail -n 20 "$RW_OUT/game.log" | sed 's/^/  /' >&2
    fi
    [ -n "${RW_GAME_PID:-}" ] && kill "$RW_GAME_PID" 2>/dev/null || true
    [ -n "${RW_XVFB_PID:-}" ] && kill "$RW_XVFB_PID" 2>/dev/null || true
}
trap rw_cleanup EXIT

# Starts the game in the background.
rw_start_game() {
    "$KRSHLN_BIN" >"$RW_OUT/game.log" 2>&1 &
    RW_GAME_PID=$!
}

# Waits until a visible window with this exact title exists; prints its id.
rw_wait_window() {
    local title=$1 tries=${2:-100} id
    for _ in $(seq 1 "$tries"); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no window titled '$title'" >&2
    return 1
}

rw_window_gone() {
    local title=$1
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

rw_key() { xdotool key --clearmodifiers "$@"; }

# Gives a window the keyboard; without a window manager only focusing works.
rw_activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }

rw_screenshot() { import -window root "$RW_OUT/$1.png"; }

rw_game_running() { kill -0 "$RW_GAME_PID" 2>/dev/null; }

rw_wait_exit() {
    for _ in $(seq 1 100); do
        rw_game_running || { wait "$RW_GAME_PID"; return $?; }
        sleep 0.1
    done
    echo "the game did not end" >&2
    return 1
}
