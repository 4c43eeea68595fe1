#!/usr/bin/env bash
# Installs what is missing, builds the fuzz targets with libFuzzer and runs them, each on one core.
# Usage: fuzz.sh [collada|sidefile|effect|png|network|all] [seconds]
#
# The corpus of a run grows in build/fuzz/corpus/<target>, from the seeds in fuzz/corpus/<target>
# and, for documents, the small ones of assimp-testmodels. Inputs that crash, hang or take too much
# memory are written to build/fuzz/findings/<target>; keep each, once mended, in
# fuzz/regressions/<target>, which the tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(collada sidefile effect png network)
target=${1:-all}
seconds=${2:-600}
if [[ $target != all ]]; then
    [[ " ${targets[*]} " == *" $target "* ]] || { sed -n "3s/^# //p" "$0" >&2; exit 2; }
    targets=("$target")
fi

scripts/install-packages.sh build fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
models=/usr/share/assimp/models

seed() {
    local name=$1 corpus=$build/corpus/$1
    mkdir -p "$corpus" "$build/findings/$name" "$build/logs"
    cp -n fuzz/corpus/"$name"/* "$corpus"/
    [[ ! -d fuzz/regressions/$name ]] || cp -n fuzz/regressions/"$name"/* "$corpus"/
    if [[ $name == collada && -d $models ]]; then
        find "$models" -iname '*.dae' -size -64k -print0 |
            while IFS= read -r -d '' file; do cp -n "$file" "$corpus/assimp-$(basename "$file")"; done
    fi
}

options() {
    local name=$1
    local length=16384
    [[ $name != collada ]] || length=65536
    echo -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=$length \
        -print_final_stats=1 -artifact_prefix="$build/findings/$name/"
    [[ ! -f fuzz/$name.dict ]] || echo -dict="fuzz/$name.dict"
}

run() {
    local name=$1
    seed "$name"
    # One core each: llvmpipe draws on the calling thread, and the scratch files live in memory.
    # shellcheck disable=SC2046
    LP_NUM_THREADS=0 TMPDIR=/dev/shm UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/bin/fuzz_$name" $(options "$name") "$build/corpus/$name" \
        >"$build/logs/$name.log" 2>&1 || true
    local findings
    findings=$(find "$build/findings/$name" -type f | wc -l)
    echo "$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" |
        grep -o '[0-9]*$' || echo 0) runs, $findings findings, log in $build/logs/$name.log"
}

for name in "${targets[@]}"; do
    run "$name" &
done
wait
