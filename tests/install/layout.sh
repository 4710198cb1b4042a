#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a fresh prefix: the program in its own folder with its
# sounds and help, a relative link in bin/, the desktop entry, the metadata and
# the theme icons, each an enlargement of the icon art without smoothing.
# Run as: bash layout.sh BUILD_DIR
set -euo pipefail

build=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
art=$src/resources/art/icons/MAINICON.png
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

lib=$prefix/lib/krshln
[ -f "$lib/krshln" ] && [ -x "$lib/krshln" ] || fail "no program in lib/krshln"
diff -r "$src/Snd" "$lib/Snd" >/dev/null || fail "lib/krshln/Snd differs from Snd/"
diff -r "$src/Hlp" "$lib/Hlp" >/dev/null || fail "lib/krshln/Hlp differs from Hlp/"

[ -L "$prefix/bin/krshln" ] || fail "bin/krshln is not a link"
[ "$(readlink "$prefix/bin/krshln")" = "../lib/krshln/krshln" ] ||
    fail "bin/krshln points to $(readlink "$prefix/bin/krshln")"
[ "$(readlink -f "$prefix/bin/krshln")" = "$(readlink -f "$lib/krshln")" ] || fail "bin/krshln does not resolve"

[ -f "$prefix/share/applications/krshln.desktop" ] || fail "no desktop entry"
[ -f "$prefix/share/metainfo/krshln.metainfo.xml" ] || fail "no metainfo"

# The colours of a picture, one "#RRGGBBAA" a line, sorted.
colours() { convert "$1" -depth 8 -unique-colors txt:- | awk 'NR > 1 { print $3 }' | sort -u; }

art_colours=$(colours "$art")
[ "$(echo "$art_colours" | wc -l)" -gt 2 ] || fail "the icon art has almost no colours"
for n in 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${n}x${n}/apps/krshln.png
    [ -f "$icon" ] || fail "no ${n}x${n} icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${n}x${n}" ] || fail "${n}x${n} icon is $(identify -format '%wx%h' "$icon")"
    # Smoothing would mix neighbouring colours into new ones.
    extra=$(comm -13 <(echo "$art_colours") <(colours "$icon"))
    [ -z "$extra" ] || fail "${n}x${n} icon has colours not in the art: $(echo "$extra" | head -n 3 | tr '\n' ' ')"
    # Whole multiples are blocks of one art pixel each: one sample per block gives the art back.
    if [ $((n % 32)) -eq 0 ]; then
        convert "$icon" -sample 32x32 "$prefix/sample.png"
        diff=$(compare -metric AE "$art" "$prefix/sample.png" null: 2>&1 || true)
        [ "$diff" = "0" ] || fail "${n}x${n} icon is not the art enlarged ($diff pixels differ)"
    fi
done
echo "layout: ok"
