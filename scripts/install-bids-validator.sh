#!/usr/bin/env bash
# Installs the BIDS validator that the end-to-end tests run over a dataset the program wrote: npm's
# bids-validator at a pinned version, into a folder of its own under the user's cache
# (KELVORA_BIDS_VALIDATOR_HOME, default ~/.cache/kelvora/bids-validator-VERSION). Does nothing
# when that version is there. Prints the validator's path; with --path only prints it.
#   scripts/install-bids-validator.sh [--path]
set -euo pipefail

version=1.14.14
home=${KELVORA_BIDS_VALIDATOR_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora/bids-validator-$version}
validator=$home/node_modules/.bin/bids-validator
if [ "${1:-}" = --path ]; then
    echo "$validator"
    exit 0
fi

if [ ! -x "$validator" ]; then
    if ! command -v npm >/dev/null 2>&1; then
        sudo=()
        [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends npm
    fi
    mkdir -p "$home"
    npm install --prefix "$home" --no-audit --no-fund --loglevel=error "bids-validator@$version" >&2
fi
echo "$validator"
