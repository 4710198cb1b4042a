#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window at device pixel ratios of 1, 1.5, 2 and 3 (QT_SCALE_FACTOR): the hero standing at
# the start shows the picture drawn for the ratio (rw_scalemeasure says what it measures): at 1 the
# 1× sprite as before, at 2 and 3 the ones drawn for them, not made of uniform blocks, at 1.5 the
# one for 2 scaled down smoothly, its outlines even (not one pixel wide here and two there, as the
# 1× sprite enlarged was). The difficulty dialog is shot too, for a look.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
MEASURE=$KRSHLN_BUILD/rw_scalemeasure
ART=$(cd "$(dirname "$0")/../../resources/art" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$MEASURE" ] || fail "rw_scalemeasure is not built"
# Three times the window fits.
rw_start_x 2560 2048

for ratio in 1 1.5 2 3; do
    QT_SCALE_FACTOR=$ratio rw_start_game
    dialog=$(rw_wait_window "$DIALOG") || fail "no difficulty dialog at $ratio"
    rw_activate "$dialog"
    sleep 0.5
    import -window "$dialog" "$RW_OUT/dialog-$ratio.png"
    rw_key Return
    main=$(rw_wait_window "$MAIN") || fail "no main window at $ratio"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    # The field's corner: one pixel in from the window's left, 526 above its bottom edge (in the
    # window's logical pixels).
    field_x=$((X + $(awk -v r="$ratio" 'BEGIN { printf "%d", r + 0.5 }')))
    field_y=$((Y + HEIGHT - $(awk -v r="$ratio" 'BEGIN { printf "%d", 525 * r + 0.5 }')))
    shown() {
        import -window root "$RW_OUT/main-$ratio-screen.png"
        "$MEASURE" "$RW_OUT/main-$ratio-screen.png" "$ratio" "$field_x" "$field_y" "$ART" >"$RW_OUT/measure-$ratio.txt"
    }
    if ! rw_until shown; then
        cat "$RW_OUT/measure-$ratio.txt" >&2
        fail "the hero at $ratio is not drawn for it"
    fi
    sed "s/^/$ratio: /" "$RW_OUT/measure-$ratio.txt"
    import -window "$main" "$RW_OUT/main-$ratio.png"
    kill "$RW_GAME_PID"
    wait "$RW_GAME_PID" 2>/dev/null || true
    RW_GAME_PID=
done
echo "PASS"
