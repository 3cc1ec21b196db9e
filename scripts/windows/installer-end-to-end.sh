#!/usr/bin/env bash
# The Windows installer end to end under Wine, on a private Xvfb: silent install into a fresh
# prefix, the installed Kelvora started from the Start menu's target, three trials driven by XTest
# with the real mouse buttons, closed as Windows closes a window; then its run file, its first
# settings file and its About text checked, and the uninstaller run. Screenshots go to WORK.
#   installer-end-to-end.sh INSTALLER WORK
set -euo pipefail

installer=$(realpath "$1")
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
fail() {
    echo "installer-end-to-end: $*" >&2
    exit 1
}

exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 30 display <&3 || fail "Xvfb did not start"
export DISPLAY=:$display
cleanup() {
    wineserver -k 2>/dev/null || :
    kill "$xvfb" 2>/dev/null || :
}
trap cleanup EXIT

"$here/make-wine-prefix.sh" "$WINEPREFIX"
user=$(id -un)
local_appdata=$WINEPREFIX/drive_c/users/$user/AppData/Local
program=$local_appdata/Programs/Kelvora
settings=$local_appdata/Orvantis/Kelvora

wine "$installer" /S
wineserver --wait
[ -f "$program/kelvora.exe" ] || fail "the installer put no kelvora.exe into $program"
[ -f "$program/uninstall.exe" ] || fail "no uninstaller"
find "$WINEPREFIX/drive_c" -name 'Kelvora.lnk' | grep -q . || fail "no Start menu entry"

# Wine's own desktop stands in for the window manager: the program shows maximised in it.
wine explorer /desktop=Kelvora,1280x800 "C:\\users\\$user\\AppData\\Local\\Programs\\Kelvora\\kelvora.exe" \
    >"$work/kelvora.log" 2>&1 &
for _ in $(seq 1 120); do
    [ -d "$settings" ] && break
    sleep 0.5
done
[ -d "$settings" ] || fail "Kelvora made no settings folder in $settings"
sleep 5
import -window root "$work/started.png"

# Held longer than the longest default delay, so that the disc has shown before the release.
for trial in 1 2 3; do
    xdotool mousemove 640 420 mousedown 1
    sleep 11
    xdotool mouseup 1
    sleep 0.5
    xdotool click 3
    sleep 1
    import -window root "$work/trial-$trial.png"
done

# The Options page, which says what of precise timing is in force; then the About page's text,
# through the clipboard: Ctrl+Tab walks the pages.
xdotool key ctrl+Tab ctrl+Tab
sleep 1
import -window root "$work/options.png"
xdotool key ctrl+Tab
sleep 1
import -window root "$work/about.png"
xdotool mousemove 640 300 click 1 key ctrl+a ctrl+c
sleep 1
xclip -o -selection clipboard >"$work/about.txt" 2>/dev/null || :

# Closed as a user closes it; every row is in the run file, so nothing is asked.
xdotool key alt+F4
for _ in $(seq 1 60); do
    [ -f "$settings/Kelvora.ini" ] && break
    sleep 0.5
done
import -window root "$work/closed.png"

runs=("$settings"/runs/*.tsv)
[ -f "${runs[0]}" ] || fail "no run file in $settings/runs"
rows=$(grep -vc '^#' "${runs[0]}" || :)
# The column titles and one row per trial.
[ "$rows" -eq 4 ] || fail "the run file holds $rows lines besides its header, not 4: ${runs[0]}"
# Precise timing is on by default: under Wine the raw-input thread stamps the buttons (Wine
# passes the X server's clicks on as raw input), and the onset falls back, for Wine makes the
# compositor's timing up. Wine's thread may read a report only after the window handled its
# message: that one is stamped in the handler, whose reading came first.
column() {
    awk -F '\t' -v name="$1" '/^#/ { next } !titles { for (i = 1; i <= NF; i++) if ($i == name) c = i; titles = 1; next } { print $c }' \
        "${runs[0]}" | sort -u | paste -sd ' '
}
grep -qx $'# timing_mode\tfallback, input_thread' "${runs[0]}" ||
    fail "the run's timing mode: $(grep '^# timing_mode' "${runs[0]}")"
for stamp in release_stamp second_button_stamp; do
    case " $(column "$stamp") " in
    " input_thread " | " handler_clock input_thread ") ;;
    *) fail "the rows' $stamp: $(column "$stamp")" ;;
    esac
done
[ "$(column onset_source)" = fallback ] || fail "the rows' onset_source: $(column onset_source)"
printf '[Kelvora]\r\nstimulus_color=16777215\r\n' | cmp -s - "$settings/Kelvora.ini" ||
    fail "the first close wrote another settings file: $(od -c "$settings/Kelvora.ini" | head -5)"
head -1 "$work/about.txt" | grep -qx 'Kelvora v. [0-9.]*' || fail "About's first line: $(head -1 "$work/about.txt")"
grep -q '^Kelvora compiled for Windows 64-bit, ' "$work/about.txt" || fail "About names no Windows 64-bit build"

wine "$program/uninstall.exe" /S
wineserver --wait
for _ in $(seq 1 60); do
    [ -e "$program" ] || break
    sleep 0.5
done
[ ! -e "$program" ] || fail "the uninstaller left $(find "$program" | head -5)"
[ -f "$settings/Kelvora.ini" ] || fail "the uninstaller removed the settings file"
[ -f "${runs[0]}" ] || fail "the uninstaller removed the run file"
echo "installer-end-to-end: passed"
