#!/usr/bin/env bash
# Makes the README's screenshots from the real program: Kelvora runs on a private X server
# (Xvfb with openbox), real mouse input from xdotool drives a run, ImageMagick takes the pictures.
#
#   docs/make-screenshots.sh [path/to/kelvora]      (default build/release/src/app/kelvora)
#
# Needs xvfb, openbox, xdotool and imagemagick (scripts/install-deps.sh test installs them);
# optipng, when present, makes the images smaller. Writes docs/images/experiment.png and
# docs/images/data.png, and the run's file as docs/sample-run.tsv. The user's own settings and
# runs are never touched.
set -euo pipefail

docs_dir=$(cd "$(dirname "$0")" && pwd)
repo_dir=$(dirname "$docs_dir")
kelvora=$(realpath -m "${1:-$repo_dir/build/release/src/app/kelvora}")
images_dir=$docs_dir/images
# ImageMagick 6 from Debian; another convert earlier in PATH may not understand the options used here.
import=/usr/bin/import
convert=/usr/bin/convert

for tool in Xvfb openbox xdotool "$import" "$convert"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -x "$kelvora" ] || { echo "no Kelvora program at $kelvora (build it first)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        if kill "${pids[i]}" 2>/dev/null; then wait "${pids[i]}" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A private X server on a free display, with a window manager so that the window is maximised
# and decorated as on a desktop.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -dpi 96 -nolisten tcp -noreset 2>"$work/xvfb.log" &
pids+=($!)
exec 5>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# Fresh settings: a fixed delay of 800 ms, thirty measurements a run and an amber stimulus
# (255 + 256 * 191 + 65536 * 0).
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Orvantis/Kelvora"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[Kelvora]\r\ndelay_for_stimulus_showup_start=800\r\ndelay_for_stimulus_showup_end=800\r\nnumber_of_measurements=30\r\nstimulus_color=49151\r\n' \
    >"$XDG_CONFIG_HOME/Orvantis/Kelvora/Kelvora.ini"

"$kelvora" >"$work/kelvora.log" 2>&1 &
kelvora_pid=$!
pids+=("$kelvora_pid")

# Qt also makes small helper windows with the same name: the main window is the biggest one,
# and it is ready once it has been maximised.
main_window() {
    local id best='' best_area=0 WIDTH HEIGHT
    for id in $(xdotool search --name '^Kelvora$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')" || continue
        if ((WIDTH * HEIGHT > best_area)); then
            best=$id best_area=$((WIDTH * HEIGHT))
        fi
    done
    ((best_area >= 1000 * 600)) && echo "$best"
}
window=''
for _ in $(seq 300); do
    window=$(main_window) && break
    kill -0 "$kelvora_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$window" ] || { cat "$work/kelvora.log" >&2; echo "no maximised Kelvora window" >&2; exit 1; }
sleep 1

shot() { "$import" -window "$window" "$work/$1.png"; }
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# One trial as a participant does it, on the black screen: hold the left button, let go once the
# disc is shown (the delay is 800 ms), then press the right button. $1 is how long to hold in
# seconds; with "shot" as $2 the experiment screen is taken while the disc is shown.
trial() {
    xdotool mousemove --window "$window" 900 600 mousedown 1
    sleep "$1"
    if [ "${2:-}" = shot ]; then shot experiment; fi
    xdotool mouseup 1
    sleep "0.$((25 + RANDOM % 15))"
    xdotool click 3
    sleep 0.4
}

# The trial of the picture holds the button long; a new run, started from the Data page, then
# fills the table at a participant's pace, with one release that comes too early.
trial 1.2 shot
# A point of the disc beside the fixation point must have the stimulus colour.
disc_pixel=$("$convert" "$work/experiment.png" -format '%[pixel:p{w/2+60,h/2}]' info:)
[ "$disc_pixel" = 'srgb(255,191,0)' ] || { echo "no stimulus on the experiment screen ($disc_pixel)" >&2; exit 1; }
click_at 120 13          # the Data tab
sleep 0.5
xdotool key alt+p        # the Participant field
xdotool type --delay 50 P012
click_at 105 58          # Start new measurement
sleep 0.5
for i in $(seq 30); do
    if [ "$i" = 12 ]; then
        xdotool mousemove --window "$window" 900 600 mousedown 1
        sleep 0.3
        xdotool mouseup 1
        sleep 0.5
    fi
    # Held well past the delay, so that a busy machine does not turn a trial into an early release.
    trial "1.$(printf %02d $((50 + RANDOM % 20)))"
done
# The end of the run opens the Data page; a click on its tab makes sure, until the black
# experiment screen is gone. On a busy machine Kelvora may still be working through the input,
# or have taken a hurried trial for an early release: then the run needs another trial.
for attempt in $(seq 30); do
    click_at 120 13
    sleep 2
    shot data
    [ "$("$convert" "$work/data.png" -format '%[fx:p{900,600}.r+p{900,600}.g+p{900,600}.b>0]' info:)" = 1 ] && break
    ((attempt % 3 == 0)) && trial 1.6
done

# Close the window as a user does, so that Kelvora ends normally.
xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 50); do
    kill -0 "$kelvora_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$kelvora_pid" 2>/dev/null; then echo "Kelvora did not close; it is stopped" >&2; fi

# Both pages whole, scaled down.
mkdir -p "$images_dir"
"$convert" "$work/experiment.png" -resize 960x -strip "$images_dir/experiment.png"
"$convert" "$work/data.png" -resize 960x -strip "$images_dir/data.png"
if command -v optipng >/dev/null; then
    optipng -quiet -o5 "$images_dir/experiment.png" "$images_dir/data.png"
fi
runs=("$XDG_DATA_HOME"/Orvantis/Kelvora/runs/*_P012.tsv)
cp "${runs[-1]}" "$docs_dir/sample-run.tsv"
echo "Wrote $images_dir/experiment.png, $images_dir/data.png and $docs_dir/sample-run.tsv"
