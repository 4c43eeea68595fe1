#!/usr/bin/env bash
# Installs the release build into a scratch folder, then builds and runs a host against it.
set -euo pipefail
cd "$(dirname "$0")/.."

scratch=$PWD/build/package
rm -rf "$scratch"
cmake --install build/release --prefix "$scratch/prefix" >/dev/null
cmake -S tests/package -B "$scratch/host" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix"
cmake --build "$scratch/host"
ctest --test-dir "$scratch/host" --output-on-failure --no-tests=error
