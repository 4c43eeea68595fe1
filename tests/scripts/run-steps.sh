#!/usr/bin/env bash
# Runs scripts/run.sh in a copy of the scripts, with stand-ins for the package manager, CMake and
# the viewer that write as much as the real ones do on a first run, and checks what it shows and
# what it keeps in its log.
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/tree
stand_ins=$work/bin
mkdir -p "$tree/scripts" "$tree/build/release/bin" "$stand_ins"
cp "$source"/scripts/* "$tree/scripts/"

stand_in() {
    cat >"$stand_ins/$1"
    chmod +x "$stand_ins/$1"
}
# No package is installed.
stand_in dpkg-query <<'END'
#!/bin/sh
exit 1
END
stand_in sudo <<'END'
#!/bin/sh
exec "$@"
END
stand_in apt-get <<'END'
#!/bin/sh
for package; do
    case $package in -*) continue ;; esac
    echo "Selecting previously unselected package $package."
    echo "Unpacking $package (1.0-1) ..."
    echo "Setting up $package (1.0-1) ..."
done
END
stand_in cmake <<'END'
#!/bin/sh
if [ "$1" = --preset ]; then
    for i in $(seq 40); do echo "-- Looking for something $i"; done
    touch build/release/build.ninja
    exit 0
fi
for i in $(seq 300); do echo "[$i/300] Building CXX object object$i.o"; done
[ -z "${BREAK_BUILD:-}" ] || { echo "src/broken.cpp:1:1: error: expected a declaration"; exit 1; }
END
cat >"$tree/build/release/bin/kestrane-viewer" <<'END'
#!/bin/sh
for i in $(seq 40); do echo "1700000000 : [INFO] Loaded part $i" >&2; done
touch "$2"
END
chmod +x "$tree/build/release/bin/kestrane-viewer"

packages=$(sed -n '/^\[build\]/,/^$/{/^[a-z]/p}' "$source/scripts/packages.txt")
log=$tree/build/run.log
failures=0
expect() {
    if ! "$@"; then
        echo "Failed: $*" >&2
        failures=$((failures + 1))
    fi
}

run() {
    (cd "$tree" && env PATH="$stand_ins:$PATH" DISPLAY= "$@" scripts/run.sh 2>&1)
}

shown=$(run)
echo "$shown"
expect [ "$shown" = "Installing $(wc -l <<<"$packages") packages
Configuring
Building the viewer [300/300]
Drawing the sample scene
There is no display, so the sample scene was drawn into $tree/build/sample.png" ]
expect grep -qx "Setting up $(head -n 1 <<<"$packages") (1.0-1) ..." "$log"
expect grep -q '^\[300/300\] Building CXX object' "$log"
expect grep -q "Loaded part 40" "$log"

rm "$tree/build/release/build.ninja"
if shown=$(run BREAK_BUILD=1); then
    expect false
fi
echo "$shown"
expect [ "$(wc -l <<<"$shown")" -lt 10 ]
expect grep -qF "    src/broken.cpp:1:1: error: expected a declaration" <<<"$shown"
expect grep -qF "All that the steps wrote is in $log" <<<"$shown"
expect grep -qF "src/broken.cpp:1:1: error" "$log"

exit $((failures > 0))
