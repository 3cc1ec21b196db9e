#!/bin/sh
# Configures BUILD_DIR in Release when it holds no build yet, then builds the program and the
# benchmark driver.
#   bench/build.sh BUILD_DIR
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$1/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$1" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$1" --target kelvora kelvora_bench
