#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a desktop program, in a real window: disabled controls of the
# difficulty dialog are drawn grey in either mode; the help opened from the
# dialog scrolls, goes back and closes while the dialog stays open; Alt+И
# opens "Игра", whose separator has no glyph beside it; Enter resumes the
# pause; the clock's digits sit in the middle of their box; and on a screen
# shorter than the window the menu stays within reach.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
HELP="Крушилон — справка"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# A failed check ends the test, but only reports under `quiet`, so that a poll
# can try it again until the screen gets there.
bad() {
    [ -z "${quiet:-}" ] || return 1
    fail "$@"
}
# poll CHECK ARGS...: tries the check quietly within the bound; when it never
# holds, runs it once more so that it fails with its own message.
poll() { quiet=1 rw_until "$@" || "$@"; }

# The darkest grey level (0..255) of a region WxH+X+Y of a screenshot.
darkest() {
    convert "$RW_OUT/$1.png" -crop "$2" +repage -colorspace gray -format "%[fx:int(255*minima)]" info:
}

# Live text is black; disabled text is the scheme's grey (128), lighter
# where it is smoothed, never darker.
live() { [ "$(darkest "$1" "$2")" -le 60 ] || bad "$3 looks disabled in $1"; }
greyed() {
    local d
    d=$(darkest "$1" "$2")
    [ "$d" -ge 100 ] && [ "$d" -le 160 ] || bad "$3 does not look disabled in $1 (darkest $d)"
}

# The window that shows now besides the dialog, the main window and the root: an open menu.
new_window() {
    local id
    for _ in $(seq 1 50); do
        for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
            [ "$id" = "$main" ] || [ "$id" = "$dialog" ] || [ "$(xdotool getwindowname "$id")" = "" ] ||
                { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
menu_closed() { rw_until no_new_window; }
no_new_window() { ! new_window_once; }
new_window_once() {
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        [ "$id" = "$main" ] || [ "$id" = "$dialog" ] || [ "$(xdotool getwindowname "$id")" = "" ] || return 0
    done
    return 1
}

# Opens a menu by its access key; prints the popup's window. The bar may
# still be leaving the last menu when the key comes, so it is pressed again
# (at most three times) until a popup shows.
open_menu() {
    local popup
    for _ in 1 2 3; do
        menu_closed || return 1
        rw_activate "$main"
        rw_key "$1"
        if popup=$(new_window); then
            echo "$popup"
            return 0
        fi
    done
    return 1
}
# The first Esc closes the popup, the second leaves the bar once the main
# window has the keyboard back.
close_menu() {
    rw_key Escape
    menu_closed || return 1
    rw_until main_focused || return 1
    rw_key Escape
    menu_closed
}
main_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }

# menu_shot NAME KEY: opens a menu (its window in $popup); NAME is a screenshot
# taken once the popup has been drawn over what was there and holds still.
menu_shot() {
    rw_screenshot "$1-before"
    popup=$(open_menu "$2") || return 1
    eval "$(xdotool getwindowgeometry --shell "$popup")"
    rw_screenshot "$1"
    rw_until drawn_over "$1" "${WIDTH}x${HEIGHT}+$X+$Y"
}
drawn_over() {
    cp "$RW_OUT/$1.png" "$RW_OUT/$1-previous.png"
    rw_screenshot "$1"
    [ "$(rw_changed "$1-before" "$1" "$2")" != 0 ] && [ "$(rw_changed "$1-previous" "$1" "$2")" = 0 ]
}

# A region WxH+X+Y of the dialog's client area, as a screen region.
at() { echo "$1x$2+$((DX + $3))+$((DY + $4))"; }

rw_start_x 1024 768
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"

# A screenshot NAME of the dialog where it stands now.
dialog_shot() {
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    DX=$X
    DY=$Y
    rw_screenshot "$1"
}

# --- Standard mode: the custom half is grey, the standard half black.
standard() {
    dialog_shot "$1"
    live "$1" "$(at 70 15 52 84)" "\"Легкая игра\"" &&
        live "$1" "$(at 65 19 148 199)" "lbOgr" &&
        greyed "$1" "$(at 220 14 188 280)" "Label1" &&
        greyed "$1" "$(at 70 15 231 425)" "cbCusTime" &&
        greyed "$1" "$(at 24 14 363 428)" "lbMinLb" &&
        greyed "$1" "$(at 24 14 443 428)" "lbSecLb"
}
poll standard desktop-dialog-standard

# --- Custom mode: the other way round.
custom() {
    dialog_shot "$1"
    greyed "$1" "$(at 70 15 52 84)" "\"Легкая игра\"" &&
        greyed "$1" "$(at 65 19 148 199)" "lbOgr" &&
        greyed "$1" "$(at 70 15 44 201)" "cbByTime" &&
        live "$1" "$(at 220 14 188 280)" "Label1" &&
        live "$1" "$(at 24 14 363 428)" "lbMinLb" &&
        live "$1" "$(at 24 14 443 428)" "lbSecLb"
}
xdotool mousemove $((DX + 30)) $((DY + 248)) click 1
poll custom desktop-dialog-custom

# --- "Подробнее..." opens the help at its topic; the modal dialog does not
# freeze it: it scrolls, goes back, and Esc closes it, the dialog still up.
xdotool mousemove $((DX + 600)) $((DY + 214)) click 1
help=$(rw_wait_window "$HELP") || fail "\"Подробнее...\" did not open the help"
help_on_screen() {
    eval "$(xdotool getwindowgeometry --shell "$help")"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
        bad "the help lies off the screen at $X,$Y ${WIDTH}x${HEIGHT}"
}
poll help_on_screen
# On top where it stands: the pointer over its middle is over the help.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
help_on_top() {
    eval "$(xdotool getmouselocation --shell)"
    [ "$WINDOW" = "$help" ] || bad "the help lies behind another window"
}
poll help_on_top
eval "$(xdotool getwindowgeometry --shell "$help")"
HX=$X HY=$Y HW=$WIDTH HH=$HEIGHT
HELP_PAGE="${HW}x$((HH - 40))+$HX+$((HY + 40))"
page() { convert "$RW_OUT/$1.png" -crop "$HELP_PAGE" +repage "$RW_OUT/$1-page.png"; }
same() { [ "$(compare -metric AE "$RW_OUT/$1-page.png" "$RW_OUT/$2-page.png" null: 2>&1 | cut -d' ' -f1)" -eq 0 ]; }
# The page shows its text and holds still between two screenshots.
help_drawn() {
    cp "$RW_OUT/desktop-help.png" "$RW_OUT/desktop-help-previous.png"
    rw_screenshot desktop-help
    [ "$(rw_changed desktop-help-previous desktop-help "$HELP_PAGE")" = 0 ] &&
        [ "$(darkest desktop-help "$HELP_PAGE")" -le 60 ]
}
rw_activate "$help"
rw_screenshot desktop-help
rw_until help_drawn || fail "the help's page is not drawn"
page desktop-help
rw_key_settled "$HELP_PAGE" desktop-help-scrolled Page_Down ||
    fail "the help does not scroll while the dialog is open"
page desktop-help-scrolled
same desktop-help desktop-help-scrolled && fail "the help does not scroll while the dialog is open"
rw_key_settled "$HELP_PAGE" desktop-help-contents alt+Home || fail "Alt+Home did not go to the contents"
page desktop-help-contents
rw_key_settled "$HELP_PAGE" desktop-help-back alt+Left || fail "Alt+Left did not go back to the topic"
page desktop-help-back
same desktop-help desktop-help-back || fail "Alt+Left did not go back to the topic"
rw_key_settled "$HELP_PAGE" desktop-help-forward alt+Right || fail "Alt+Right did not go forward to the contents"
page desktop-help-forward
same desktop-help-contents desktop-help-forward || fail "Alt+Right did not go forward to the contents"
rw_key Escape
rw_window_gone "$HELP" || fail "Esc did not close the help"
xdotool search --onlyvisible --name "^${DIALOG}\$" >/dev/null || fail "the dialog went with the help"
rw_game_running || fail "the game ended with the help"

# Opened again, Ctrl+W closes it.
xdotool mousemove $((DX + 600)) $((DY + 214)) click 1
help=$(rw_wait_window "$HELP") || fail "the help did not open a second time"
rw_activate "$help"
rw_key ctrl+w
rw_window_gone "$HELP" || fail "Ctrl+W did not close the help"

# --- Back to a standard timed game.
xdotool mousemove $((DX + 30)) $((DY + 16)) click 1
poll standard desktop-dialog-standard-again
rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "Enter did not start the game"

# The clock's digits: as much room above them as below, within a pixel.
clock_drawn() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    MX=$X
    MY=$((Y + HEIGHT - 526)) # the client area, below the menu bar
    rw_screenshot desktop-clock
    box_top=$((MY + 1 + 24))
    # The digits' pixels made white, then their bounding box asked for alone: ImageMagick 7's
    # convert prints a line of its own on stdout when it runs -fx.
    convert "$RW_OUT/desktop-clock.png" -crop "124x23+$((MX + 1 + 634))+$((box_top + 2))" +repage \
        -fx '(r > 0.5 && g < 0.4) || (g > 0.35 && r < 0.25) ? 1 : 0' "$RW_OUT/desktop-clock-ink.png" \
        >/dev/null 2>&1
    ink=$(convert "$RW_OUT/desktop-clock-ink.png" -format %@ info: 2>/dev/null)
    ink_h=$(echo "$ink" | sed 's/^[0-9]*x\([0-9]*\)+[0-9]*+\([0-9]*\)$/\1/')
    ink_y=$(echo "$ink" | sed 's/^[0-9]*x\([0-9]*\)+[0-9]*+\([0-9]*\)$/\2/')
    [ "$ink_h" -ge 10 ] 2>/dev/null || bad "no digits in the clock ($ink)"
}
poll clock_drawn
# Twice the centres, to stay in whole pixels: the box is 27 high.
off=$((2 * (ink_y + 2) + ink_h - 27))
[ "${off#-}" -le 2 ] || fail "the clock's digits are off the middle by $off/2 pixels ($ink)"

# --- Alt+И opens "Игра" (which pauses the timed game); its separator line
# has nothing beside it.
menu_shot desktop-menu-game alt+Cyrillic_i || fail "Alt+И did not open the menu"
eval "$(xdotool getwindowgeometry --shell "$popup")"
convert "$RW_OUT/desktop-menu-game.png" -crop "$((WIDTH - 4))x$((HEIGHT - 4))+$((X + 2))+$((Y + 2))" +repage \
    -colorspace gray -threshold 85% -negate txt:- |
    awk -F'[,: ]+' 'NR > 1 && $0 ~ /white|FFFFFF/ { n[$2]++; xs[$2] = xs[$2] " " $1 }
        END { for (y in n) print y, n[y], xs[y] }' | sort -n >"$RW_OUT/menu-rows.txt"
width=$((WIDTH - 4))
sep=$(awk -v w="$width" '$2 > w * 0.6 { print $1; exit }' "$RW_OUT/menu-rows.txt")
[ -n "$sep" ] || fail "no separator line in the menu"
# Rows next to the line are empty, and the line itself is one unbroken run.
awk -v s="$sep" '$1 >= s - 4 && $1 <= s + 4 && $2 > 0' "$RW_OUT/menu-rows.txt" | while read -r y n xs; do
    set -- $xs
    first=$1
    last=${!#}
    if [ "$n" -lt $((width / 2)) ] || [ $((last - first + 1)) -ne "$n" ]; then
        fail "a glyph beside the separator, row $y: $xs"
    fi
done || exit 1
close_menu || fail "Esc left the menu open"

# Alt+С and Alt+О open their menus too.
menu_shot desktop-menu-help alt+Cyrillic_es || fail "Alt+С did not open the menu"
close_menu || fail "Esc left the menu open"
menu_shot desktop-menu-options alt+Cyrillic_o || fail "Alt+О did not open the menu"
close_menu || fail "Esc left the menu open"

# --- The menu paused the game; "Продолжить" has the focus, Enter resumes.
pause_at="100x25+$((MX + 1 + 208 + 90))+$((MY + 1 + 148 + 50))" # the words "Пауза в игре"
paused() {
    rw_screenshot desktop-paused
    [ "$(darkest desktop-paused "$pause_at")" -le 60 ] || bad "no pause panel"
}
poll paused
rw_activate "$main"
rw_key Return
resumed() {
    rw_screenshot desktop-resumed
    [ "$(darkest desktop-resumed "$pause_at")" -gt 60 ] || bad "Enter did not resume the game"
}
poll resumed
rw_game_running || fail "the game ended"
kill "$RW_GAME_PID"
wait "$RW_GAME_PID" 2>/dev/null || true

# --- A screen scaled to be shorter than the window: its top stays on it.
kill "$RW_XVFB_PID" 2>/dev/null || true
wait "$RW_XVFB_PID" 2>/dev/null || true
rw_start_x 1920 1080
export QT_SCALE_FACTOR=2
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog at scale 2"
dialog_placed() {
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] || bad "the dialog at $X,$Y at scale 2"
}
poll dialog_placed
rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "no main window at scale 2"
main_placed() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] || bad "the main window at $X,$Y at scale 2: its menu is out of reach"
}
poll main_placed
rw_screenshot desktop-scaled
echo "desktop: ok"
