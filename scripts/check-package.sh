#!/usr/bin/env bash
# Installs the release build into a scratch folder, then builds and runs the README's host
# against it. Installs what is missing and builds the release first where that is needed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh build test
[[ -f build/release/build.ninja ]] || cmake --preset release -DKESTRANE_BUILD_TESTS=OFF
cmake --build --preset release

diff <(sed -n '/^```cpp/,/^```/{/^```/!p}' README.md) tests/package/host.cpp

scratch=$PWD/build/package
rm -rf "$scratch"
cmake --install build/release --prefix "$scratch/prefix" >/dev/null
cmake -S tests/package -B "$scratch/host" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix"
cmake --build "$scratch/host"
ctest --test-dir "$scratch/host" --output-on-failure --no-tests=error
