#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game under a real window manager (openbox), where players meet it: every
# window says what it is (the main window may be minimized but not maximized or
# resized, every other one is a fixed-size dialog of the window it was asked
# from); a menu closed by Esc gives the keys back at once, whether opened by
# Alt+И, by Alt+B with a Latin layout or by F10; a dialog shown again stands
# where it stood; the sketch comes above the About box; a timed game pauses
# when another program takes the keyboard, and on P, and the paused game's
# button draws its focus ring; a short game by keys, then "Выход" and "Да".
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
NEWGAME="Новая игра"
EXIT="Выход из программы"
ABOUT="О программе"
SKETCH="Брумзик - вид спереди и сбоку"
ENTRY=$(dirname "$0")/../../packaging/ru.wexmoor.krshln.desktop
ART=$(dirname "$0")/../../resources/art

fail() {
    echo "FAIL: $*" >&2
    rw_screenshot openbox-failure || true
    exit 1
}

# The client area of a window on the screen (a window manager's frame is
# around it): sets X, Y, W and H.
client() {
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print "X=" $NF }
        /Absolute upper-left Y/ { print "Y=" $NF } /Width:/ { print "W=" $NF } /Height:/ { print "H=" $NF }')"
}
# What the window manager lets the player do with a window; set once it manages it.
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep '_NET_WM_ACTION_CLOSE'; }
hex() { printf '0x%x' "$1"; }

# A window besides the main one: of the dialog type, of fixed size, and it
# belongs to (is transient for) the window it was asked from.
check_dialog() {
    local id=$1 what=$2 owner=${3:-} a
    a=$(rw_until actions "$id") || fail "openbox does not manage $what"
    case $(xprop -id "$id" _NET_WM_WINDOW_TYPE) in
    *"= _NET_WM_WINDOW_TYPE_DIALOG"*) ;;
    *) fail "$what is not of the dialog type: $(xprop -id "$id" _NET_WM_WINDOW_TYPE)" ;;
    esac
    case $a in *MAXIMIZE* | *RESIZE*) fail "$what may be maximized or resized: $a" ;; esac
    if [ -n "$owner" ]; then
        [ "$(xprop -id "$id" WM_TRANSIENT_FOR | awk '{ print $NF }')" = "$(hex "$owner")" ] ||
            fail "$what does not belong to the window it came from: $(xprop -id "$id" WM_TRANSIENT_FOR)"
    fi
}

# The pause panel's navy caption "Пауза в игре": its pixels in a screenshot.
navy() {
    convert "$RW_OUT/$1.png" -crop "240x50+$((MX + 1 + 208 + 60))+$((MY + 1 + 148 + 40))" +repage \
        -fill white +opaque "rgb(0,0,128)" -fill black -opaque "rgb(0,0,128)" \
        -format "%[fx:int(w*h*(1-mean)+0.5)]" info:
}
paused() {
    rw_screenshot openbox-paused
    [ "$(navy openbox-paused)" -gt 50 ]
}
running() {
    rw_screenshot openbox-running
    [ "$(navy openbox-running)" -eq 0 ]
}
question_up() { xdotool search --onlyvisible --name "^${NEWGAME}\$" >/dev/null 2>&1; }

rw_start_x 1024 768
rw_start_openbox || fail "no window manager"
rw_start_game

# --- The difficulty dialog: a dialog, before any other window of the game.
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"
check_dialog "$dialog" "the difficulty dialog"
client "$dialog"
first_dialog="$X,$Y"

rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "Enter did not start the game"
rw_window_gone "$DIALOG" || fail "the dialog stayed"
rw_activate "$main"

# --- The main window: minimize and close, never maximize or resize; its class
# is the one its desktop entry names.
a=$(rw_until actions "$main") || fail "openbox does not manage the main window"
case $a in *MAXIMIZE* | *RESIZE*) fail "the main window may be maximized or resized: $a" ;; esac
case $a in *MINIMIZE*) ;; *) fail "the main window cannot be minimized: $a" ;; esac
case $(xprop -id "$main" _NET_WM_WINDOW_TYPE) in
*"= _NET_WM_WINDOW_TYPE_NORMAL"*) ;;
*) fail "the main window is not a normal window" ;;
esac
class=$(xprop -id "$main" WM_CLASS | sed 's/.*", "\(.*\)"$/\1/')
wmclass=$(sed -n 's/^StartupWMClass=//p' "$ENTRY")
[ -n "$wmclass" ] || fail "the desktop entry names no window class"
# xprop writes the class's bytes as octal escapes.
[ "$(printf '%b' "$class")" = "$wmclass" ] || fail "the window class $class is not the entry's $wmclass"

client "$main"
MX=$X
MY=$((Y + H - 526)) # the client area below the menu bar
FIELD="768x448+$((MX + 1))+$((MY + 1 + 64))"
rw_until running || fail "the game does not run"
rw_key_settled "$FIELD" openbox-walk Left || fail "Left did not move the hero"

# --- A menu closed by Esc gives the keys back at once: the menu paused the
# timed game, and Enter now means "Продолжить" (not the menu again, whose
# second Enter would ask about a new game); the arrows then reach the hero.
for open in alt+Cyrillic_i alt+b F10; do
    rw_activate "$main"
    rw_key "$open"
    rw_until paused || fail "$open did not open a menu"
    rw_key Escape
    sleep 0.3
    rw_key Return
    rw_until running || fail "after $open and Esc, Enter did not resume the game"
    question_up && fail "after $open and Esc, Enter went to the menu"
    rw_key_settled "$FIELD" openbox-after-menu Right || fail "after $open and Esc, Right did not reach the hero"
done

# --- The new-game question belongs to the main window and comes back to the
# same place each time.
places=
for i in 1 2 3; do
    rw_activate "$main"
    rw_key F2
    question=$(rw_wait_window "$NEWGAME") || fail "F2 did not ask about a new game"
    check_dialog "$question" "the new-game question" "$main"
    client "$question"
    places="$places $X,$Y"
    [ "$i" -eq 1 ] && rw_screenshot openbox-frames
    rw_activate "$question"
    rw_key Escape
    rw_window_gone "$NEWGAME" || fail "Esc left the question up"
done
set -- $places
[ "$1" = "$2" ] && [ "$2" = "$3" ] || fail "the question moved between showings:$places"

# --- The paused game's button has the focus and shows it: its frame is drawn
# in the highlight's blue.
rw_activate "$main"
rw_until paused || fail "the question did not leave the game paused"
ring() {
    rw_screenshot openbox-ring
    # Each pixel's red, green and blue; the blue ones have 40 more of blue than of red.
    convert "$RW_OUT/openbox-ring.png" -crop "133x37+$((MX + 1 + 208 + 110))+$((MY + 1 + 148 + 136))" +repage \
        -depth 8 txt:- | sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' |
        awk '$3 - $1 > 40 { n++ } END { print n + 0 }'
}
blue=0
has_ring() {
    blue=$(ring)
    [ "$blue" -gt 100 ]
}
rw_until has_ring || fail "\"Продолжить\" has the focus but draws no focus ring ($blue blue pixels)"
rw_key Return
rw_until running || fail "Enter did not resume the game"

# P pauses a timed game as Pause does.
rw_key p
rw_until paused || fail "P did not pause the game"
rw_key Return
rw_until running || fail "Enter did not resume the game after P"

# --- Another program takes the keyboard: the timed game pauses, and coming
# back does not resume it.
xmessage -geometry +0+0 -name other "другая программа" >/dev/null 2>&1 &
other_pid=$!
other=$(rw_wait_window "other") || fail "the other program did not show"
rw_activate "$other"
rw_until paused || fail "the game ran on behind another program"
kill "$other_pid"
rw_activate "$main"
sleep 0.5
paused || fail "coming back resumed the game"
rw_key Return
rw_until running || fail "Enter did not resume the game"

# --- The About box belongs to the main window; its link opens the sketch above it.
rw_key F10
rw_key Right Right Up Return
about=$(rw_wait_window "$ABOUT") || fail "the menu did not open the About box"
check_dialog "$about" "the About box" "$main"
client "$about"
sleep 0.3
xdotool mousemove $((X + 504 + 12)) $((Y + 176 + 8)) click 1
sketch=$(rw_wait_window "$SKETCH") || fail "the link did not open the sketch (or its title is not a player's word)"
check_dialog "$sketch" "the sketch" "$about"
client "$sketch"
convert "$ART/fmPictura/Image1.png" -crop "330x240+0+40" +repage "$RW_OUT/openbox-sketch-art.png"
sketch_shown() {
    rw_screenshot openbox-sketch
    convert "$RW_OUT/openbox-sketch.png" -crop "330x240+${X}+$((Y + 40))" +repage "$RW_OUT/openbox-sketch-shown.png"
    differ=$(compare -metric AE -fuzz 1% "$RW_OUT/openbox-sketch-shown.png" "$RW_OUT/openbox-sketch-art.png" \
        null: 2>&1 || true)
    [ "$differ" = "0" ]
}
rw_until sketch_shown || fail "the sketch is hidden in $differ pixels"
rw_activate "$sketch"
rw_key Escape
rw_window_gone "$SKETCH" || fail "Esc left the sketch up"
rw_activate "$about"
rw_key Return
rw_window_gone "$ABOUT" || fail "Enter left the About box up"

# --- The difficulty dialog of the next game stands where the first one stood.
rw_activate "$main"
rw_key F2
question=$(rw_wait_window "$NEWGAME") || fail "F2 did not ask about a new game"
rw_activate "$question"
rw_key Return
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog for the second game"
client "$dialog"
[ "$X,$Y" = "$first_dialog" ] || fail "the difficulty dialog moved from $first_dialog to $X,$Y"
rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "no second game"
rw_activate "$main"
rw_key_settled "$FIELD" openbox-second-walk Left || fail "Left did not move the hero in the second game"

# --- "Выход" from the "Игра" menu; "Да" ends the program.
rw_key alt+Cyrillic_i
rw_until paused || fail "Alt+И did not open the menu"
rw_key Up Return
question=$(rw_wait_window "$EXIT") || fail "the menu did not lead to the exit question"
check_dialog "$question" "the exit question" "$main"
rw_activate "$question"
rw_key Return
rw_wait_exit || fail "the program did not end after \"Да\" (status $?)"
RW_GAME_PID=
echo "openbox: ok"
