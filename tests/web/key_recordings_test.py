#!/usr/bin/env python3
"""The same presses give the same recording in the browser and in the Linux game.

    key_recordings_test.py SITE_DIR GAME DRIVER DATA_DIR OUT_DIR

Each way of playing of the key test (keys_test.py: the first group of the menu's track, legato
20 ms, and let go then pressed again 0, 15 and 40 ms later) is recorded twice, from the same
schedule of presses:

- by the Linux game, `GAME --record FILE`, in its real window on an Xvfb screen of the test's own
  (HOME and XDG_STATE_HOME in a folder of the test's own), the keys sent by xdotool (XTEST, as a
  keyboard's), then ended with SIGTERM, which finishes the recording first;
- by the page in headless Chromium (SITE_DIR, `?record`), the keys sent as the DevTools
  protocol's key events, as the key test sends them.

Then, for each case:

- the two recordings' input lines (`key`, `move`, `click`, `pause`, `resume`, `close`) are the
  same lines in the same order, and they are the presses sent. No input line is set aside: the
  pointer is parked in the screen's corner, outside the window, before the game starts, so its
  window maps with no pointer over it and gives no `move`;
- both hold frame times (`dt`), frames and checks: those follow each side's own clock, so they
  are only required to be there; each holds its `seed` line (each start draws its own seed); any
  other set-up line is the same on both;
- both play in the Linux scenario driver (DRIVER, with DATA_DIR) to their end with no drift.

xdotool's keys keep their order because one is sent at a time: each xdotool ends its command
with a pointer query, which the X server answers only once it has taken the key before it, and
the next xdotool starts after that. Each key goes at its time from one clock of this process, so
lateness does not add up; recordings.txt in OUT_DIR says how late the keys went on each side
(for xdotool measured as it returned, after the server had taken the key: an upper bound).

OUT_DIR receives each case's two recordings (`*-linux.buzz`, `*-page.buzz`), the driver's
scripts and answers for their replays, the game's output, and recordings.txt with the figures.
"""

import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree by the imports below
import browser_test  # noqa: E402
import keys_test  # noqa: E402
from browser_test import wait_for  # noqa: E402

SITE, GAME, DRIVER, DATA, OUT = ((sys.argv[1:6] + [None] * 5)[:5] if __name__ == "__main__"
                                 else (None,) * 5)

# What the game was given, in order: compared line for line.
INPUTS = {"key", "move", "click", "pause", "resume", "close"}
# The clock's lines and the checks: each side's own frame times, so only required to be there.
TIMED = {"dt", "frames", "check"}


def commands(recording):
    """The recording's lines as word lists, comments and blank lines left out, up to its last
    whole line (a file the game is writing may end in the middle of one)."""
    whole = recording[:recording.rfind("\n") + 1]
    return [line.split() for line in whole.splitlines()
            if line.strip() and not line.lstrip().startswith("#")]


def inputs(recording):
    return [" ".join(words) for words in commands(recording) if words[0] in INPUTS]


def set_up(recording):
    """The lines that are neither inputs nor timed: the seed by its word alone (each start
    draws its own), the others whole."""
    return [words[0] if words[0] == "seed" else " ".join(words)
            for words in commands(recording) if words[0] not in INPUTS | TIMED]


def holds_inputs(recording, count):
    """Whether `count` input lines are there, each run by a frames line after it."""
    words = commands(recording)
    seen = [i for i, line in enumerate(words) if line[0] in INPUTS]
    return len(seen) >= count and any(line[0] == "frames" for line in words[seen[-1]:])


def when_it_holds(count, text, timeout=30):
    """text() once it holds `count` inputs, or as it is after the timeout: a recording that lost
    a key is then compared as it stands, which names the line."""
    end = time.monotonic() + timeout
    while True:
        recording = text()
        if holds_inputs(recording, count) or time.monotonic() > end:
            return recording
        time.sleep(0.1)


def sent_lines(events):
    return [f"key {kind} {key}" for _, kind, key in events]


def replay(recording, name):
    """The Linux driver's last state after the whole recording, with no drift on the way
    (keys_test.drive fails on a drift line or a failed run)."""
    return keys_test.drive(recording.rstrip("\n") + "\nstate\n", name)


def late(times):
    ms = sorted(t * 1000 for t in times)
    return f"{ms[0]:.1f} to {ms[-1]:.1f} ms late (median {statistics.median(ms):.1f})"


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class LinuxScreen:
    """An Xvfb screen (-displayfd: a display number no other test holds) with the game's HOME and
    XDG_STATE_HOME in a temporary folder of its own."""

    def __init__(self):
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                raise AssertionError(f"no {tool}: scripts/install-deps.sh tests installs it")
        self.folder = tempfile.mkdtemp(prefix="buzz-key-recordings-")
        home, state = os.path.join(self.folder, "home"), os.path.join(self.folder, "state")
        os.makedirs(home)
        os.makedirs(state)
        given, told = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(told), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(told,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(told)
        number = b""
        end = time.monotonic() + 30
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([given], [], [], max(0.0, end - time.monotonic()))
            chunk = os.read(given, 16) if ready else b""
            if not chunk:
                os.close(given)
                self.close()
                raise AssertionError("Xvfb gave no display number within 30 s")
            number += chunk
        os.close(given)
        self.env = {**os.environ, "DISPLAY": ":" + number.decode().strip(), "HOME": home,
                    "XDG_STATE_HOME": state, "SDL_VIDEODRIVER": "x11",
                    "SDL_AUDIODRIVER": "dummy"}
        self.env.pop("WAYLAND_DISPLAY", None)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=30, check=True).stdout

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait(timeout=30)
        shutil.rmtree(self.folder, ignore_errors=True)


class LinuxGame:
    """`GAME --record PATH` on the screen, from start-up until the keys sent are recorded."""

    def __init__(self, screen, path, log):
        self.screen, self.path = screen, path
        # Out of the window's way, so that its mapping gives the game no pointer.
        screen.xdotool("mousemove", "0", "0")
        self.process = subprocess.Popen([GAME, "--data", DATA, "--record", path], env=screen.env,
                                        stdout=log, stderr=subprocess.STDOUT)

    def wait_until_up(self):
        screen, path = self.screen, self.path
        window = wait_for("the game's window", self.window, timeout=60)
        screen.xdotool("windowfocus", "--sync", window)
        # As on the page: the first press once the first second's frames are written.
        wait_for("the first second's check", lambda: "\ncheck " in read(path), timeout=60)

    def window(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the game ended with status {self.process.returncode}")
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid)], env=self.screen.env, capture_output=True,
                               text=True, timeout=30).stdout.split()
        return found[0] if found else None

    def play(self, events):
        """Sends the events at their times from now, one xdotool at a time; returns how late
        each one had been taken when its xdotool returned."""
        start = time.monotonic() + 0.1
        late = []
        for at, kind, key in events:
            while time.monotonic() < start + at:
                time.sleep(0.0005)
            # keydown's and keyup's own wait after the key is 12 ms unless told otherwise; the
            # pointer query after it returns once the server has taken the key.
            self.screen.xdotool("key" + kind, "--delay", "0", key.lower(), "getmouselocation")
            late.append(time.monotonic() - start - at)
        return late

    def end(self):
        """SIGTERM, which the game answers by finishing its recording; its whole text."""
        self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=60)
        if status != -signal.SIGTERM:
            raise AssertionError(f"the game ended with status {status}, not by SIGTERM")
        return read(self.path)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class KeyRecordings(keys_test.PageKeys):
    """The Linux game and the page, each given the same presses, one case after the other."""

    @classmethod
    def setUpClass(cls):
        browser_test.OUT = keys_test.OUT = OUT
        keys_test.DRIVER, keys_test.DATA = DRIVER, DATA
        os.makedirs(OUT, exist_ok=True)
        cls.screen = LinuxScreen()
        try:
            cls.open_page(SITE, "key-recordings", "?record")
        except BaseException:
            cls.screen.close()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            super().tearDownClass()
        finally:
            cls.screen.close()

    def record_on_linux(self, events, name):
        path = os.path.join(OUT, f"{name}-linux.buzz")
        if os.path.exists(path):
            os.remove(path)
        with open(os.path.join(OUT, f"{name}-linux.log"), "w") as log:
            game = LinuxGame(self.screen, path, log)
            try:
                game.wait_until_up()
                late = game.play(events)
                when_it_holds(len(events), lambda: read(path))
                return game.end(), late
            finally:
                game.kill()

    def record_on_page(self, events, name):
        self.load()
        late = self.play(events)
        recording = when_it_holds(len(events), lambda: self.web.js("return Module.recording()"))
        with open(os.path.join(OUT, f"{name}-page.buzz"), "w") as f:
            f.write(recording)
        return recording, late

    def test_the_same_presses_give_the_same_recording(self):
        with open(os.path.join(OUT, "recordings.txt"), "w") as figures:
            for case, events in keys_test.CASES.items():
                with self.subTest(case):
                    self.compare(case, events, figures)
        self.assertEqual(self.page_errors(), "")

    def compare(self, case, events, figures):
        name = case.replace(" ", "-")
        linux, linux_late = self.record_on_linux(events, name)
        page, page_late = self.record_on_page(events, name)

        sent = sent_lines(events)
        self.assertEqual(inputs(linux), sent, "the Linux game recorded other inputs than sent")
        self.assertEqual(inputs(page), inputs(linux),
                         "the page recorded other inputs than the Linux game")
        for side, recording in (("Linux game", linux), ("page", page)):
            words = {line[0] for line in commands(recording)}
            self.assertLessEqual(TIMED, words, f"the {side}'s recording lacks frame times or checks")
            self.assertIn("seed", set_up(recording), f"the {side}'s recording has no seed")
        self.assertEqual(set_up(page), set_up(linux), "the set-up lines differ")

        replayed = {side: replay(recording, f"{name}-{side}-replayed")
                    for side, recording in (("linux", linux), ("page", page))}
        frames = {side: sum(int(words[1]) for words in commands(recording)
                            if words[0] == "frames")
                  for side, recording in (("linux", linux), ("page", page))}
        for side in ("linux", "page"):
            self.assertEqual(replayed[side]["frame"], frames[side],
                             f"the driver did not play the {side} recording to its end")
        # For the figures: how each side's lines ended, in the driver, as the last key went up.
        played = {}
        for side, recording in (("linux", linux), ("page", page)):
            state = keys_test.drive(keys_test.cut_at_frame(
                recording, keys_test.frame_of_last_key(recording)), f"{name}-{side}-released")
            played[side] = "".join("+" if line["pressed"] and not line["failed"] else "-"
                                   for line in state["engine"]["note_lines"])
        figures.write(
            f"{case}: {len(sent)} key lines the same; keys sent {late(linux_late)} by xdotool, "
            f"{late(page_late)} by the DevTools protocol; {frames['linux']} frames on Linux, {frames['page']} on "
            f"the page, both replayed with no drift; lines played in time (+) as the last key went up: "
            f"Linux {played['linux']}, page {played['page']}\n")
        figures.flush()


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
