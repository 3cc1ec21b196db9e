#!/usr/bin/env bash
# Screenshots of the Windows build under Wine on a private Xvfb, at Qt's scale 1 and 2: the
# installer's pages (scaled by Windows' DPI, as Windows scales them), then every page of the
# installed Kelvora and its Check timing report, whose copied text is kept beside the picture.
#   wine-screenshots.sh INSTALLER OUT
# Writes OUT/scale1/*.png and OUT/scale2/*.png. Needs Wine, Xvfb, xdotool, xclip, ImageMagick.
set -euo pipefail

installer=$(realpath "$1")
out=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
user=$(id -un)
work=$(mktemp -d)
xvfb=''
cleanup() {
    wineserver -k 2>/dev/null || :
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || :
}
trap 'cleanup; rm -rf "$work"' EXIT

shoot() { # SCALE
    local scale=$1 width=$((1280 * $1)) height=$((800 * $1)) shots=$out/scale$1 display
    local program settings
    mkdir -p "$shots"
    export WINEPREFIX=$work/prefix-$scale WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
    exec 3<> >(:)
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >"$work/xvfb-$scale.log" 2>&1 &
    xvfb=$!
    read -r -t 30 display <&3
    export DISPLAY=:$display
    "$here/make-wine-prefix.sh" "$WINEPREFIX"
    program=$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Kelvora
    settings=$WINEPREFIX/drive_c/users/$user/AppData/Local/Orvantis/Kelvora
    shot() { sleep "$2"; import -window root "$shots/$1.png"; }

    # The installer is a plain Win32 program: Windows' DPI scales it.
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * scale)) /f \
        >/dev/null 2>&1
    wineserver --wait
    wine explorer /desktop=Setup,"${width}x${height}" "$installer" >"$work/installer-$scale.log" 2>&1 &
    shot installer-licence 6
    xdotool key Return
    shot installer-folder 2
    xdotool key Return
    for _ in $(seq 1 60); do
        [ -f "$program/uninstall.exe" ] && break
        sleep 0.5
    done
    shot installer-done 3
    # Closed once the last page takes the key; pressed again while it does not yet.
    for _ in 1 2 3 4 5; do
        xdotool key Return
        timeout 10 wineserver --wait && break
    done

    # Kelvora at Windows' own DPI, scaled by Qt's factor instead.
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    wineserver --wait
    WINEQT_SCALE_FACTOR=$scale wine explorer /desktop=Kelvora,"${width}x${height}" \
        "C:\\users\\$user\\AppData\\Local\\Programs\\Kelvora\\kelvora.exe" >"$work/kelvora-$scale.log" 2>&1 &
    for _ in $(seq 1 120); do
        [ -d "$settings" ] && break
        sleep 0.5
    done
    shot page-experiment 5
    # Ctrl+Tab walks the pages; Check timing is the About page's Alt+T, Copy report its Alt+C.
    for page in data options about; do
        xdotool key ctrl+Tab
        shot "page-$page" 2
    done
    xdotool key alt+t
    shot check-timing-progress 2
    shot check-timing-report 14
    xdotool key alt+c
    sleep 1
    xclip -o -selection clipboard >"$shots/check-timing-report.txt" 2>/dev/null || :
    wineserver -k 2>/dev/null || :
    kill "$xvfb" 2>/dev/null || :
    xvfb=''
}

shoot 1
shoot 2
echo "wine-screenshots: $out"
