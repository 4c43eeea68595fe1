#!/usr/bin/env bash
# Installs what is missing, builds the viewer and runs it with the given arguments.
# Without any it shows the sample scene or, where there is no display, writes a picture of it.
# Each step takes one line; what they write goes to build/run.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
viewer=$root/build/release/bin/kestrane-viewer
source "$root/scripts/steps.sh"

cd "$root"
steps_log build/run.log
scripts/install-packages.sh build
[[ -f build/release/build.ninja ]] ||
    step "Configuring" cmake --preset release -DKESTRANE_BUILD_TESTS=OFF
step_with_progress "Building the viewer" cmake --build --preset release --target kestrane-viewer

if [[ $# -eq 0 && -z ${DISPLAY:-} ]]; then
    picture=$root/build/sample.png
    step "Drawing the sample scene" "$viewer" --screenshot "$picture"
    echo "There is no display, so the sample scene was drawn into $picture"
else
    exec "$viewer" "$@"
fi
