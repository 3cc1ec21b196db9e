#!/usr/bin/env bash
# Builds Kelvora in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset release
cmake --build --preset release
exec build/release/src/app/kelvora
