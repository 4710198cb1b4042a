#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game on Wayland (weston, Qt's Wayland platform), as the compositor
# shows it: every window carries the desktop entry's app id; the new-game
# question, the About box and the exit question are child surfaces of the main
# window and the sketch one of the About box, each stacked above its parent;
# a short game by keys (Alt+B opens "Игра" as on a Latin layout), then "Выход"
# and "Да". Weston's own scene graph says what stands where and above what, its
# screenshooter what the player sees. Weston runs first on its headless backend
# (the start-up), then in a window of a private X server, whose keyboard the
# test types on (the headless backend has no input devices).
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
NEWGAME="Новая игра"
EXIT="Выход из программы"
ABOUT="О программе"
SKETCH="Брумзик - вид спереди и сбоку"
APP_ID=ru.wexmoor.krshln
ART=$(dirname "$0")/../../resources/art

fail() {
    echo "FAIL: $*" >&2
    [ -n "${WAYLAND_DISPLAY:-}" ] && scene >"$RW_OUT/weston-failure-scene.txt" 2>&1
    exit 1
}

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
cleanup() {
    [ -n "${WESTON_PID:-}" ] && kill "$WESTON_PID" 2>/dev/null
    rw_cleanup
    rm -rf "$runtime"
}
trap cleanup EXIT

# start_weston BACKEND: weston on a socket of its own, with the debug protocol
# that its scene graph and its screenshooter need.
start_weston() {
    WAYLAND_DISPLAY=krshln-$$-$1
    weston --backend="$1-backend.so" --use-pixman --width=1024 --height=768 --socket="$WAYLAND_DISPLAY" \
        --idle-time=0 --debug >"$RW_OUT/weston-$1.log" 2>&1 &
    WESTON_PID=$!
    export WAYLAND_DISPLAY
    rw_until scene_up || fail "weston ($1) did not start"
}
stop() {
    [ -n "${RW_GAME_PID:-}" ] && kill "$RW_GAME_PID" 2>/dev/null
    wait "$RW_GAME_PID" 2>/dev/null || true
    RW_GAME_PID=
    kill "$WESTON_PID" 2>/dev/null
    wait "$WESTON_PID" 2>/dev/null || true
    WESTON_PID=
}
scene() { weston-debug scene-graph 2>/dev/null; }
scene_up() { scene | grep -q '^Output'; }

# The game's windows, top first: "title|app id|x1 y1 x2 y2" of each view's
# opaque part (its client area: Qt draws the title bar around it), or of the
# whole view when weston knows of no opaque part.
windows() {
    scene | awk '
        function flush() { if (open) print t "|" app "|" (opaque != "" ? opaque : pos); open = 0 }
        /^[[:space:]]*View [0-9]+ / { flush() }
        /^Layer / { flush() }
        /role xdg_toplevel/ {
            t = $0; sub(/.*top-level window \047/, "", t); app = t
            sub(/\047 of .*/, "", t); sub(/.*\047 of /, "", app); sub(/, 0x[0-9a-f]*\):$/, "", app)
            open = 1; pos = ""; opaque = ""; next
        }
        open && /position: \(/ { r = $0; gsub(/[^0-9 ]/, " ", r); pos = r }
        open && /opaque: \(/ { r = $0; gsub(/[^0-9 ]/, " ", r); opaque = r }
        END { flush() }'
}
window_up() { windows | grep -q "^$1|"; }
window_gone() { ! window_up "$1"; }
# where TITLE [WIDTH HEIGHT]: sets X, Y, W, H to a window's client area. Given
# the client area's size, the title bar Qt draws around it is taken off (its
# sides and bottom are alike) when weston knows of no opaque part.
where() {
    local r
    r=$(windows | grep "^$1|" | head -n 1 | cut -d'|' -f3)
    set -- $r "${@:2}"
    X=$1 Y=$2 W=$(($3 - $1)) H=$(($4 - $2))
    if [ -n "${6:-}" ] && [ "$W" -gt "$5" ]; then
        local side=$(((W - $5) / 2))
        X=$((X + side)) Y=$((Y + H - $6 - side)) W=$5 H=$6
    fi
}
# The window directly under TITLE in the stacking order.
under() { windows | awk -F'|' -v t="$1" 'found { print $1; exit } $1 == t { found = 1 }'; }

# Each window's app id, and its parent as the game told the compositor
# (Qt sends set_parent before the title of a window that has one).
parent_of() {
    # libwayland writes an object as interface@id, newer ones as interface#id.
    sed 's/xdg_toplevel#/xdg_toplevel@/g' "$RW_OUT/game.log" | awk '
        match($0, /xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)/) {
            s = substr($0, RSTART, RLENGTH); gsub(/[^0-9@]/, " ", s); split(s, n, "@")
            child = n[2] + 0; parent[child] = n[3] + 0; next
        }
        match($0, /xdg_toplevel@[0-9]+\.set_title\(".*"\)/) {
            s = substr($0, RSTART, RLENGTH); id = s; sub(/^xdg_toplevel@/, "", id); sub(/\..*/, "", id)
            t = s; sub(/^[^"]*"/, "", t); sub(/"\)$/, "", t)
            title[id + 0] = t
            if ((id + 0) in parent) { print t "|" title[parent[id + 0]]; delete parent[id + 0] }
        }' | grep "^$1|" | tail -n 1 | cut -d'|' -f2
}

# shot NAME: a screenshot by weston's screenshooter.
shot() {
    rm -f "$runtime"/wayland-screenshot*.png
    (cd "$runtime" && weston-screenshooter >/dev/null 2>&1) || return 1
    mv "$(ls -t "$runtime"/wayland-screenshot*.png | head -n 1)" "$RW_OUT/$1.png"
}
# Share of a region WxH+X+Y in the dialogs' grey, in per cent.
grey() {
    convert "$RW_OUT/$1.png" -crop "$2" +repage -fill white -fuzz 2% -opaque "rgb(212,208,200)" \
        -fill black +opaque white -format "%[fx:int(100*mean)]" info:
}
# The window is on top where it stands: its client area shows its own face.
drawn() {
    where "$1"
    shot weston-drawn || return 1
    [ "$(grey weston-drawn "${W}x${H}+$X+$Y")" -ge "$2" ]
}

check_window() {
    local title=$1 parent=${2:-}
    rw_until window_up "$title" || fail "\"$title\" did not show"
    windows | grep "^$title|" | grep -q "|$APP_ID|" || fail "\"$title\" is not of the app $APP_ID: $(windows)"
    if [ -n "$parent" ]; then
        [ "$(parent_of "$title")" = "$parent" ] || fail "\"$title\" is not a child of \"$parent\""
        [ "$(under "$title")" = "$parent" ] || fail "\"$title\" is not right above \"$parent\": $(windows)"
    fi
}

export QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=client
unset DISPLAY

# --- Headless: the program starts on Wayland and shows its first dialog.
start_weston headless
rw_start_game
check_window "$DIALOG"
rw_until drawn "$DIALOG" 40 || fail "the difficulty dialog is not drawn"
cp "$RW_OUT/weston-drawn.png" "$RW_OUT/weston-headless-dialog.png"
rw_game_running || fail "the game ended on the headless weston"
stop

# --- Weston in a window of an X server, typed on with its keyboard.
rw_start_x 1100 800 # room beside weston's window, for the pointer to come in from
export QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy # rw_start_x set them for X
start_weston x11
output=
find_output() {
    local id
    for id in $(xdotool search --name '' 2>/dev/null); do
        case $(xdotool getwindowname "$id" 2>/dev/null) in
        "Weston Compositor"*)
            output=$id
            return 0
            ;;
        esac
    done
    return 1
}
rw_until find_output || fail "no window of weston's"
export -n DISPLAY # the game talks to weston alone
type_keys() { DISPLAY=$DISPLAY xdotool windowfocus --sync "$output" key --delay 250 "$@"; }
# A click as the mouse makes it: weston follows the pointer from the moment it
# enters its window (at the top-left corner of the X screen); it is left in
# a corner of the desktop, where its cursor hides no window of the game.
click_at() {
    DISPLAY=$DISPLAY xdotool mousemove 1090 790 sleep 0.2 mousemove "$1" "$2" sleep 0.2 click 1 sleep 0.2 mousemove 1015 760
}

rw_start_game
check_window "$DIALOG"
rw_until drawn "$DIALOG" 40 || fail "the difficulty dialog is not drawn"
type_keys Return
check_window "$MAIN"
rw_until window_gone "$DIALOG" || fail "Enter left the difficulty dialog up"
rw_until drawn "$MAIN" 50 || fail "the field is not drawn"

# A few steps of the hero: the field changes.
where "$MAIN"
field="${W}x$((H - 40))+$X+$((Y + 40))"
shot weston-before-walk
type_keys Left Left
moved() {
    shot weston-walk
    [ "$(rw_changed weston-before-walk weston-walk "$field")" -gt 500 ]
}
rw_until moved || fail "the hero did not move"

# The new-game question: a child of the main window, above it, drawn; Esc is "Нет".
type_keys F2
check_window "$NEWGAME" "$MAIN"
rw_until drawn "$NEWGAME" 50 || fail "the question is hidden"
cp "$RW_OUT/weston-drawn.png" "$RW_OUT/weston-question.png"
type_keys Escape
rw_until window_gone "$NEWGAME" || fail "Esc left the question up"

# open_menu KEY: opens a menu of the bar by its key. The keyboard comes back
# to the main window a moment after a dialog has gone, so the key is pressed
# again (at most three times) until a menu shows.
popup_up() { scene | grep -q 'role xdg_popup'; }
open_menu() {
    for _ in 1 2 3; do
        type_keys "$1"
        RW_BOUND=2 rw_until popup_up && return 0
    done
    return 1
}

# close_with TITLE KEY: the key that closes a window, pressed again (at most
# three times) while the keyboard is still on its way back to it from a
# window that has gone.
close_with() {
    for _ in 1 2 3; do
        type_keys "$2"
        RW_BOUND=2 rw_until window_gone "$1" && return 0
    done
    return 1
}

# The About box from the "Справка" menu, and the sketch from its link, each
# above the window it was opened from.
open_menu F10 || fail "F10 did not open a menu"
type_keys Right Right Up Return
check_window "$ABOUT" "$MAIN"
rw_until drawn "$ABOUT" 30 || fail "the About box is hidden"
where "$ABOUT" 618 360
click_at $((X + 504 + 12)) $((Y + 176 + 8))
check_window "$SKETCH" "$ABOUT"
where "$SKETCH" 372 281
convert "$ART/fmPictura/Image1.png" -crop "330x240+0+40" +repage "$RW_OUT/weston-sketch-art.png"
sketch_shown() {
    shot weston-sketch || return 1
    convert "$RW_OUT/weston-sketch.png" -crop "330x240+$X+$((Y + 40))" +repage "$RW_OUT/weston-sketch-shown.png"
    differ=$(compare -metric AE -fuzz 1% "$RW_OUT/weston-sketch-shown.png" "$RW_OUT/weston-sketch-art.png" \
        null: 2>&1 || true)
    [ "$differ" = "0" ]
}
rw_until sketch_shown || fail "the sketch is hidden in $differ pixels"
close_with "$SKETCH" Escape || fail "Esc left the sketch up"
window_up "$ABOUT" || fail "the About box went with the sketch"
close_with "$ABOUT" Return || fail "Enter left the About box up"

# "Выход" from "Игра", opened by Alt+B (weston's keyboard is a Latin one).
open_menu alt+b || fail "Alt+B did not open \"Игра\""
type_keys Up Return
check_window "$EXIT" "$MAIN"
type_keys Return
rw_wait_exit || fail "the program did not end after \"Да\" (status $?)"
RW_GAME_PID=
echo "weston: ok"
