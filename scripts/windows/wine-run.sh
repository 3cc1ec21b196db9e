#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, in a prefix of the build's own that is
# made on first use, so that tests never touch ~/.wine and start from the same prefix.
#   KELVORA_WINE_PREFIX   the prefix (default: wine-prefix beside this build's CMakeCache.txt)
#   KELVORA_WINE_PATH     folders of the DLLs the program needs, ':' between, as PATH
set -euo pipefail

prefix=${KELVORA_WINE_PREFIX:?the Wine prefix is not set}
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
# No Mono or Gecko download prompts: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [ -n "${KELVORA_WINE_PATH:-}" ]; then
    WINEPATH=Z:${KELVORA_WINE_PATH//:/;Z:}
    export WINEPATH
fi

here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    [ -f "$prefix/.kelvora-ready" ] || "$here/make-wine-prefix.sh" "$prefix" --test-folders
) 9>"$prefix.lock"

# One server for the prefix, with Wine's own services, that outlives each program by a minute, so
# that the next starts at once; started apart from the program's output, which the caller reads
# to its end and which they would otherwise hold open.
wineserver -p60 </dev/null >/dev/null 2>&1 || : # a server that runs already says so and stays
wine wineboot </dev/null >/dev/null 2>&1
exec wine "$@"
