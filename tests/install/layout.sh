#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a fresh prefix: the program in games/, its sounds and
# help in share/games/krshln/, the desktop entry, the metadata, the manual page
# and the theme icons of every size and the scalable one, as committed.
# Run as: bash layout.sh BUILD_DIR
set -euo pipefail

build=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
icons=$src/resources/icons/hicolor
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
. "$src/tests/install/appstream.bash"
appstream_valid validate-tree "$prefix" >"$prefix/validate.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$prefix/validate.log")"

for n in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png
    [ -f "$icon" ] || fail "no ${n}x${n} icon named $id.png"
    [ "$(identify -format '%wx%h' "$icon")" = "${n}x${n}" ] || fail "${n}x${n} icon is $(identify -format '%wx%h' "$icon")"
    cmp -s "$icon" "$icons/${n}x${n}/apps/krshln.png" || fail "${n}x${n} icon is not the committed one"
done
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
[ -f "$svg" ] || fail "no scalable icon named $id.svg"
cmp -s "$svg" "$icons/scalable/apps/krshln.svg" || fail "the scalable icon is not the committed one"
echo "layout: ok"
