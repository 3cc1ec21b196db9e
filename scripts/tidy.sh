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
# The test programs compile their sources in batches, and the database names the batches: each
# source gets its own entry back, with its batch's command, so that every source is checked alone.
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
python3 - "$build/compile_commands.json" "$database/compile_commands.json" <<'PY'
import json, re, sys
entries = []
for entry in json.load(open(sys.argv[1])):
    if "/Unity/unity_" not in entry["file"]:
        entries.append(entry)
        continue
    for source in re.findall(r'^#include "(.+)"$', open(entry["file"]).read(), re.MULTILINE):
        entries.append(dict(entry, file=source,
                            command=entry["command"].replace(entry["file"], source)))
json.dump(entries, open(sys.argv[2], "w"), indent=1)
PY
run-clang-tidy -p "$database" -quiet -j "$(nproc)" -header-filter="$ours" "$ours"
