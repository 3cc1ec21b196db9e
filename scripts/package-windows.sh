#!/usr/bin/env bash
# Makes what a lab downloads for 64-bit Windows, in build/windows/packages: the per-user
# installer (NSIS) and the portable zip, from the Windows build (scripts/build-windows.sh).
# Prints the two paths.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
"$root/scripts/build-windows.sh" --target kelvora >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Kelvora-$version-windows-x64
out=$build/packages
stage=$out/$name
rm -rf "$out"
mkdir -p "$out"
cmake --install "$build" --prefix "$stage" --strip >/dev/null

# The uninstaller removes exactly the files the installer wrote, deepest first.
filelist=$out/uninstall-files.nsh
(cd "$stage" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|^|Delete "$INSTDIR\\|; s|$|"|'
 cd "$stage" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|^|RMDir "$INSTDIR\\|; s|$|"|') >"$filelist"

makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$out/$name-setup.exe" \
    -DFILELIST="$filelist" "$root/packaging/windows/kelvora.nsi" >&2
(cd "$out" && rm -f "$name.zip" && zip -qr9 "$name.zip" "$name")
echo "$out/$name-setup.exe"
echo "$out/$name.zip"
