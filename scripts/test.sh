#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
# Usage: test.sh [release|asan|tsan] [ctest options]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
if [[ $# -gt 0 && $1 != -* ]]; then
    preset=$1
    shift
fi

options=(-DKESTRANE_BUILD_TESTS=ON)
# The release build compiles the benchmarks too, so that they keep building; scripts/bench.sh runs
# them.
[[ $preset != release ]] || options+=(-DKESTRANE_BUILD_BENCHMARKS=ON)

scripts/install-packages.sh build test
cmake --preset "$preset" "${options[@]}"
cmake --build --preset "$preset"
ctest --preset "$preset" --parallel "$(nproc)" "$@"
