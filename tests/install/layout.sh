#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a fresh prefix: the program in games/, its sounds and
# help in share/games/krshln/, the desktop entry, the metadata, the manual page
# and the theme icons, each an enlargement of the icon art without smoothing.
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

id=ru.wexmoor.krshln
[ -f "$prefix/games/krshln" ] && [ -x "$prefix/games/krshln" ] || fail "no program in games/"
data=$prefix/share/games/krshln
diff -r "$src/Snd" "$data/Snd" >/dev/null || fail "share/games/krshln/Snd differs from Snd/"
# The help beside its pictures, which the build copies from the game's art.
diff -r "$build/Hlp" "$data/Hlp" >/dev/null || fail "share/games/krshln/Hlp differs from the built Hlp/"
cmp -s "$src/Hlp/Krshhelp.hlp" "$data/Hlp/Krshhelp.hlp" || fail "no help file"
[ -f "$data/Hlp/pictures/hero.png" ] || fail "no pictures beside the help"
for f in "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" share/man/man6/krshln.6; do
    [ -f "$prefix/$f" ] || fail "no $f"
done
# Nothing else: no bin/, no lib/.
extra=$(cd "$prefix" && find . -mindepth 1 -maxdepth 1 ! -name games ! -name share)
[ -z "$extra" ] || fail "unexpected files at the top of the prefix: $extra"
appstreamcli validate-tree --pedantic --no-net "$prefix" >"$prefix/validate.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$prefix/validate.log")"

# The colours of a picture, one "#RRGGBBAA" a line, sorted.
colours() { convert "$1" -depth 8 -unique-colors txt:- | awk 'NR > 1 { print $3 }' | sort -u; }

art_colours=$(colours "$art")
[ "$(echo "$art_colours" | wc -l)" -gt 2 ] || fail "the icon art has almost no colours"
icons=("$prefix"/share/icons/hicolor/*x*/apps/$id.png)
[ -f "${icons[0]}" ] || fail "no theme icon named $id.png"
[ -f "$prefix/share/icons/hicolor/256x256/apps/$id.png" ] || fail "no 256x256 icon"
for icon in "${icons[@]}"; do
    size=${icon%/apps/*}
    size=${size##*/}
    n=${size%x*}
    [ "$size" = "${n}x${n}" ] || fail "icon folder $size is not square"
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
