#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on displays of 8 and 16 bits a pixel, where Qt's widgets
# cannot draw (every window black, its painter failing): one line saying so
# and status 1, as without a display, and nothing else on stderr.
. "$(dirname "$0")/common.bash"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A runtime folder of its own, or Qt says it is using one in /tmp.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"; rw_cleanup' EXIT

for depth in 8 16; do
    rw_start_x 1024 768 "$depth"
    status=0
    timeout 60 "$KRSHLN_BIN" >"$RW_OUT/depth.out" 2>"$RW_OUT/depth.err" || status=$?
    kill "$RW_XVFB_PID" 2>/dev/null || true
    wait "$RW_XVFB_PID" 2>/dev/null || true
    RW_XVFB_PID=
    [ "$status" -eq 1 ] || fail "$depth bits: the program ended with status $status"
    [ "$(wc -l <"$RW_OUT/depth.err")" -eq 1 ] || fail "$depth bits: not one line: $(cat "$RW_OUT/depth.err")"
    grep -q "^Крушилону нужен графический дисплей (у дисплея $depth бит на точку" "$RW_OUT/depth.err" ||
        fail "$depth bits: $(cat "$RW_OUT/depth.err")"
    [ ! -s "$RW_OUT/depth.out" ] || fail "$depth bits: output on stdout"
done
echo "depth: ok"
