#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, in a prefix of the build's own that is
# made on first use, so that tests never touch ~/.wine and start from the same prefix.
#   KELVORA_WINE_PREFIX   the prefix (default: wine-prefix beside this build's CMakeCache.txt)
#   KELVORA_WINE_PATH     folders of the DLLs the program needs, Windows style, ';' between
set -euo pipefail

prefix=${KELVORA_WINE_PREFIX:?the Wine prefix is not set}
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
# No Mono or Gecko download prompts: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
[ -n "${KELVORA_WINE_PATH:-}" ] && export WINEPATH=$KELVORA_WINE_PATH

here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    [ -f "$prefix/.kelvora-ready" ] || "$here/make-wine-prefix.sh" "$prefix"
) 9>"$prefix.lock"

exec wine "$@"
