#!/usr/bin/env bash
# Installs what is missing, builds the viewer and runs it with the given arguments.
# Without any it shows the sample scene or, where there is no display, writes a picture of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
viewer=$root/build/release/bin/kestrane-viewer

(
    cd "$root"
    scripts/install-packages.sh build
    [[ -f build/release/build.ninja ]] || cmake --preset release -DKESTRANE_BUILD_TESTS=OFF
    cmake --build --preset release --target kestrane-viewer
) >&2

if [[ $# -eq 0 && -z ${DISPLAY:-} ]]; then
    picture=$root/build/sample.png
    "$viewer" --screenshot "$picture"
    echo "There is no display, so the sample scene was drawn into $picture"
else
    exec "$viewer" "$@"
fi
