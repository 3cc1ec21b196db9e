#!/usr/bin/env bash
# Installs what Kelvora needs to build ("build"), to build and test ("test") on Debian or Ubuntu,
# or to cross-build, package and test the Windows build ("windows").
set -euo pipefail

what=${1:-build}
build_packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-charts-dev
                libqt6opengl6-dev libgl-dev dpkg-dev libxcb1-dev libxcb-present-dev
                libxcb-randr0-dev libxcb-xinput-dev libwayland-dev wayland-protocols
                qt6-base-private-dev libpipewire-0.3-dev libasound2-dev)
test_packages=(libgtest-dev xvfb xserver-xorg-core xserver-xorg-video-dummy xauth openbox xdotool
               xclip libx11-dev libxtst-dev x11-utils x11-apps imagemagick optipng desktop-file-utils
               appstream file dbus-daemon dbus-bin at-spi2-core clang-tidy weston sway xwayland grim
               x11-xserver-utils qt6-wayland mutter libglib2.0-dev pipewire-bin wireplumber
               gstreamer1.0-tools gstreamer1.0-pipewire gstreamer1.0-plugins-base
               gstreamer1.0-plugins-bad kwin-wayland wl-clipboard r-base-core pipewire-alsa
               nodejs)
# Qt for Windows is built from Debian's source packages with the host's Qt tools; GoogleTest from
# Debian's sources; tests run under Wine on Xvfb.
windows_packages=(cmake ninja-build pkg-config qt6-base-dev-tools qt6-charts-dev dpkg-dev patch
                  xz-utils g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64
                  nsis zip xvfb xauth fonts-dejavu-core xdotool xclip imagemagick)
case $what in
    build) packages=("${build_packages[@]}") ;;
    test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
    windows) packages=("${windows_packages[@]}") ;;
    *) echo "install-deps.sh: build, test or windows, not $what" >&2; exit 2 ;;
esac

if ! command -v apt-get >/dev/null 2>&1; then
    echo "No apt-get here: please install the equivalents of: ${packages[*]}" >&2
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
