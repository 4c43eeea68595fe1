#!/usr/bin/env bash
# Builds the endurance run and runs it for some minutes. It fails on any sanitizer report, on a
# stall, when a peer loses an event or receives a broken line, and when memory, GL names or the
# wait of events go on rising; docs/endurance.md tells how to read it.
# Usage: soak.sh [release|asan|tsan] [minutes]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
if [[ $# -gt 0 && $1 != [0-9]* ]]; then
    preset=$1
    shift
fi
minutes=${1:-5}

scripts/install-packages.sh build test
cmake --preset "$preset" -DKESTRANE_BUILD_TESTS=ON
cmake --build --preset "$preset" --target kestrane-soak

# The settings that the test presets give the sanitizers, in CMakePresets.json.
case $preset in
asan) export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ;;
tsan) export LP_NUM_THREADS=0 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ;;
esac

# The run writes its logs into logs/ and its last frames into pictures/.
folder=build/$preset/run/soak
mkdir -p "$folder/logs"
cd "$folder"
exec ../../bin/kestrane-soak --seconds $((minutes * 60)) --patience 120 --pictures pictures
