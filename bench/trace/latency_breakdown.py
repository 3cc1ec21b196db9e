#!/usr/bin/env python3
"""Splits the benchmark's latencies into their parts from a `perf script` dump of the probes
that bench/trace/trace-latency.sh sets: the program's engine entry points, the injector's X calls
and a few places in Qt, all on CLOCK_MONOTONIC."""
import math
import re
import sys

LINE = re.compile(r"^\s*([\d.]+):\s+probe_\w+:(\w+):?\s*(.*)$")
LEFT, RIGHT = 'arg1=0x0', 'arg1=0x1'


def read_events(path):
    events = []
    with open(path) as dump:
        for line in dump:
            match = LINE.search(line)
            if match:
                events.append((float(match.group(1)) * 1e3, probe_name(match.group(2)), match.group(3)))
    events.sort()
    return events


def probe_name(raw):
    """perf names a return probe NAME__return; a second probe of one name is NAME_1."""
    name = re.sub(r'_\d+$', '', raw)
    return name[:-len('__return')] + '_return' if name.endswith('__return') else name


def nearest_rank(values, fraction):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def first(events, start, name, argument=None):
    """Index of the first matching event at or after start."""
    for index in range(start, len(events)):
        _, event, rest = events[index]
        if event == name and (argument is None or rest.endswith(argument)):
            return index
    return None


def time_inside(events, start, end, call):
    """Time spent inside a probed call between two events."""
    waited, entered = 0.0, None
    for time, event, _ in events[start:end]:
        if event == call:
            entered = time
        elif event == call + '_return' and entered is not None:
            waited += time - entered
            entered = None
    return waited


def tick_lateness(events):
    """Each tick against the timer's own 20 ms grid, fitted to the earliest tick of each run."""
    ticks = [time for time, event, _ in events if event == 'tick']
    lateness, run = [], []
    for time in ticks + [float('inf')]:
        if run and time - run[-1] > 30:
            offsets = [t - 20.0 * k for k, t in enumerate(run)]
            lateness += [offset - min(offsets) for offset in offsets]
            run = []
        run.append(time)
    return lateness


def breakdown(events, delay_ms):
    """Pairs each injected event with the handler that follows its sending."""
    parts = {name: [] for name in (
        'left press: handler - injector',
        'trial start: handler to delay stopwatch',
        'trial start: of which waiting for the X server',
        'tick lateness against the 20 ms grid',
        'stimulus: delay stopwatch to circle shown - delay',
        'stimulus: circle shown to seen by injector',
        'stimulus: of which waiting for the X server',
        'stimulus: of which until the event loop paints it',
        'stimulus: of which asking the X server for the pointer',
        'stimulus: of which until its pixels are sent',
        'left release: handler - injector',
        'right press: handler - injector',
        'second-button error (handlers vs injector)')}
    time_of = lambda index: events[index][0]
    for index, (_, event, _) in enumerate(events):
        if event not in ('press', 'release'):
            continue
        returned = first(events, index + 1, event + '_return')
        handler = first(events, index + 1, 'down' if event == 'press' else 'up')
        if returned is None or handler is None or time_of(handler) - time_of(index) > 50:
            continue
        button_left = events[handler][2].endswith(LEFT)
        lateness = time_of(handler) - time_of(returned)
        if event == 'press' and button_left:
            started = first(events, handler, 'start_return')
            shown = first(events, handler, 'circle', RIGHT)
            released = first(events, handler, 'release')
            if None in (started, shown, released):
                continue
            seen = max(i for i in range(shown, released) if events[i][1] == 'capture_return')
            parts['left press: handler - injector'].append(lateness)
            parts['trial start: handler to delay stopwatch'].append(time_of(started) - time_of(handler))
            parts['stimulus: delay stopwatch to circle shown - delay'].append(
                time_of(shown) - time_of(started) - delay_ms)
            parts['stimulus: circle shown to seen by injector'].append(time_of(seen) - time_of(shown))
            parts['trial start: of which waiting for the X server'].append(
                time_inside(events, handler, started, 'sync'))
            parts['stimulus: of which waiting for the X server'].append(
                time_inside(events, shown, seen, 'sync'))
            painted = first(events, shown, 'paint')
            for part, reached in (('until the event loop paints it', painted),
                                  ('until its pixels are sent', first(events, shown, 'flush_return'))):
                if reached is not None and reached < seen:
                    parts['stimulus: of which ' + part].append(time_of(reached) - time_of(shown))
            if painted is not None and painted < seen:
                parts['stimulus: of which asking the X server for the pointer'].append(
                    time_inside(events, shown, painted, 'pointer'))
        elif event == 'press':
            parts['right press: handler - injector'].append(lateness)
        elif button_left:
            right = first(events, handler, 'press')
            if right is None:
                continue
            right_returned = first(events, right, 'press_return')
            right_handler = first(events, right, 'down', RIGHT)
            if right_returned is None or right_handler is None:
                continue
            parts['left release: handler - injector'].append(lateness)
            parts['second-button error (handlers vs injector)'].append(
                (time_of(right_handler) - time_of(handler)) -
                (time_of(right_returned) - time_of(returned)))
    parts['tick lateness against the 20 ms grid'] = tick_lateness(events)
    return parts


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: latency_breakdown.py PERF_SCRIPT_DUMP DELAY_MS')
    parts = breakdown(read_events(sys.argv[1]), float(sys.argv[2]))
    print(f"{'part (ms)':58s}{'n':>6s}{'median':>9s}{'p95':>9s}{'p99':>9s}{'max':>9s}")
    for name, values in parts.items():
        if values:
            print(f'{name:58s}{len(values):6d}{nearest_rank(values, .5):9.3f}'
                  f'{nearest_rank(values, .95):9.3f}{nearest_rank(values, .99):9.3f}'
                  f'{max(values):9.3f}')


if __name__ == '__main__':
    main()
