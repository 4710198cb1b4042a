#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hero in a real window: the Left key walks him one cell, Space lifts the
# item in front of him, and Right turns him with the item in his hands. The
# field is random, so the script reads it from the screen: it walks left
# until an item stands in front of him on the bottom row.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
GREY="rgb(212,208,200)"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The share of pixels of a screen rectangle (shot, x, y, w, h) in the empty
# tile's grey, in per cent.
grey_percent() {
    convert "$RW_OUT/$1.png" -crop "${4}x${5}+${2}+${3}" +repage -fill white -opaque "$GREY" \
        -fill black +opaque white -format "%[fx:int(100*mean)]" info:
}

# How many pixels of a screen rectangle (shot a, shot b, x, y, w, h) differ.
changed() { rw_changed "$1" "$2" "${5}x${6}+${3}+${4}"; }

# Screen x of a field column's left edge, y of a row's top edge.
col_x() { echo $((field_x + 64 * ($1 - 1))); }
row_y() { echo $((field_y + 64 * ($1 - 1))); }

# An item stands in the cell: its middle is not all grey.
has_item() { [ "$(grey_percent "$1" $(($(col_x "$3") + 8)) $(($(row_y "$2") + 8)) 40 40)" -lt 90 ]; }

rw_start_x 1024 768
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog"
rw_activate "$dialog"
rw_key Return
main=$(rw_wait_window "$MAIN") || fail "no main window"
rw_activate "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
field_x=$((X + 1))
field_y=$((Y + HEIGHT - 526 + 1))
# Where the hero's moves show: the field below its top row, which the running
# clock overlaps.
FIELD="768x448+${field_x}+$((field_y + 64))"
# The field is drawn: the top-left cell shows the empty tile's grey.
drawn() {
    rw_screenshot hero-start
    [ "$(grey_percent hero-start "$field_x" "$field_y" 64 64)" -ge 90 ]
}
rw_until drawn || fail "the field is not drawn"

# The hero stands at column 11 of the bottom row facing left; one Left press
# walks him to column 10.
rw_key_settled "$FIELD" hero-walk Left || fail "nothing moved after Left"
old=$(changed hero-start hero-walk $((field_x + 625 + 30)) $((field_y + 385)) 32 133)
new=$(changed hero-start hero-walk $((field_x + 561 + 30)) $((field_y + 385)) 32 133)
[ "$old" -gt 200 ] || fail "nothing left column 11 after Left ($old pixels changed)"
[ "$new" -gt 200 ] || fail "nothing came to column 10 after Left ($new pixels changed)"
far=$(changed hero-start hero-walk "$field_x" "$field_y" 256 128)
[ "$far" -eq 0 ] || fail "the top left of the field changed while the hero walked ($far pixels)"

# Walk on until an item stands in front of him on the bottom row.
col=10
while ! has_item hero-walk 8 $((col - 1)); do
    [ "$col" -gt 2 ] || fail "the bottom row holds no item left of column 10"
    rw_key_settled "$FIELD" hero-walk Left || fail "the hero did not walk on from column $col"
    col=$((col - 1))
done

# The top of the front column: the highest row holding an item.
front=$((col - 1))
top=8
while [ "$top" -gt 1 ] && has_item hero-walk $((top - 1)) "$front"; do
    top=$((top - 1))
done

rw_key_settled "$FIELD" hero-lifted space || fail "nothing moved after Space"
rw_key_settled "$FIELD" hero-lift Right || fail "nothing moved after Right"
# The front column is one item lower: its former top cell is empty now.
has_item hero-lift "$top" "$front" && fail "column $front still holds an item in row $top after the lift"
# The item turned with him: it shows at his right, over the cell he stands in.
hero_left=$((64 * col - 79))
moved=$(changed hero-walk hero-lift $((field_x + hero_left + 69 + 8)) $((field_y + 385 + 55 + 8)) 54 54)
[ "$moved" -gt 300 ] || fail "no carried item at the hero's right ($moved pixels changed)"
rw_game_running || fail "the game ended by itself"
kill "$RW_GAME_PID"
wait "$RW_GAME_PID" 2>/dev/null || true
RW_GAME_PID=
echo "hero: ok"
