#!/usr/bin/env bash
# The light check and the microphone check end to end: PipeWire and WirePlumber in user space
# with a loopback sink and source, Xvfb with openbox, the built program, and the sensor simulator
# playing into the sink what it sees on the screen (light) or the clicks of the presses it makes
# (microphone). Each check must find every event, place each onset within the uncertainty its
# report states of the moment the simulator played it, and recover the simulator's delay within
# that plus what the simulator itself takes to see the disc. Each check's true and recovered
# onsets are kept in ARTIFACTS as KIND-N-true.log and KIND-N-sensed.log, N counting its runs.
# Then a run with the microphone, then the light sensor kept on: each row must carry the clicks'
# or the light's lags within the uncertainty its file states, until the loopback goes away
# mid-run, after which the run goes on and the rows say the sensor found nothing, and why.
#
#   [GRAPH_RATE=44100] sensor-checks.sh KELVORA SIMULATOR ACCURACY ARTIFACTS [light|clicks|run]...
#
# With GRAPH_RATE the sound server's graph runs at that rate, and the checks' and the simulator's
# 48 kHz streams are resampled. With KELVORA_AUDIO_DEVICE=pipewire the program records through
# ALSA's PipeWire plugin (pipewire-alsa), which finds the server by XDG_RUNTIME_DIR as set here.
set -euo pipefail

kelvora=$1
simulator=$2
accuracy=$3
artifacts=$4
shift 4
checks=("$@")
[ $# -eq 0 ] && checks=(light clicks run)
here=$(dirname "$(readlink -f "$0")")

light_delay_us=20000
click_delay_us=8000
# Xvfb's frame lands in its framebuffer at once; the simulator polls the pixel every 0.2 ms.
sight_ms=2

work=$(mktemp -d)
mkdir -p "$artifacts"
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && /usr/bin/import -window root "$artifacts/sensor-checks-failure.png" 2>/dev/null || true
    cp "$work"/*.log "$artifacts/" 2>/dev/null || true
    exit 1
}
wait_for() { # seconds, command...
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Short delays for the run, which stays on the experiment screen when it completes.
run_trials=6
mkdir -p "$XDG_CONFIG_HOME/Orvantis/Kelvora"
printf '[Kelvora]\r\nnumber_of_measurements=%d\r\ndelay_for_stimulus_showup_start=1000\r\ndelay_for_stimulus_showup_end=1400\r\nauto_view_data_table=0\r\nruns_folder=%s\r\n' \
    "$run_trials" "$work/runs" >"$XDG_CONFIG_HOME/Orvantis/Kelvora/Kelvora.ini"
if [ -n "${GRAPH_RATE:-}" ]; then
    mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
    echo "context.properties = { default.clock.rate = $GRAPH_RATE default.clock.allowed-rates = [ $GRAPH_RATE ] }" \
        >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/rate.conf"
fi
unset PIPEWIRE_REMOTE WAYLAND_DISPLAY

# The sound server with a loopback: what is played into its sink comes out of its source, the
# default input the checks record.
dbus-daemon --session --fork --address="unix:path=$work/bus" --print-pid >"$work/dbus.pid"
pids+=("$(cat "$work/dbus.pid")")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
pipewire >"$work/pipewire.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "PipeWire did not start"
wireplumber >"$work/wireplumber.log" 2>&1 &
pids+=($!)
pw-loopback -m '[ MONO ]' \
    --capture-props='media.class=Audio/Sink node.name=kelvora-test-sink' \
    --playback-props='media.class=Audio/Source node.name=kelvora-test-source' \
    >"$work/loopback.log" 2>&1 &
loopback_pid=$!
pids+=($loopback_pid)
source_is_default() { pw-metadata 0 default.audio.source 2>/dev/null | grep -q kelvora-test-source; }
wait_for 10 source_is_default || fail "the loopback's source is not the default input"

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

KELVORA_TEST_SENSED_ONSETS=$work/sensed.log "$kelvora" >"$work/kelvora.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Kelvora$' | head -1)
sleep 2
# The fixation point marks the disc's centre.
/usr/bin/import -window root "$work/start.png"
read -r disc_x disc_y < <(/usr/bin/convert "$work/start.png" -crop 1280x500+0+300 +repage txt:- |
    awk -F'[,: ]+' '/#FFFFFF/ {x += $1; y += $2; n++} END {if (n) printf "%d %d\n", x / n, y / n + 300}')
[ -n "${disc_x:-}" ] || fail "no fixation point on the experiment screen"

# The report's line "<quantity>: <value> [verdict] meaning".
field() { grep "^$1: " "$work/report.txt" | head -1; }
number_after() { sed -n "s/.*$1 \([-0-9.]*\) ms.*/\1/p"; }
within() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN {d = a - b; if (d < 0) d = -d; exit !(d <= t)}'; }

runs=0
run_check() { # kind menu-letter simulator-arguments...
    local kind=$1 letter=$2 title
    shift 2
    runs=$((runs + 1))
    rm -f "$work/sensed.log"
    title=$([ "$kind" = light ] && echo "Light check" || echo "Microphone check")
    xdotool windowactivate --sync "$window"
    xdotool mousemove 247 32 click 1
    sleep 0.5
    xdotool key alt+s
    sleep 0.5
    xdotool key "$letter"
    sleep 0.5
    xdotool mousemove "$disc_x" $((disc_y + 150))
    "$simulator" "$@" >"$work/simulator-$kind.log" 2>&1 &
    local simulator_pid=$!
    pids+=($simulator_pid)
    # A search that meets the check's window as it closes fails on it: ask again.
    local report=
    report_shown() { report=$(xdotool search --name "^$title" 2>/dev/null | head -1) && [ -n "$report" ]; }
    wait_for 240 report_shown || fail "no $title report"
    kill "$simulator_pid" 2>/dev/null || true
    /usr/bin/import -window root "$artifacts/$kind-check-report.png"
    xdotool windowactivate --sync "$report" key alt+c
    sleep 0.5
    xclip -selection clipboard -o >"$work/report.txt" || fail "no report on the clipboard"
    cp "$work/report.txt" "$artifacts/$kind-check-report.txt"
    xdotool key Escape
    sleep 0.5
    cp "$work/$kind-onsets.log" "$artifacts/$kind-$runs-true.log"
    cp "$work/sensed.log" "$artifacts/$kind-$runs-sensed.log" || fail "no sensed onsets written"
}

check_report() { # found-quantity lag-quantity expected-ms kind
    local found lag median uncertainty placement
    found=$(field "$1")
    echo "$found" | grep -q ': 40 of 40, 0 missed' || fail "not every event found: $found"
    lag=$(field "$2")
    median=$(echo "$lag" | number_after median)
    placement=$(field "Audio frames on the monotonic clock")
    uncertainty=$(echo "$placement" | number_after within)
    if [ -n "${KELVORA_AUDIO_DEVICE:-}" ]; then
        echo "$placement" | grep -q "ALSA $KELVORA_AUDIO_DEVICE: ALSA's status times" ||
            fail "not recorded through ALSA's $KELVORA_AUDIO_DEVICE: $placement"
    fi
    [ -n "$median" ] && [ -n "$uncertainty" ] || fail "no lag in: $lag"
    local tolerance
    tolerance=$(awk -v u="$uncertainty" -v s="$sight_ms" 'BEGIN {print u + s}')
    within "$median" "$3" "$tolerance" ||
        fail "$2: median $median ms, the simulator's $3 ms, beyond ${tolerance} ms"
    echo "$2: median $median ms, the simulator's $3 ms, stated uncertainty $uncertainty ms"
    "$accuracy" "$4" "$artifacts/$4-$runs-true.log" "$artifacts/$4-$runs-sensed.log" \
        "$(awk -v u="$uncertainty" 'BEGIN {printf "%d", u * 1e6}')" ||
        fail "$1: an onset placed beyond the stated uncertainty"
}

# One trial as a participant does it: hold the left button, let go once the disc is shown, then
# press the right one.
run_trial() {
    xdotool mousemove "$disc_x" $((disc_y + 150)) mousedown 1
    sleep 2
    xdotool mouseup 1
    sleep 0.3
    xdotool click 3
    sleep 0.7
}

# Chooses the sensor kept on through the runs by its letter in the sensor check's menu, then
# goes back to the experiment screen.
choose_run_sensor() {
    xdotool windowactivate --sync "$window"
    xdotool mousemove 247 32 click 1
    sleep 0.5
    xdotool key alt+s
    sleep 0.5
    xdotool key "$1"
    sleep 0.5
    xdotool mousemove 40 32 click 1
    sleep 1
}

# One run: two trials with the microphone, two with the light sensor, then two after the
# loopback has gone away. The R reader gives each row's trial and the sensor's three lags.
run_with_sensor() {
    choose_run_sensor u
    xdotool mousemove "$disc_x" $((disc_y + 150))
    "$simulator" trials 2 "$click_delay_us" "$work/run-clicks.log" >"$work/simulator-run-clicks.log" 2>&1 ||
        fail "the simulator's trials failed"
    choose_run_sensor r
    # Beside the fixation point, which stays lit at the disc's centre.
    "$simulator" light $((disc_x + 40)) "$disc_y" "$light_delay_us" "$work/run-light.log" \
        >"$work/simulator-run-light.log" 2>&1 &
    local simulator_pid=$!
    pids+=($simulator_pid)
    sleep 1
    run_trial
    run_trial
    # The sensor's input goes away: the run must go on without it.
    kill "$loopback_pid"
    sleep 3
    run_trial
    run_trial
    sleep 1
    kill "$simulator_pid" 2>/dev/null || true
    local file
    file=$(find "$work/runs" -name '*.tsv' | head -1)
    [ -n "$file" ] || fail "no run file in $work/runs"
    cp "$file" "$artifacts/run-with-sensor.tsv"
    local tab=$'\t'
    grep -q "^# sensor${tab}microphone$" "$file" || fail "the header names no microphone"
    grep -q "^# setting${tab}sensor${tab}light_sensor${tab}from_trial${tab}3$" "$file" ||
        fail "no line says the light sensor took over from trial 3"
    grep -q "^# setting${tab}sensor_failure${tab}.*${tab}from_trial${tab}5$" "$file" ||
        fail "no line says why the sensor stopped before trial 5"
    tail -1 "$file" | grep -q "^# end${tab}complete${tab}.*${tab}measured${tab}${run_trials}${tab}" ||
        fail "the run's last line is no complete end after its rows"
    local uncertainty
    uncertainty=$(sed -n "s/^# sensor_uncertainty_ms${tab}\([0-9.]*\)$/\1/p" "$file")
    [ -n "$uncertainty" ] || fail "the header states no uncertainty"
    Rscript "$here/../harness/read-run-file.R" "$file" "$here/../../../docs/run-file.md" sensor \
        >"$work/run-lags.txt" || fail "the R reader refused the run file"
    cp "$work/run-lags.txt" "$artifacts/run-with-sensor-lags.txt"
    [ "$(wc -l <"$work/run-lags.txt")" -eq "$run_trials" ] || fail "rows lost"
    local tolerance light_ms click_ms
    tolerance=$(awk -v u="$uncertainty" -v s="$sight_ms" 'BEGIN {print u + s}')
    light_ms=$(awk -v d=$light_delay_us 'BEGIN {print d / 1000}')
    click_ms=$(awk -v d=$click_delay_us 'BEGIN {print d / 1000}')
    expect_lag() { # trial what lag expected
        [ "$3" != NA ] || fail "trial $1: no $2 sensed"
        within "$3" "$4" "$tolerance" ||
            fail "trial $1: $2 lag $3 ms, the simulator's $4 ms, beyond $tolerance ms"
        echo "run trial $1: $2 lag $3 ms, the simulator's $4 ms, stated uncertainty $uncertainty ms"
    }
    local number lag release second
    while read -r number lag release second; do
        case $number in
        1 | 2)
            [ "$lag" = NA ] || fail "trial $number: light from a microphone"
            expect_lag "$number" release "$release" "$click_ms"
            expect_lag "$number" "right press" "$second" "$click_ms"
            ;;
        3 | 4)
            expect_lag "$number" light "$lag" "$light_ms"
            [ "$release" = NA ] && [ "$second" = NA ] || fail "trial $number: clicks from a light sensor"
            ;;
        *)
            [ "$lag$release$second" = NANANA ] || fail "trial $number: sensed after the input went away"
            ;;
        esac
    done <"$work/run-lags.txt"
}

for check in "${checks[@]}"; do
    case $check in
    light)
        run_check light l light "$disc_x" "$disc_y" "$light_delay_us" "$work/light-onsets.log"
        check_report "Light onsets found" "Lag from the recorded onset to light" \
            "$(awk -v d=$light_delay_us 'BEGIN {print d / 1000}')" light
        ;;
    clicks)
        run_check clicks m clicks 20 "$click_delay_us" "$work/clicks-onsets.log"
        check_report "Clicks found" "Lag from the click to the stamp" \
            "$(awk -v d=$click_delay_us 'BEGIN {print d / 1000}')" clicks
        ;;
    run)
        run_with_sensor
        ;;
    esac
done
