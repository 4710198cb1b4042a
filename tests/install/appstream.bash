# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that validate the AppStream metadata.
#
# appstream_valid validate FILE | validate-tree DIR: appstreamcli's pedantic offline validation,
# where the missing homepage is the one remark let through: the game has no homepage, and
# appstream 1.0 and newer warn url-homepage-missing for that (0.16 does not look). Every other
# error or warning fails, and so does a failed run that names none. Prints what appstreamcli said.
appstream_valid() {
    local said status=0
    said=$(appstreamcli "$1" --pedantic --no-net "$2" 2>&1) || status=$?
    echo "$said"
    [ "$status" -eq 0 ] && return 0
    local remarks
    remarks=$(grep -E '^ *[EW]: ' <<<"$said" || true)
    [ -n "$remarks" ] && ! grep -qvE '^ *W: [^ ]+: url-homepage-missing$' <<<"$remarks"
}
