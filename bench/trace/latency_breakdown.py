#!/usr/bin/env python3
"""Splits the benchmark's latencies into their parts from a `perf script` dump of the probes
that bench/trace/trace-latency.sh sets: the program's engine entry points, the injector's X calls
and a few places in Qt, all on CLOCK_MONOTONIC."""
import math
import re
import sys

LINE = re.compile(r"^\s*.*?\s+(\d+)\s+([\d.]+):\s+probe_(\w+):(\w+):?\s*(.*)$")
FORK = re.compile(r"PERF_RECORD_FORK\((\d+):\d+\):\((\d+):\d+\)")
LEFT, RIGHT = 'arg1=0x0', 'arg1=0x1'
# X's ButtonPress and ButtonRelease, in core and XInput 2 events alike; XInput 2's come as
# generic events.
BUTTONS = ('4', '5')
GENERIC_EVENT = '35'
# A second-button error this large is a tail worth explaining.
TAIL_MS = 1.0


def read_events(path):
    """The probes hit by the benchmark and the processes it started, in time order."""
    events, forks = [], []
    with open(path) as dump:
        for line in dump:
            fork = FORK.search(line)
            if fork:
                forks.append((int(fork.group(2)), int(fork.group(1))))
                continue
            match = LINE.search(line)
            if match:
                pid, time, group, name, rest = match.groups()
                events.append((float(time) * 1e3, probe_name(name), rest, int(pid), group))
    bench = next((pid for _, _, _, pid, group in events if group == 'kelvora_bench'), None)
    ours = {bench}
    for parent, child in forks:
        if parent in ours:
            ours.add(child)
    return sorted((time, name, rest) for time, name, rest, pid, _ in events if pid in ours)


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


def fields(rest):
    return dict(field.split('=', 1) for field in rest.split() if '=' in field)


def button_delivery(rest):
    """An X event written to a client: a core button event, or XInput 2's, which Qt selects."""
    written = fields(rest)
    kind, evtype = written.get('kind'), written.get('evtype')
    return kind in BUTTONS or (kind == GENERIC_EVENT and evtype in BUTTONS)


def server_moments(events, sent, returned):
    """The X server taking an injected event (between its sending and the injector's XSync) and
    writing it to a client, when the server was probed."""
    taken = next((index for index in range(sent + 1, returned)
                  if events[index][1] == 'take' and fields(events[index][2]).get('type') in BUTTONS),
                 None)
    if taken is None:
        return None, None
    for index in range(taken + 1, len(events)):
        if events[index][1] == 'deliver' and button_delivery(events[index][2]):
            return taken, index
        if events[index][1] in ('press', 'release'):
            break
    return taken, None


def input_parts(parts, name, events, sent, returned, handler):
    """Where one injected event's time went, from the injector's sending to the engine's
    handler."""
    time_of = lambda index: events[index][0]
    parts[name + ': handler - injector'].append(time_of(handler) - time_of(returned))
    taken, delivered = server_moments(events, sent, returned)
    if taken is None:
        return None
    parts[name + ': server took it - injector sent'].append(time_of(taken) - time_of(sent))
    parts[name + ': injector XSync back - server took it'].append(time_of(returned) - time_of(taken))
    if delivered is not None:
        parts[name + ': written to program - server took it'].append(
            time_of(delivered) - time_of(taken))
        parts[name + ': handler - written to program'].append(time_of(handler) - time_of(delivered))
    return taken, delivered


def breakdown(events, delay_ms):
    """Pairs each injected event with the handler that follows its sending."""
    inputs = ('left press', 'left release', 'right press')
    input_rows = ('handler - injector', 'server took it - injector sent',
                  'injector XSync back - server took it', 'written to program - server took it',
                  'handler - written to program')
    parts = {f'{name}: {row}': [] for name in inputs for row in input_rows}
    parts.update({name: [] for name in (
        'trial start: handler to delay stopwatch',
        'trial start: of which waiting for the X server',
        'tick lateness against the 20 ms grid',
        'stimulus: delay stopwatch to circle shown - delay',
        'stimulus: circle shown to seen by injector',
        'stimulus: of which waiting for the X server',
        'stimulus: of which until the event loop paints it',
        'stimulus: of which asking the X server for the pointer',
        'stimulus: of which until its pixels are sent',
        'second-button error (handlers vs injector)',
        'second-button error (handlers vs server)')})
    tails = []
    time_of = lambda index: events[index][0]
    for index, (_, event, _) in enumerate(events):
        if event not in ('press', 'release'):
            continue
        returned = first(events, index + 1, event + '_return')
        handler = first(events, index + 1, 'down' if event == 'press' else 'up')
        if returned is None or handler is None or time_of(handler) - time_of(index) > 50:
            continue
        button_left = events[handler][2].endswith(LEFT)
        if event == 'press' and button_left:
            started = first(events, handler, 'start_return')
            shown = first(events, handler, 'circle', RIGHT)
            released = first(events, handler, 'release')
            if None in (started, shown, released):
                continue
            seen = max(i for i in range(shown, released) if events[i][1] == 'capture_return')
            input_parts(parts, 'left press', events, index, returned, handler)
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
        elif event == 'release' and button_left:
            right = first(events, handler, 'press')
            if right is None:
                continue
            right_returned = first(events, right, 'press_return')
            right_handler = first(events, right, 'down', RIGHT)
            if right_returned is None or right_handler is None:
                continue
            release = input_parts(parts, 'left release', events, index, returned, handler)
            press = input_parts(parts, 'right press', events, right, right_returned, right_handler)
            handlers = time_of(right_handler) - time_of(handler)
            parts['second-button error (handlers vs injector)'].append(
                handlers - (time_of(right_returned) - time_of(returned)))
            if release and press:
                error = handlers - (time_of(press[0]) - time_of(release[0]))
                parts['second-button error (handlers vs server)'].append(error)
                tails.append((error, tail_parts(events, (index, returned, handler, release),
                                                (right, right_returned, right_handler, press))))
    parts['tick lateness against the 20 ms grid'] = tick_lateness(events)
    return parts, tails


def tail_parts(events, release, press):
    """The largest part of each of the two events behind a second-button error."""
    described = []
    for name, (sent, returned, handler, (taken, delivered)) in (('release', release),
                                                                ('right press', press)):
        time_of = lambda index: events[index][0]
        spans = {'injector bracket': time_of(returned) - time_of(sent),
                 'server': time_of(delivered) - time_of(taken) if delivered else float('nan'),
                 'program': time_of(handler) - time_of(delivered) if delivered else float('nan')}
        described.append(f"{name}: " + ', '.join(f'{k} {v:.2f}' for k, v in spans.items()))
    return '; '.join(described)


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: latency_breakdown.py PERF_SCRIPT_DUMP DELAY_MS')
    parts, tails = breakdown(read_events(sys.argv[1]), float(sys.argv[2]))
    print(f"{'part (ms)':58s}{'n':>6s}{'median':>9s}{'p95':>9s}{'p99':>9s}{'max':>9s}")
    for name, values in parts.items():
        if values:
            print(f'{name:58s}{len(values):6d}{nearest_rank(values, .5):9.3f}'
                  f'{nearest_rank(values, .95):9.3f}{nearest_rank(values, .99):9.3f}'
                  f'{max(values):9.3f}')
    tails = [(error, where) for error, where in tails if abs(error) > TAIL_MS]
    print(f'\nSecond-button errors beyond {TAIL_MS} ms against the server\'s moments, with the '
          'injector\'s bracket, the server\'s part (took it to written to the program) and the '
          'program\'s (written to handler), ms:')
    for error, where in sorted(tails, key=lambda tail: -abs(tail[0])):
        print(f'{error:+7.2f}  {where}')


if __name__ == '__main__':
    main()
