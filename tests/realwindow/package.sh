#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: built with CPack, installed on this machine, the
# installed game started from an unrelated folder shows the difficulty dialog
# (so it found its sounds beside its real program file) and ends from the
# dialog's exit question; then the package is removed again.
# Installing needs root; as any other user the test is skipped.
. "$(dirname "$0")/common.bash"

DIALOG="Выберите уровень сложности"
EXIT="Выход из программы"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$(id -u)" -ne 0 ]; then
    echo "package: skipped (installing the .deb needs root)"
    exit 0
fi

# One package test at a time on this machine, whichever build it comes from.
exec 9>/tmp/krshln-package-test.lock
flock -w 120 9 || fail "another package test holds /tmp/krshln-package-test.lock"

installed_before=false
dpkg-query -W -f='${Status}' krshln 2>/dev/null | grep -q 'install ok installed' && installed_before=true
pkg_installed=false
workdir=$(mktemp -d)
package_cleanup() {
    rw_cleanup
    if [ "$pkg_installed" = true ] && [ "$installed_before" = false ]; then
        dpkg --purge krshln >/dev/null 2>&1 || true
    fi
    rm -rf "$workdir"
}
trap package_cleanup EXIT

# --- Build the package.
out=$KRSHLN_BUILD/deb
rm -f "$out"/krshln_*.deb
cpack -G DEB -B "$out" --config "$KRSHLN_BUILD/CPackConfig.cmake" >"$RW_OUT/cpack.log" 2>&1 ||
    fail "cpack failed (see $RW_OUT/cpack.log)"
debs=("$out"/krshln_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb in $out"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libsdl2-2.0-0 fonts-liberation fonts-urw-base35; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "the package does not depend on $dep (Depends: $depends)"
done

# --- Install it.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=120 "$deb" >"$RW_OUT/apt.log" 2>&1 || fail "installing $deb failed (see $RW_OUT/apt.log)"
pkg_installed=true
[ -L /usr/bin/krshln ] || fail "/usr/bin/krshln is not a link"
[ "$(readlink -f /usr/bin/krshln)" = /usr/lib/krshln/krshln ] || fail "/usr/bin/krshln does not lead to /usr/lib/krshln/krshln"
for f in /usr/lib/krshln/Snd/Signos.wav /usr/lib/krshln/Hlp/Krshhelp.hlp /usr/share/applications/krshln.desktop \
    /usr/share/metainfo/krshln.metainfo.xml /usr/share/icons/hicolor/256x256/apps/krshln.png; do
    [ -f "$f" ] || fail "the package did not install $f"
done

# --- Start the installed game from a folder without its files.
cd "$workdir"
KRSHLN_BIN=/usr/bin/krshln
rw_start_x 1024 768
rw_start_game
dialog=$(rw_wait_window "$DIALOG") || fail "the installed game shows no difficulty dialog (log: $(cat "$RW_OUT/game.log"))"
sleep 0.5
rw_activate "$dialog"
rw_key Escape
question=$(rw_wait_window "$EXIT") || fail "Esc did not ask whether to exit"
sleep 0.3
rw_activate "$question"
rw_key Return
rw_wait_exit || fail "the installed game did not end after \"Да\" (status $?)"
RW_GAME_PID=
cd /

# --- Remove it again (a package that was there before the test stays, now at this build).
if [ "$installed_before" = false ]; then
    dpkg --purge krshln >"$RW_OUT/purge.log" 2>&1 || fail "removing the package failed (see $RW_OUT/purge.log)"
    pkg_installed=false
    [ ! -e /usr/bin/krshln ] && [ ! -e /usr/lib/krshln ] || fail "files stayed after removing the package"
else
    echo "package: krshln was installed before the test; it stays installed"
fi
echo "package: ok"
