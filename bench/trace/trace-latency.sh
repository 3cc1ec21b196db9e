#!/bin/sh
# Runs the timing benchmark under perf with probes on the program's engine entry points, on the
# injector's X calls, on a few places in Qt and on the X server's input path, then splits each
# latency into its parts
# (latency_breakdown.py).
#   bench/trace/trace-latency.sh BUILD_DIR [benchmark options]
# Needs perf (Debian: linux-perf) and root or kernel.perf_event_paranoid <= -1 for uprobes.
set -eu
if ! command -v perf >/dev/null; then
    echo "perf is missing (Debian: apt-get install linux-perf)" >&2
    exit 2
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [benchmark options]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
"$here/../build.sh" "$1"
build_dir=$(cd "$1" && pwd)
shift
program=$build_dir/src/app/kelvora
bench=$build_dir/bench/kelvora_bench
address() { # BINARY SYMBOL_PATTERN: the offset of the first match; no debug information needed
    { nm "$1" 2>/dev/null; nm -D "$1" 2>/dev/null; } |
        awk -v pattern="^$2(@.*)?\$" '$3 ~ pattern { print "0x" $1; exit }'
}
probe() { # BINARY NAME SYMBOL [SUFFIX]
    at=$(address "$1" "$3")
    if [ -z "$at" ]; then
        echo "no symbol $3 in $1" >&2
        exit 1
    fi
    perf probe -q -x "$1" -a "$2=$at${4:-}"
}
groups="probe_kelvora probe_kelvora_bench probe_libQt6XcbQpa probe_libQt6Gui probe_Xvfb"
remove_probes() {
    for group in $groups; do perf probe -q -d "$group:*" 2>/dev/null || true; done
}
remove_probes
trap remove_probes EXIT
probe "$program" down _ZN7kelvora11TrialEngine9MouseDownENS_11MouseButtonE ' %si'
probe "$program" up _ZN7kelvora11TrialEngine7MouseUpENS_11MouseButtonE ' %si'
probe "$program" tick _ZN7kelvora11TrialEngine4TickEv
probe "$program" start _ZN7kelvora11TrialEngine10StartTrialEv %return
# The engine reaches the session through its view interface, i.e. the thunk.
probe "$program" circle _ZN7kelvora10RunSession16SetCircleVisibleEb ' %si'
probe "$program" circle_1 _ZThn[0-9]+_N7kelvora10RunSession16SetCircleVisibleEb ' %si'
probe "$bench" press _ZN7kelvora3e2e7XDriver11PressButtonEj
probe "$bench" press _ZN7kelvora3e2e7XDriver11PressButtonEj %return
probe "$bench" release _ZN7kelvora3e2e7XDriver13ReleaseButtonEj
probe "$bench" release _ZN7kelvora3e2e7XDriver13ReleaseButtonEj %return
probe "$bench" capture _ZN7kelvora3e2e7XDriver7CaptureERKNS0_4RectE %return
# Qt's X11 backing store waits for the X server this way before painting over an area it has
# sent through shared memory.
qpa=$(ldconfig -p | awk '/libQt6XcbQpa\.so\.6 / { print $NF; exit }')
probe "$qpa" sync _ZN14QXcbConnection4syncEv
probe "$qpa" sync _ZN14QXcbConnection4syncEv %return
gui=$(ldconfig -p | awk '/libQt6Gui\.so\.6 / { print $NF; exit }')
probe "$gui" paint _ZN13QBackingStore10beginPaintERK7QRegion
# Showing a widget makes Qt ask the X server where the pointer is, for enter and leave events.
probe "$gui" pointer _ZN7QCursor3posEPK7QScreen
probe "$gui" pointer _ZN7QCursor3posEPK7QScreen %return
probe "$gui" flush _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint %return
# The X server taking an injected button event (XTest makes it, with its time stamp, and delivers
# it within the request) and writing an event to a client: its type and XInput 2's event type.
xvfb=$(command -v Xvfb)
probe "$xvfb" take GetPointerEvents ' type=%dx:s32 button=%cx:u32'
probe "$xvfb" deliver WriteEventsToClient ' kind=+0(%dx):u8 evtype=+8(%dx):u16'

work=$build_dir/bench/trace
mkdir -p "$work"
perf record -q -k CLOCK_MONOTONIC -a -e 'probe_kelvora:*' -e 'probe_kelvora_bench:*' \
    -e 'probe_libQt6XcbQpa:*' -e 'probe_libQt6Gui:*' -e 'probe_Xvfb:*' \
    -o "$work/perf.data" -- "$bench" --kelvora="$program" --csv="$work/kelvora-bench.csv" "$@" \
    >"$work/bench.txt"
cat "$work/bench.txt"
# With the processes and their forks, so that the breakdown keeps only the benchmark and what it
# started: other Qt programs and X servers on the machine hit the same probes.
perf script -i "$work/perf.data" --show-task-events -F comm,pid,time,event,trace --ns \
    >"$work/probes.txt" 2>/dev/null
# The delay the benchmark used, as its report states it.
delay=$(sed -n 's/^Kelvora benchmark: .*, delay \([0-9]*\) ms.*/\1/p' "$work/bench.txt")
echo
python3 "$here/latency_breakdown.py" "$work/probes.txt" "$delay"
