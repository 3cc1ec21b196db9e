#!/usr/bin/env bash
# Builds Kelvora with its tests and runs every test: logic, widgets offscreen, end to end under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVORA_WERROR=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure
