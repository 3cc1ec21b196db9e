#!/usr/bin/env bash
# Cross-builds Kelvora for 64-bit Windows: Qt first (scripts/build-windows-qt.sh, cached), then
# the preset "windows" in build/windows. Extra arguments go to the build (e.g. --target kelvora).
#   KELVORA_JOBS   parallel jobs (default: the cores, at most 8)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh" windows
jobs=${KELVORA_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
KELVORA_QT_WINDOWS_PREFIX=$("$root/scripts/build-windows-qt.sh" | tail -n 1)
export KELVORA_QT_WINDOWS_PREFIX
cmake --preset windows -DKELVORA_QT_WINDOWS_PREFIX="$KELVORA_QT_WINDOWS_PREFIX" >/dev/null
cmake --build --preset windows --parallel "$jobs" "$@"
