# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by ./play and ./check: installs the Debian packages each needs and
# configures build/ (and build-asan/ when asked).
set -euo pipefail

# What building and running the game takes.
KRSHLN_PLAY_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsdl2-dev libfontconfig-dev
    fonts-liberation fonts-dejavu-core fonts-urw-base35
)

# What the tests, the fuzzers, the format check, the package test (it builds the
# .deb with debhelper and checks it with lintian) and the benchmark script (jq)
# take besides; the real-window tests play under a window manager (openbox)
# and on Wayland (weston, Qt's Wayland platform) too.
KRSHLN_CHECK_PACKAGES=(
    git
    qt6-svg-dev
    libgtest-dev googletest libbenchmark-dev
    clang libclang-rt-dev clang-format-19
    xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick libxfixes-dev
    openbox weston qt6-wayland
    fonts-comic-neue
    sox espeak-ng
    dpkg-dev file appstream desktop-file-utils
    build-essential debhelper devscripts lintian
    jq
    locales
)

# Runs an apt-get command, waiting for another apt or dpkg to finish first
# (the package test takes /tmp/krshln-dpkg.lock around its dpkg runs). A busy
# lock is waited for; any other failure is final.
krshln_apt() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive flock -w 600 /tmp/krshln-dpkg.lock \
        apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# krshln_install_packages PACKAGE...: installs those not installed yet. A name
# the package lists do not know stops the set-up at once, saying which.
krshln_install_packages() {
    local missing=() unknown=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    krshln_apt update -qq
    for p in "${missing[@]}"; do
        apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || unknown+=("$p")
    done
    if [ ${#unknown[@]} -gt 0 ]; then
        echo "No such package in this system's package lists: ${unknown[*]}" >&2
        return 1
    fi
    krshln_apt install -y -qq --no-install-recommends "${missing[@]}"
}

# krshln_configure DIR TYPE [extra cmake args...]
krshln_configure() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$KRSHLN_ROOT" -B "$KRSHLN_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

# krshln_build DIR [targets...]
krshln_build() {
    local dir=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$KRSHLN_ROOT/$dir" --parallel "$(nproc)" "${targets[@]}"
}
