#!/usr/bin/env python3
"""Start-up to the first presented frame, two builds of the game side by side under Xvfb.

    bench/startup_launches.py PROBE_SO BEFORE_EXE AFTER_EXE [--launches N] [--data DIR]

Launches the two games in turn (before, after, before, ...), N times each, in one Xvfb. Each
launch is timed from just before the process is started to the return of the first
SDL_RenderPresent after the window was shown, stamped by PROBE_SO
(build/bench/libfirst_present_probe.so, preloaded): the present that puts the menu's first frame
in the window. The probe also stamps the return of that SDL_ShowWindow (SDL's X11 window waits
there until the window is mapped): from then until that present returns, the window shows
whatever the X server put there (black), reported as "shown before it". The CPU time the game
used by then (all threads, from /proc) is reported too: on a shared machine it moves far less
than the wall time.
Needs Xvfb and python3. The machine is shared: compare the two columns, not runs on other days.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb(work):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    if not display:
        sys.exit("Xvfb did not start")
    return xvfb, ":" + display


def launch(exe, probe, display, data, work):
    stamps = os.path.join(work, "stamps")
    if os.path.exists(stamps):
        os.remove(stamps)
    env = dict(os.environ, DISPLAY=display, LD_PRELOAD=probe, BUZZ_PROBE_FILE=stamps,
               SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"),
               XDG_STATE_HOME=os.path.join(work, "state"))
    args = [exe] + (["--data", data] if data else [])
    start = time.monotonic_ns()
    game = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    found = {}
    deadline = time.monotonic() + 20
    while "seen" not in found and time.monotonic() < deadline and game.poll() is None:
        time.sleep(0.005)
        if os.path.exists(stamps):
            with open(stamps) as f:
                for line in f:
                    what, ns = line.split()
                    found[what] = (int(ns) - start) / 1e6
    # The CPU the game has used by then, all its threads (clock ticks; the poll may add a frame).
    try:
        with open(f"/proc/{game.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        found["cpu"] = (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        pass
    game.send_signal(signal.SIGTERM)
    try:
        _, err = game.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        game.kill()
        _, err = game.communicate()
    if "seen" not in found:
        sys.exit(f"{exe}: no frame was presented\n{err.decode(errors='replace')}")
    return found


def summary(values):
    values = sorted(values)
    return (f"median {statistics.median(values):6.1f} ms, "
            f"min {values[0]:6.1f}, max {values[-1]:6.1f}, "
            f"quartiles {statistics.quantiles(values, n=4)[0]:6.1f}–"
            f"{statistics.quantiles(values, n=4)[2]:6.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("probe")
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--launches", type=int, default=10)
    parser.add_argument("--data", help="the data folder, when the games cannot find it")
    options = parser.parse_args()
    probe = os.path.abspath(options.probe)
    with tempfile.TemporaryDirectory() as work:
        xvfb, display = start_xvfb(work)
        try:
            runs = {"before": [], "after": []}
            for _ in range(options.launches):
                for name in ("before", "after"):
                    runs[name].append(launch(getattr(options, name), probe, display,
                                             options.data, work))
        finally:
            xvfb.terminate()
            xvfb.wait()
    print(f"{options.launches} launches each, alternating, under Xvfb 1366x768; "
          f"load average {os.getloadavg()[0]:.2f} at the end")
    for name, found in runs.items():
        print(f"{name:6s} first picture: {summary([f['seen'] for f in found])}")
        print(f"{'':6s} shown before it: {summary([f['seen'] - f['shown'] for f in found])}")
        cpu = [f["cpu"] for f in found if "cpu" in f]
        if cpu:
            print(f"{'':6s} CPU used by then: {summary(cpu)}")


if __name__ == "__main__":
    main()
