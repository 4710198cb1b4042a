#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: built with dpkg-buildpackage from a copy of the sources,
# clean under lintian, installed on this machine; the installed game, started
# from an unrelated folder, shows the difficulty dialog and plays the edge beep
# from its shared sound folder (heard through SDL's disk audio driver); then
# the package is removed again.
# Installing needs root; as any other user the test is skipped.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
MAIN="Крушилон от Wexmoor"
ID=ru.wexmoor.krshln
SRC=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$(id -u)" -ne 0 ]; then
    echo "package: skipped (installing the .deb needs root)"
    exit 0
fi

work=$(mktemp -d)
installed_before=false
pkg_installed=false
package_cleanup() {
    rw_cleanup
    # Installed only while this script holds the dpkg lock (fd 9), which it still does.
    if [ "$pkg_installed" = true ] && [ "$installed_before" = false ]; then
        dpkg --purge krshln >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap package_cleanup EXIT

# --- Build the package from the sources as they stand, without any build tree.
mkdir "$work/src"
(cd "$SRC" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$work/src"
[ -x "$work/src/debian/rules" ] || fail "the copy of the sources has no debian/rules"

# Without a packager the build stops and says what to set.
if (cd "$work/src" && env -u DEBFULLNAME -u DEBEMAIL ./debian/rules clean) >"$RW_OUT/nopackager.log" 2>&1; then
    fail "debian/rules ran without DEBFULLNAME and DEBEMAIL"
fi
grep -q DEBFULLNAME "$RW_OUT/nopackager.log" && grep -q DEBEMAIL "$RW_OUT/nopackager.log" ||
    fail "the build without a packager does not say to set DEBFULLNAME and DEBEMAIL: $(cat "$RW_OUT/nopackager.log")"

export DEBFULLNAME="Package Test" DEBEMAIL=package-test@example.org
(cd "$work/src" && DEB_BUILD_OPTIONS="nocheck parallel=8" dpkg-buildpackage -us -uc -b -Pnocheck) \
    >"$RW_OUT/dpkg-buildpackage.log" 2>&1 || fail "dpkg-buildpackage failed (see $RW_OUT/dpkg-buildpackage.log)"
deb=$(echo "$work"/krshln_*_*.deb)
[ -f "$deb" ] || fail "dpkg-buildpackage made no krshln .deb"

# --- The package as a distribution would look at it.
[ "$(dpkg-deb -f "$deb" Maintainer)" = "Package Test <package-test@example.org>" ] ||
    fail "the maintainer is '$(dpkg-deb -f "$deb" Maintainer)'"
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "the package does not recommend qt6-wayland"
depends=$(dpkg-deb -f "$deb" Depends)
shopt -s extglob
# Debian 13 renamed the Qt core library's package for its 64-bit time_t (libqt6core6t64).
for dep in libqt6widgets6 libqt6gui6 'libqt6core6?(t64)' libsdl2-2.0-0 fonts-liberation fonts-urw-base35; do
    [[ ", $depends," == *", "$dep[\ ,]* ]] || fail "the package does not depend on $dep (Depends: $depends)"
done
lintian -EvIL +pedantic "$deb" >"$RW_OUT/lintian.log" 2>&1 || true
! grep -E '^[EW]: ' "$RW_OUT/lintian.log" || fail "lintian reports errors or warnings"

tree=$work/tree
dpkg-deb -x "$deb" "$tree"
grep -qF -- ' -- Package Test <package-test@example.org>  ' <(zcat "$tree/usr/share/doc/krshln/changelog.gz") ||
    fail "the changelog is not signed by the packager"
readelf -d "$tree/usr/games/krshln" | grep -q 'FLAGS.*BIND_NOW' || fail "the program is not linked with -z now"
readelf -lW "$tree/usr/games/krshln" | grep -q 'GNU_RELRO' || fail "the program has no RELRO segment"
. "$SRC/tests/install/appstream.bash"
appstream_valid validate-tree "$tree" >"$RW_OUT/validate-tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$RW_OUT/validate-tree.log")"
remarks=$(desktop-file-validate "$tree/usr/share/applications/$ID.desktop" 2>&1) && [ -z "$remarks" ] ||
    fail "desktop-file-validate: $remarks"

# --- Install it; one package test on this machine at a time, whichever build it comes from.
exec 9>/tmp/krshln-dpkg.lock
flock -w 600 9 || fail "another test holds /tmp/krshln-dpkg.lock"
dpkg-query -W -f='${Status}' krshln 2>/dev/null | grep -q 'install ok installed' && installed_before=true
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=120 "$deb" >"$RW_OUT/apt.log" 2>&1 || fail "installing $deb failed (see $RW_OUT/apt.log)"
pkg_installed=true
for f in /usr/games/krshln /usr/share/games/krshln/Snd/Signos.wav /usr/share/games/krshln/Hlp/Krshhelp.hlp \
    /usr/share/applications/$ID.desktop /usr/share/metainfo/$ID.metainfo.xml \
    /usr/share/icons/hicolor/256x256/apps/$ID.png /usr/share/man/man6/krshln.6.gz /usr/share/doc/krshln/copyright; do
    [ -f "$f" ] || fail "the package did not install $f"
done

# --- Start the installed game from a folder without its files, sound going to a file.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
KRSHLN_BIN=/usr/games/krshln
rw_start_x 1024 768
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "the installed game shows no difficulty dialog"
# Enter takes the level the dialog offers (pressed again should the dialog
# not have had the keyboard yet).
main=
for _ in 1 2 3 4 5; do
    rw_activate "$dialog" || true
    rw_key Return
    main=$(rw_wait_window "$MAIN" 10 2>/dev/null) && break
done
[ -n "$main" ] || fail "no main window after the difficulty dialog"
rw_activate "$main"

# The hero starts at column 11 facing left: Right turns him, Right again
# walks him to the edge of the field, where he beeps. The game opens its
# sound device only while something sounds, so the file may not exist yet.
start=0
[ -e "$work/audio.raw" ] && start=$(stat -c %s "$work/audio.raw")
rw_key Right Right
# The loudest sample (16-bit, stereo) written since the keys were pressed.
loudest() {
    tail -c +"$((start + 1))" "$work/audio.raw" | od -An -v -t d2 |
        awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}
peak=0
beeped() {
    [ -s "$work/audio.raw" ] || return 1
    peak=$(loudest)
    [ "$peak" -gt 1000 ]
}
rw_until beeped || fail "no beep reached the sound file (loudest sample $peak)"
rw_game_running || fail "the installed game ended"
kill "$RW_GAME_PID"
wait "$RW_GAME_PID" 2>/dev/null || true
RW_GAME_PID=
cd /

# --- Remove it again (a package that was there before the test stays, now at this build).
if [ "$installed_before" = false ]; then
    dpkg --purge krshln >"$RW_OUT/purge.log" 2>&1 || fail "removing the package failed (see $RW_OUT/purge.log)"
    pkg_installed=false
    [ ! -e /usr/games/krshln ] && [ ! -e /usr/share/games/krshln ] || fail "files stayed after removing the package"
else
    echo "package: krshln was installed before the test; it stays installed"
fi
flock -u 9
echo "package: ok"
