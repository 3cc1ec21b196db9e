#!/usr/bin/env bash
# Makes a fresh Wine prefix set up as the Windows tests expect: Windows 10 and no crash dialog
# (a crash would wait for a click). With --test-folders, the user's local application-data
# folder is taken from the asking process's XDG_CONFIG_HOME, as the widget tests set it.
#   make-wine-prefix.sh PREFIX [--test-folders]
set -euo pipefail

prefix=$1
test_folders=${2:-}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix"
wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine winecfg /v win10 >/dev/null 2>&1
if [ "$test_folders" = --test-folders ]; then
    # The shell expands the folder's value in the asking process's environment, as it does on
    # Windows; with the variable unset it names no folder, which is the case of the fallback.
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
        /v 'Local AppData' /t REG_EXPAND_SZ /d '%XDG_CONFIG_HOME%' /f >/dev/null 2>&1
fi
wineserver --wait
touch "$prefix/.kelvora-ready"
