#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream metadata validate, are named after one
# id, and name the program, icon and entry that the installation provides.
# Run as: bash metadata.sh PACKAGING_DIR
set -euo pipefail

dir=$1
id=ru.wexmoor.krshln
desktop=$dir/$id.desktop
metainfo=$dir/$id.metainfo.xml
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

. "$(dirname "$0")/appstream.bash"
appstream_valid validate "$metainfo" || fail "the metainfo does not validate"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
[ -z "$(desktop-file-validate "$desktop" 2>&1)" ] || fail "desktop-file-validate has remarks"

grep -qx 'Exec=krshln' "$desktop" || fail "the desktop entry does not start krshln"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not use the $id icon"
for key in Name Comment Keywords; do
    grep -q "^$key=." "$desktop" || fail "no English $key in the desktop entry"
    grep -q "^$key\[ru\]=." "$desktop" || fail "no Russian $key in the desktop entry"
done

expect() { grep -q "$1" "$metainfo" || fail "the metainfo lacks $2"; }
expect "<id>$id</id>" "the id $id"
expect "<launchable type=\"desktop-id\">$id.desktop</launchable>" "the launchable $id.desktop"
expect '<metadata_license>CC0-1.0</metadata_license>' "the metadata licence"
expect '<project_license>GPL-3.0-or-later</project_license>' "the project licence"
expect '<binary>krshln</binary>' "the binary it provides"
expect '<control>keyboard</control>' "the keyboard as control"
expect '<content_attribute id="language-profanity">mild</content_attribute>' "mild profanity"
grep -q "<p xml:lang=\"ru\">" "$metainfo" || fail "no description in Russian"
# Every release has notes.
releases=$(grep -c '<release ' "$metainfo")
notes=$(awk '/<release /,/<\/release>/' "$metainfo" | grep -c '<description>' || true)
[ "$releases" -gt 0 ] && [ "$releases" -eq "$notes" ] || fail "$releases releases but $notes with notes"
# The full OARS 1.1 set: all 27 attributes are rated.
[ "$(grep -c '<content_attribute ' "$metainfo")" -eq 27 ] || fail "the content rating is not the full OARS 1.1 set"
echo "metadata: ok"
