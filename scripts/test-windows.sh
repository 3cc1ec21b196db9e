#!/usr/bin/env bash
# The Windows leg: Qt for Windows (cached), the cross-build warning-free, the logic, widget and
# fuzz groups under Wine, then the installer and the zip, and the installer end to end under Wine
# on Xvfb. The storm group is left to the Linux leg: the same code under the same events, at
# several times the cost under Wine.
#   scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-windows.sh
# Under full load a test program now and then fails as Wine starts it (seen twice in 783, never
# again when run alone): a failing test gets two more tries, and a real fault fails all three.
ctest --preset windows -j "$(nproc)" -L '^(logic|widgets|fuzz)$' --repeat until-pass:3
# A test outside every group would be missed here as on Linux.
strays=$(ctest --preset windows -N -LE '^(logic|widgets|storm|fuzz)$' | grep -E '^ *Test +#' || true)
if [ -n "$strays" ]; then
    printf 'Windows tests in no group (label them in their CMakeLists.txt):\n%s\n' "$strays" >&2
    exit 1
fi
installer=$(scripts/package-windows.sh | head -n 1)
scripts/windows/installer-end-to-end.sh "$installer" build/windows/e2e
