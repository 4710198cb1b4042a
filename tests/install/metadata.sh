#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream metadata validate, and they name the
# program, icon and entry that the installation provides.
# Run as: bash metadata.sh PACKAGING_DIR
set -euo pipefail

dir=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

appstreamcli validate --no-net "$dir/krshln.metainfo.xml" || fail "the metainfo does not validate"
desktop-file-validate "$dir/krshln.desktop" || fail "the desktop entry does not validate"

grep -qx 'Exec=krshln' "$dir/krshln.desktop" || fail "the desktop entry does not start krshln"
grep -qx 'Icon=krshln' "$dir/krshln.desktop" || fail "the desktop entry does not use the krshln icon"
grep -q '<launchable type="desktop-id">krshln.desktop</launchable>' "$dir/krshln.metainfo.xml" ||
    fail "the metainfo does not launch krshln.desktop"
for lang in ru; do
    grep -q "<p xml:lang=\"$lang\">" "$dir/krshln.metainfo.xml" || fail "no description in $lang"
done
grep -q '^Name\[ru\]=Крушилон$' "$dir/krshln.desktop" || fail "no Russian name in the desktop entry"
echo "metadata: ok"
