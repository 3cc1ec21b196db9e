#!/bin/sh
# Renders the application icon's SVG to the PNG sizes that are installed and compiled in.
# The PNGs are committed, so a build does not need the renderer (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")/icons"
name=example.orvantis.Kelvora
for size in 16 24 32 48 64 96 128 192 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "hicolor/${size}x${size}/apps/${name}.png" "${name}.svg"
done
