#!/usr/bin/env bash
# Builds Kelvora with its tests and runs every test (logic, widgets offscreen, end to end under
# Xvfb) twice: in Release as it ships, then with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors in both builds; clang-tidy checks the sources
# after the Release build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DKELVORA_WERROR=ON "$@"
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure
}

run_suite build/test -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
scripts/tidy.sh build/test

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_SANITIZE=ON
