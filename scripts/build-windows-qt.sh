#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (qtbase and qtcharts, only what Kelvora uses) from Debian's own
# source packages of the Qt this machine has, with Debian's mingw-w64, into a cache outside the
# clone. The cache's name is a hash of the source versions, the options and the toolchain file,
# so a build is reused while they are unchanged. Prints the Qt prefix as its last line.
#   KELVORA_CACHE_DIR   where the cache lives (default ${XDG_CACHE_HOME:-~/.cache}/kelvora)
#   KELVORA_JOBS        parallel jobs (default: the cores, at most 8)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
cache=${KELVORA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora}
jobs=${KELVORA_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}

# The host tools (moc, uic, rcc) are Debian's, so the sources must be of the same version.
base_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
charts_version=$(dpkg-query -W -f='${Version}' qt6-charts-dev)
qtbase_options=(-xplatform win32-g++ -qt-host-path /usr -release -shared
    -nomake examples -nomake tests -no-dbus -no-feature-sql -no-feature-network
    -no-feature-tabletevent -system-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz
    -qt-doubleconversion)

# Raise when the way Qt is built changes in a way the options do not show.
recipe=1
hash=$( (echo "$recipe $base_version $charts_version ${qtbase_options[*]}"; cat "$toolchain") |
    sha256sum | cut -c1-16)
prefix=$cache/qt-mingw-$hash
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache/qt-mingw-$hash.work
rm -rf "$work" "$prefix"
mkdir -p "$work/lists/partial" "$work/archives/partial"
log() { echo "build-windows-qt: $*" >&2; }

# Debian's source packages without touching the system's apt configuration.
keyring='[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]'
for suite in bookworm bookworm-updates; do
    echo "deb-src $keyring http://deb.debian.org/debian $suite main"
done >"$work/sources.list"
echo "deb-src $keyring http://deb.debian.org/debian-security bookworm-security main" >>"$work/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work")
# apt's download user cannot write into a root's cache.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)
log "fetching qt6-base $base_version and qt6-charts $charts_version"
apt-get "${apt_options[@]}" -qq update
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only \
    "qt6-base=$base_version" "qt6-charts=$charts_version")

unpack() { # package version folder
    local upstream=${2%-*} orig
    upstream=${upstream#*:}
    orig=$(ls "$work/${1}_${upstream}".orig.tar.*)
    mkdir -p "$work/$3"
    tar -xf "$orig" -C "$work/$3" --strip-components=1
    tar -xf "$(ls "$work/${1}_${upstream}-"*.debian.tar.*)" -C "$work/$3"
}
unpack qt6-base "$base_version" qtbase
unpack qt6-charts "$charts_version" qtcharts

# Debian's fixes (security fixes among them) apply to every platform; its own build setup stays out.
for source in qtbase qtcharts; do
    series=$work/$source/debian/patches/series
    [ -f "$series" ] || continue
    grep -v '^\s*#' "$series" | while read -r p _; do
        [ -n "$p" ] || continue
        patch -d "$work/$source" -p1 -s -N <"$work/$source/debian/patches/$p" >&2
    done
done

log "configuring qtbase with $jobs jobs"
mkdir -p "$work/qtbase-build"
(cd "$work/qtbase-build" &&
    "$work/qtbase/configure" -prefix "$prefix" "${qtbase_options[@]}" -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        >"$work/qtbase-configure.log" 2>&1) || { tail -40 "$work/qtbase-configure.log" >&2; exit 1; }
log "building qtbase"
cmake --build "$work/qtbase-build" --parallel "$jobs" >"$work/qtbase-build.log" 2>&1 ||
    { grep -B2 -A10 'error' "$work/qtbase-build.log" | tail -60 >&2; exit 1; }
cmake --install "$work/qtbase-build" --strip >"$work/qtbase-install.log" 2>&1 ||
    { tail -20 "$work/qtbase-install.log" >&2; exit 1; }

log "configuring and building qtcharts"
mkdir -p "$work/qtcharts-build"
(cd "$work/qtcharts-build" &&
    "$prefix/bin/qt-configure-module" "$work/qtcharts" >"$work/qtcharts-configure.log" 2>&1) ||
    { tail -40 "$work/qtcharts-configure.log" >&2; exit 1; }
cmake --build "$work/qtcharts-build" --parallel "$jobs" >"$work/qtcharts-build.log" 2>&1 ||
    { grep -B2 -A10 'error' "$work/qtcharts-build.log" | tail -60 >&2; exit 1; }
cmake --install "$work/qtcharts-build" --strip >"$work/qtcharts-install.log" 2>&1 ||
    { tail -20 "$work/qtcharts-install.log" >&2; exit 1; }

# Licence texts of what the Windows packages ship beside the program.
mkdir -p "$prefix/licenses"
cp "$work/qtbase/debian/copyright" "$prefix/licenses/qtbase-copyright"
cp "$work/qtcharts/debian/copyright" "$prefix/licenses/qtcharts-copyright"
cp -r "$work/qtbase/LICENSES" "$prefix/licenses/qtbase-LICENSES"

rm -rf "$work"
touch "$prefix/.complete"
log "Qt for Windows in $prefix"
echo "$prefix"
