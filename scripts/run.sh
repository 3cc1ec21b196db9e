#!/usr/bin/env bash
# Builds Kelvora in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVORA_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/src/app/kelvora
