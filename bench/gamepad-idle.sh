#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The idle cost of a game controller: an untimed game, hero standing, set up
# with SDL's virtual controller (through test_gamepad_window, as
# tests/realwindow/gamepad.sh plays it), measured IDLE_SECONDS with the
# controller plugged in, then as long after it has been unplugged; and the
# program itself, in the same untimed game set up by the keyboard, with no
# controller. CPU time is utime+stime of /proc/PID/stat over the wall time.
#   bash bench/gamepad-idle.sh BUILD_DIR   (IDLE_SECONDS=60 by default)
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
IDLE_SECONDS=${IDLE_SECONDS:-60}
OUT=$BUILD/bench-out/gamepad
mkdir -p "$OUT"
TICKS=$(getconf CLK_TCK)
DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
unset LC_ALL
export LANG=C.UTF-8 SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM

until_true() {
    local end=$((SECONDS + 60))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window "$1")" ]; }
focus() {
    local w
    w=$(window "$1")
    xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
}
now_ns() { date +%s%N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# measure PID: prints "ticks percent" over IDLE_SECONDS.
measure() {
    local c0 c1 w0 w1
    c0=$(cpu_ticks "$1")
    w0=$(now_ns)
    sleep "$IDLE_SECONDS"
    c1=$(cpu_ticks "$1")
    w1=$(now_ns)
    awk -v c=$((c1 - c0)) -v t="$TICKS" -v w=$((w1 - w0)) 'BEGIN {printf "%d %.3f\n", c, 100 * c / t / (w / 1e9)}'
}

fd_file=$OUT/display
: >"$fd_file"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$fd_file" >/dev/null 2>&1 &
XVFB=$!
PIDS=()
trap 'kill "${PIDS[@]}" "$XVFB" 2>/dev/null || true' EXIT
until_true grep -q '^[0-9]' "$fd_file"
export DISPLAY=":$(head -n 1 "$fd_file")"

# --- With the virtual controller, then without it.
PAD=$OUT/pad
LOG=$OUT/gamepad.log
rm -f "$PAD"
mkfifo "$PAD"
"$BUILD/test_gamepad_window" -platform xcb <"$PAD" >"$LOG" 2>&1 &
PIDS+=($!)
GAME=$!
exec 3>"$PAD"
pad() { echo "$*" >&3; }
tap() {
    pad press "$1"
    sleep 0.25
    pad release "$1"
    sleep 0.1
}
logged() { grep -qx "$1" "$LOG"; }
pad plug
until_true logged plugged
until_true has_window "$DIALOG"
focus "$DIALOG"
# Down to "Игра на время" of the standard levels, X unticks it, A plays.
for _ in 1 2 3 4 5; do tap dpdown; done
pad focus
until_true logged "focus Игра на время"
tap x
tap a
until_true has_window "$MAIN"
until_true logged arranged
pad quiet
sleep 2
read -r with_ticks with_pct < <(measure "$GAME")
pad unplug
until_true logged unplugged
sleep 1
read -r without_ticks without_pct < <(measure "$GAME")
kill "$GAME"

# --- The program itself, no controller: the dialog's time box clicked off, Enter.
(cd "$BUILD" && exec "$BUILD/krshln") >"$OUT/krshln.log" 2>&1 &
PIDS+=($!)
PROG=$!
until_true has_window "$DIALOG"
sleep 0.5
focus "$DIALOG"
xdotool mousemove --window "$(window "$DIALOG")" 40 208 click 1
sleep 0.3
xdotool key --clearmodifiers Return
until_true has_window "$MAIN"
sleep 2
read -r prog_ticks prog_pct < <(measure "$PROG")
threads=$(ls "/proc/$PROG/task" | wc -l)
kill "$PROG"

within() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g ? "met" : "**missed**")}'; }
echo "## A game controller at rest"
echo
echo "An untimed game, hero standing, ${IDLE_SECONDS} s each, set up with SDL's virtual controller"
echo "(\`bench/gamepad-idle.sh\`): the test program \`test_gamepad_window\` with the controller plugged in,"
echo "the same game once it is unplugged, and the program itself with no controller."
echo
echo "| Idle CPU, untimed game, hero standing | Measured | Share of one core | Goal | Verdict |"
echo "|---|---|---|---|---|"
echo "| a controller plugged in and at rest (looked at every 100 ms) | $with_ticks ticks of 1/$TICKS s | ${with_pct} % | ≤ 0.1 % | $(within "$with_pct" 0.1) |"
echo "| the same game after it was unplugged (nothing looks) | $without_ticks ticks of 1/$TICKS s | ${without_pct} % | as with none | $( [ "$without_ticks" -le "$prog_ticks" ] && echo met || echo '**missed**') |"
echo "| the program, no controller ($threads threads at the end) | $prog_ticks ticks of 1/$TICKS s | ${prog_pct} % | ≤ 0.2 % | $(within "$prog_pct" 0.2) |"
