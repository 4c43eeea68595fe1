#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks and runs them, each against its baseline.
# Usage: bench.sh [--rounds N] [--pictures FOLDER] [drawing] [loading] [events]
# The engine's own console output goes to build/release/run/benchmarks/console.log.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh build test
cmake --preset release -DKESTRANE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset release --target kestrane-benchmarks

program=$PWD/build/release/bin/kestrane-benchmarks
folder=build/release/run/benchmarks
mkdir -p "$folder/logs"
cd "$folder"
# The large documents are written into a temporary folder, under $TMPDIR if it is set.
"$program" "$@" 2>console.log
