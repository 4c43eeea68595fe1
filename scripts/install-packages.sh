#!/usr/bin/env bash
# Installs the missing packages of the given groups of packages.txt.
# Usage: install-packages.sh GROUP...
set -euo pipefail

if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian: install the equivalents of scripts/packages.txt yourself." >&2
    exit 0
fi

missing=()
for group in "$@"; do
    for package in $(sed -n "/^\[$group\]/,/^\$/{/^[a-z]/p}" "$(dirname "$0")/packages.txt"); do
        status=$(dpkg-query --show --showformat='${db:Status-Status}\n' "$package" 2>/dev/null || true)
        grep -qx installed <<<"$status" || missing+=("$package")
    done
done
((${#missing[@]})) || exit 0

echo "Installing ${missing[*]}"
as_root=()
((EUID == 0)) || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -qq --yes --no-install-recommends "${missing[@]}"
