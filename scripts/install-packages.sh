#!/usr/bin/env bash
# Installs the missing packages of the given groups of packages.txt.
# Usage: install-packages.sh GROUP...
set -euo pipefail
list=$(dirname "$0")/packages.txt
source "$(dirname "$0")/steps.sh"

if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian: install the equivalents of scripts/packages.txt yourself." >&2
    exit 0
fi

missing=()
for group in "$@"; do
    if ! grep -qxF "[$group]" "$list"; then
        echo "scripts/packages.txt has no group [$group]." >&2
        exit 1
    fi
    for package in $(sed -n "/^\[$group\]/,/^\$/{/^[a-z]/p}" "$list"); do
        status=$(dpkg-query --show --showformat='${db:Status-Status}\n' "$package" 2>/dev/null || true)
        grep -qx installed <<<"$status" || missing+=("$package")
    done
done
((${#missing[@]})) || exit 0

as_root=()
if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
        echo "These packages are missing: ${missing[*]}" >&2
        echo "Install them as root, or install sudo, and try again." >&2
        exit 1
    fi
    as_root=(sudo)
fi

# What the package manager writes goes to the log of the script that runs this one, if it keeps
# one.
steps_log "$(dirname "$0")/../build/install-packages.log"
echo "Packages to install: ${missing[*]}" >>"$KESTRANE_STEPS_LOG"
step "Installing ${#missing[@]} packages" "${as_root[@]}" sh -c '
    apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -qq --yes --no-install-recommends "$@"' \
    sh "${missing[@]}"
