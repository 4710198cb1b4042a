# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by ./play and ./check: installs the Debian packages the build needs
# and configures build/ (and build-asan/ when asked).
set -euo pipefail

KRSHLN_PACKAGES=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev
    libsdl2-dev
    libgtest-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-utils imagemagick jq
    fonts-liberation fonts-dejavu-core fonts-comic-neue fonts-urw-base35
    sox espeak-ng
    dpkg-dev appstream desktop-file-utils
    build-essential debhelper devscripts lintian
)

krshln_install_packages() {
    local missing=()
    for p in "${KRSHLN_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# krshln_configure DIR TYPE [extra cmake args...]
krshln_configure() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$KRSHLN_ROOT" -B "$KRSHLN_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

krshln_build() {
    cmake --build "$KRSHLN_ROOT/$1" --parallel "$(nproc)"
}
