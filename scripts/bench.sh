#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs them, each against its baseline.
# Usage: bench.sh [--rounds N] [--pictures FOLDER] [drawing] [loading] [events]
# The engine's own console output goes to build/release/run/benchmarks/console.log.
set -euo pipefail

# The program runs in a folder of its own, so a folder for the pictures is made absolute first.
arguments=()
while (($#)); do
    if [[ $1 == --pictures && $# -gt 1 ]]; then
        arguments+=("$1" "$(realpath -m "$2")")
        shift 2
    else
        arguments+=("$1")
        shift
    fi
done

cd "$(dirname "$0")/.."

scripts/install-packages.sh build test
cmake --preset release -DKESTRANE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset release --target kestrane-benchmarks

program=$PWD/build/release/bin/kestrane-benchmarks
folder=build/release/run/benchmarks
mkdir -p "$folder/logs"
cd "$folder"
# The large documents are written into a temporary folder, under $TMPDIR if it is set.
"$program" "${arguments[@]}" 2>console.log
