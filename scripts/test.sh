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

scripts/install-packages.sh build test
cmake --preset "$preset" -DKESTRANE_BUILD_TESTS=ON
cmake --build --preset "$preset"
ctest --preset "$preset" --parallel "$(nproc)" "$@"
