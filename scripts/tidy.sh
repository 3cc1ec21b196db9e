#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over every source of src/, tests/, bench/ and
# packaging/ in the compile database of BUILD_DIR (default build/test). The build must be
# configured with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON and built, so that the generated headers
# exist; the generated sources in the build folder are left out. Any finding fails.
#   scripts/tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "$build/compile_commands.json missing: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 2
fi
# The folder as a regular expression, its special characters escaped.
root=$(pwd -P | sed 's/[].*^$+?(){}|[\\]/\\&/g')
ours="^$root/(src|tests|bench|packaging)/"
run-clang-tidy -p "$build" -quiet -j "$(nproc)" -header-filter="$ours" "$ours"
