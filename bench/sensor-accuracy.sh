#!/usr/bin/env bash
# How closely the light and microphone checks place each onset: the simulated set-up of the
# end-to-end test (PipeWire in user space with a loopback, the sensor simulator, Xvfb), run for
# FLASHES light onsets and as many clicks, forty a check. Prints the distribution of each
# recovered onset less the moment the simulator played it. Run it on an idle machine.
#   bench/sensor-accuracy.sh BUILD_DIR [FLASHES=200]
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [FLASHES]" >&2
    exit 2
fi
build_dir=$1
flashes=${2:-200}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target kelvora sensor_simulator sensor_accuracy

# Each check shows the disc forty times, and the microphone check hears twenty clicks of two
# events each.
per_check=40
checks=()
for ((i = 0; i < (flashes + per_check - 1) / per_check; i++)); do
    checks+=(light clicks)
done
out=$build_dir/bench/sensor-accuracy
rm -rf "$out"
mkdir -p "$out"
status=0
"$source_dir/tests/e2e/sensor/sensor-checks.sh" "$build_dir/src/app/kelvora" \
    "$build_dir/tests/e2e/sensor_simulator" "$build_dir/bench/sensor_accuracy" "$out" \
    "${checks[@]}" || status=$?
# What the runs gathered, also when one failed on the way.
for kind in light clicks; do
    if compgen -G "$out/$kind-*-sensed.log" >/dev/null; then
        cat "$out"/"$kind"-*-true.log >"$out/$kind-true.log"
        cat "$out"/"$kind"-*-sensed.log >"$out/$kind-sensed.log"
        "$build_dir/bench/sensor_accuracy" "$kind" "$out/$kind-true.log" "$out/$kind-sensed.log"
    fi
done
exit "$status"
