#!/usr/bin/env bash
# Writes packaging/windows/kelvora.ico, the program's main icon resource, from the application
# icon's PNGs of every size (ImageMagick). Run again when the icon changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
icons=$here/../icons/hicolor
sizes=(256 192 128 96 64 48 32 24 16)
files=()
for size in "${sizes[@]}"; do
    files+=("$icons/${size}x${size}/apps/example.orvantis.Kelvora.png")
done
/usr/bin/convert "${files[@]}" "$here/kelvora.ico"
