# shellcheck shell=bash
# Shows one line on standard error for each step of a script, and keeps what the steps write in a
# log file, which a failed step names. Sourced by the scripts that use it.
#
#   steps_log FILE                   where the output goes; a script that runs another that uses
#                                    these steps passes its log on through KESTRANE_STEPS_LOG
#   step LABEL COMMAND...            runs the command
#   step_with_progress LABEL COMMAND...
#                                    runs a build, and shows its progress ("[12/400]") on the line

steps_log() {
    if [[ -n ${KESTRANE_STEPS_LOG:-} ]]; then
        return
    fi
    mkdir -p "$(dirname "$1")"
    KESTRANE_STEPS_LOG=$(realpath -m "$1")
    export KESTRANE_STEPS_LOG
    : >"$KESTRANE_STEPS_LOG"
}

step() {
    local label=$1
    shift
    echo "$label" >&2
    step_begin "$label" "$*"
    "$@" >>"$KESTRANE_STEPS_LOG" 2>&1 || step_failed "$label"
}

step_with_progress() {
    local label=$1
    shift
    step_begin "$label" "$*"
    local -
    set -o pipefail
    "$@" 2>&1 | tee -a "$KESTRANE_STEPS_LOG" | step_progress "$label" || step_failed "$label"
}

# Rewrites the one line with each "[done/all]" that the build prints, on a terminal; elsewhere the
# line is written once, at the end.
step_progress() {
    local label=$1 line progress=
    while IFS= read -r line; do
        [[ $line =~ ^\[([0-9]+/[0-9]+)\] ]] || continue
        progress=" [${BASH_REMATCH[1]}]"
        [[ ! -t 2 ]] || printf '\r\033[K%s%s' "$label" "$progress" >&2
    done
    if [[ -t 2 ]]; then
        printf '\r\033[K%s%s\n' "$label" "$progress" >&2
    else
        echo "$label$progress" >&2
    fi
}

# Notes in the log which step writes what follows, and where that begins.
step_begin() {
    printf '\n== %s: %s\n' "$1" "$2" >>"$KESTRANE_STEPS_LOG"
    step_start=$(($(stat -c %s "$KESTRANE_STEPS_LOG") + 1))
}

step_failed() {
    echo "$1 failed. The last lines that it wrote:" >&2
    tail -c "+$step_start" "$KESTRANE_STEPS_LOG" | grep -v '^\[[0-9]*/[0-9]*\] ' | tail -n 20 |
        sed 's/^/    /' >&2 || true
    echo "All that the steps wrote is in $KESTRANE_STEPS_LOG" >&2
    exit 1
}
