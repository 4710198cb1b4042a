#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hand cursor over "Подробнее..." of the difficulty dialog, as the X server shows it, at device
# pixel ratios of 1, 1.5, 2 and 3 (QT_SCALE_FACTOR): the picture drawn for the ratio at the size
# the screen shows (32, 48, 64, 96 pixels; at 1.5 the one for 2 scaled down), its hot spot at the
# fingertip. rw_cursormeasure says what it found.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MEASURE=$KRSHLN_BUILD/rw_cursormeasure
ART=$(cd "$(dirname "$0")/../../resources/art" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$MEASURE" ] || fail "rw_cursormeasure is not built"
# Wide enough for the game at 3: 853 of its pixels.
rw_start_x 2560 2048

for ratio in 1 1.5 2 3; do
    QT_SCALE_FACTOR=$ratio rw_start_game
    dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog at $ratio"
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    # Into the label at 576,208 of the dialog (in its logical pixels), from outside the dialog, so
    # that the pointer enters it.
    label_x=$((X + $(awk -v r="$ratio" 'BEGIN { printf "%d", 600 * r + 0.5 }')))
    label_y=$((Y + $(awk -v r="$ratio" 'BEGIN { printf "%d", 214 * r + 0.5 }')))
    xdotool mousemove $((X + WIDTH + 20)) $((Y + HEIGHT + 20))
    shown() {
        xdotool mousemove "$label_x" "$label_y" &&
            "$MEASURE" "$ratio" "$ART" >"$RW_OUT/measure-$ratio.txt"
    }
    if ! rw_until shown; then
        cat "$RW_OUT/measure-$ratio.txt" >&2
        fail "the cursor over the link at $ratio is not the hand drawn for it"
    fi
    sed "s/^/$ratio: /" "$RW_OUT/measure-$ratio.txt"
    kill "$RW_GAME_PID"
    wait "$RW_GAME_PID" 2>/dev/null || true
    RW_GAME_PID=
done
echo "PASS"
