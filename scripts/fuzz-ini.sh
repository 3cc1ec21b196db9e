#!/usr/bin/env bash
# Fuzzes the INI reader and writer for SECONDS (default 60) with libFuzzer under clang.
# Inputs that reach new code are merged into tests/fuzz/corpus, kept small by -merge=1; a crash,
# hang or leak is saved in the build folder's findings/ and copied into the corpus, so that the
# test suite replays it from then on. KELVORA_FUZZ_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${KELVORA_FUZZ_BUILD:-build/fuzz}
corpus=tests/fuzz/corpus
findings=$build/findings

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKELVORA_FUZZ=ON -DKELVORA_E2E_TESTS=OFF
cmake --build "$build" --target fuzz_ini
fuzzer=$build/tests/fuzz/fuzz_ini

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
mkdir -p "$findings"
before=$(find "$findings" -type f | sort)

# New inputs go to the first folder; the corpus only seeds the run. The timeout is generous
# because the machines are shared: one input takes milliseconds.
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$fresh" "$corpus" || status=$?

"$fuzzer" -merge=1 "$corpus" "$fresh"

while IFS= read -r finding; do
    cp "$finding" "$corpus"/
    echo "finding copied into $corpus: ${finding##*/}" >&2
done < <(comm -13 <(echo "$before") <(find "$findings" -type f | sort) | grep .)
exit "$status"
