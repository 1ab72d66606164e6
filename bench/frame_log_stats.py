#!/usr/bin/env python3
"""Figures from a frame log (buzzabout --frame-log FILE).

    frame_log_stats.py FILE [SPLIT_SECONDS]

Frame intervals: p50, p99 and the largest deviation from 1/60 s, for the whole log or for the
part before and after SPLIT_SECONDS of frames; the work per frame (update, draw, present); and the
time from each key event to the start of its note.
"""
import statistics
import sys

PERIOD = 1000 / 60


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def report(name, intervals, work):
    if not intervals:
        return
    dev = [abs(i - PERIOD) for i in intervals]
    print(f"{name}: {len(intervals)} frames, interval p50 {pct(intervals, 50):.3f} ms, "
          f"deviation from 1/60 s p50 {pct(dev, 50):.3f} / p99 {pct(dev, 99):.3f} / "
          f"max {max(dev):.3f} ms; work p50 {pct(work, 50):.3f} / p99 {pct(work, 99):.3f} ms")


def main():
    path = sys.argv[1]
    split = float(sys.argv[2]) * 1000 if len(sys.argv) > 2 else None
    parts = {"menu": ([], []), "game": ([], [])} if split else {"all": ([], [])}
    latency = []
    elapsed = 0.0
    first = True
    for line in open(path):
        w = line.split()
        if not w or w[0] == "#":
            if line.startswith("#"):
                print(line.strip())
            continue
        if w[0] == "frame":
            interval, work = float(w[2]), float(w[3])
            if first:  # the wait before the first frame
                first = False
                continue
            elapsed += interval
            key = "all" if not split else ("menu" if elapsed <= split else "game")
            parts[key][0].append(interval)
            parts[key][1].append(work)
        elif w[0] == "note" and w[3] != "-":
            latency.append(float(w[4]) - float(w[3]))
    for name, (intervals, work) in parts.items():
        report(name, intervals, work)
    if latency:
        print(f"key event -> note start: {len(latency)} notes, p50 {statistics.median(latency):.2f}"
              f" ms, max {max(latency):.2f} ms (SDL's event timestamps are whole milliseconds)")


main()
