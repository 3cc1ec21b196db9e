#!/bin/sh
# Timing benchmark of Kelvora: builds the program and the benchmark in Release, then drives the
# program in a private Xvfb with openbox through real X input.
#   bench/run.sh BUILD_DIR [--trials=N] [--delay=MS] [--launches=N] [--idle=SECONDS] [--seed=N]
# The figures are printed as a table and written to BUILD_DIR/bench/kelvora-bench.csv.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [benchmark options]" >&2
    exit 2
fi
build_dir=$1
shift
"$(dirname "$0")/build.sh" "$build_dir"
exec "$build_dir/bench/kelvora_bench" --kelvora="$build_dir/src/app/kelvora" \
    --csv="$build_dir/bench/kelvora-bench.csv" "$@"
