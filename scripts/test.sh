#!/usr/bin/env bash
# Builds Kelvora in Release as it ships, warnings as errors, and runs every test (logic, widgets
# offscreen, end to end under Xvfb) side by side; the tests whose figures follow the CPU run alone
# at the end. --full then runs clang-tidy over the sources and does the same again with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, then the Windows leg
# (scripts/test-windows.sh: the cross-build and its tests under Wine); CI runs that.
#   scripts/test.sh [--full]
set -euo pipefail
cd "$(dirname "$0")/.."

full=false
case "${1:-}" in
"") ;;
--full) full=true ;;
*)
    echo "usage: scripts/test.sh [--full]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh test
# The end-to-end tests check a BIDS dataset with it.
scripts/install-bids-validator.sh >/dev/null

# The groups of CONTRIBUTING.md, each run alone with ctest -L.
groups='^(logic|widgets|storm|fuzz|e2e|packaging)$'

# Builds and tests with the configure, build and test presets of the same name.
run_suite() {
    local preset=$1
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    # A test outside every group would be missed by whoever runs the groups one by one.
    local strays
    strays=$(ctest --preset "$preset" -N -LE "$groups" | grep -E '^ *Test +#' || true)
    if [ -n "$strays" ]; then
        printf 'Tests in no group (label them in their CMakeLists.txt):\n%s\n' "$strays" >&2
        return 1
    fi
    ctest --preset "$preset" -j "$(nproc)"
}

run_suite test
if $full; then
    scripts/tidy.sh build/test
    run_suite sanitize
    scripts/test-windows.sh
fi
