#!/usr/bin/env python3
"""The same keys, the same judging, in the browser.

    keys_test.py SITE_DIR DRIVER DATA_DIR OUT_DIR

Plays the first group of the menu's note track on A, S and D into the page in headless Chromium
(keys sent as the DevTools protocol's key events, as a keyboard's), in the ways that put a key's
release and the next press into one frame: legato (the next key pressed before the last one is
let go) and let go then pressed again 0, 15 and 40 ms later. The page records what its game was
given (?record, as the desktop's --record), and the test then plays that recording in the
desktop's scenario driver (DRIVER, with DATA_DIR):

- the page's game took exactly the presses sent, in their order, none lost, none repeated;
- at the frame the page was asked, the desktop's engine, given the page's own frames and inputs,
  has the page's score and the page's lines, to the last bit (the score depends on every frame's
  length: the comparison runs on the page's frames, whatever a slow machine made of them), and
  passes every check of the recording (the whole game's state, once a second);
- every line ends as it ends on the desktop for the same presses at 60 frames a second (the
  driver again, from the same schedule of presses).

OUT_DIR receives each case's recording and the driver's answers.
"""

import json
import os
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree by the import below
import browser_test  # noqa: E402
from browser_test import PageInChromium, wait_for  # noqa: E402

SITE, DRIVER, DATA, OUT = (sys.argv[1:5] + [None] * 4)[:4] if __name__ == "__main__" else (None,) * 4

# The tune's bar in seconds (130 beats a minute, four beats a bar), and the first group as the
# menu's track has it: each note's key and its value (the note lasts a bar divided by it).
BAR = 4 * 60 / 130
GROUP_1 = [("A", 8), ("A", 8), ("S", 4), ("D", 4), ("S", 4),
           ("D", 8), ("S", 8), ("S", 8), ("A", 8), ("S", 2)]
KEY_CODES = {"A": 65, "S": 83, "D": 68}


def presses(overlap_ms=0, gap_ms=0):
    """(seconds, "down" | "up", key) for the first group played from its first press on time:
    each note held for its length, then the next pressed overlap_ms before the last one is let go
    (a key that plays two notes in a row is let go first), or gap_ms after it was let go."""
    events, start = [], 0.0
    for i, (key, value) in enumerate(GROUP_1):
        end = start + BAR / value
        events.append((start, "down", key))
        following = GROUP_1[i + 1][0] if i + 1 < len(GROUP_1) else None
        if overlap_ms and following and following != key:
            events.append((end + overlap_ms / 1000, "up", key))
            start = end
        else:
            events.append((end, "up", key))
            start = end + gap_ms / 1000
    return sorted(events, key=lambda e: e[0])


CASES = {
    "legato 20 ms": presses(overlap_ms=20),
    "again at once": presses(gap_ms=0),
    "again 15 ms later": presses(gap_ms=15),
    "again 40 ms later": presses(gap_ms=40),
}


def nominal_script(events, fps=60):
    """The presses at the desktop's 60 frames a second, each dispatched in the frame its time
    falls in, after the menu's first second."""
    lines, frame = ["frames 60"], 0
    for at, kind, key in events:
        due = int(at * fps)
        if due > frame:
            lines.append(f"frames {due - frame}")
            frame = due
        lines.append(f"key {kind} {key}")
    lines += ["frames 1", "state"]
    return "\n".join(lines) + "\n"


def cut_at_frame(recording, frame):
    """The recording up to the end of `frame` frames, then a state line. Inputs written before a
    frames line are dispatched in that frame's event phase, so those after the cut are left out."""
    lines, done = [], 0
    for line in recording.splitlines():
        words = line.split()
        if words[:1] == ["frames"]:
            take = min(int(words[1]), frame - done)
            if take > 0:
                lines.append(f"frames {take}")
            done += take
            if done == frame:
                break
        else:
            lines.append(line)
    if done != frame:
        raise AssertionError(f"the recording holds {done} frames, not {frame}")
    return "\n".join(lines + ["state"]) + "\n"


def frame_of_last_key(recording):
    """How many frames have run once the recording's last key has been dispatched."""
    frames = last = 0
    for line in recording.splitlines():
        if line.startswith("frames "):
            frames += int(line.split()[1])
        elif line.startswith("key "):
            last = frames + 1
    return last


def frames_in(recording):
    return sum(int(line.split()[1]) for line in recording.splitlines()
               if line.startswith("frames "))


def recorded_keys(recording):
    return [tuple(line.split()[1:3]) for line in recording.splitlines()
            if line.startswith("key ")]


def drive(script, name):
    """The driver's last state line for `script` (kept in OUT as NAME.script and NAME.jsonl). A
    recording's check lines (the whole game's state hashed once a second) must all pass."""
    with open(os.path.join(OUT, f"{name}.script"), "w") as f:
        f.write(script)
    done = subprocess.run([DRIVER, "--data", DATA, "-"], input=script, capture_output=True,
                          text=True, timeout=120)
    with open(os.path.join(OUT, f"{name}.jsonl"), "w") as f:
        f.write(done.stdout)
    if done.returncode != 0:
        raise AssertionError(f"the driver failed on {name}.script: {done.stderr}")
    drifts = [line for line in done.stdout.splitlines() if '"drift"' in line]
    if drifts:
        raise AssertionError(f"{name}.script drifted from the game it recorded: {drifts[0]}")
    states = [json.loads(line) for line in done.stdout.splitlines() if '"engine"' in line]
    return states[-1]


def outcome(lines):
    return [(bool(line["pressed"]), bool(line["failed"])) for line in lines]


class PageKeys(PageInChromium):
    """The page with ?record, and keys played into it (shared with key_recordings_test.py)."""

    def load(self):
        self.web.s("POST", "/url", {"url": self.site.url + "?record"})
        wait_for("the game to start recording", lambda: self.web.js(
            "return typeof Module !== 'undefined' && Module.calledRun === true"
            " && typeof Module.recording === 'function'"))
        # Start-up loads what the menu does not show yet one step a frame: the first press comes
        # once the recording has been written out (after about a second of frames), by when that
        # is done, so that no load holds a frame up in the middle of the tune.
        wait_for("the first second's frames", lambda: "frames" in self.web.js(
            "return Module.recording()"), timeout=30)
        # The key events as the page itself receives them, before SDL: what the browser
        # delivered, set beside what the game was given.
        self.web.js("window.keysSeen = [];"
                    "for (const type of ['keydown', 'keyup']) window.addEventListener(type, (e) =>"
                    "  window.keysSeen.push([type === 'keydown' ? 'down' : 'up', e.code.slice(3),"
                    "                        e.repeat]), true);")

    def note_track(self):
        return self.web.js("return Module.noteTrack()")

    def key(self, kind, key):
        code = KEY_CODES[key]
        event = {"type": "keyUp" if kind == "up" else "keyDown", "code": "Key" + key,
                 "key": key.lower(), "windowsVirtualKeyCode": code, "nativeVirtualKeyCode": code}
        if kind == "down":
            event["text"] = key.lower()
        self.web.s("POST", "/goog/cdp/execute",
                   {"cmd": "Input.dispatchKeyEvent", "params": event})

    def play(self, events):
        """Sends the events at their times from now; returns how late each one went. One at a
        time, each once the browser has answered the one before: two commands in flight at once
        (one sender per key, or commands sent without waiting) reach the page in the order they
        arrive, so a release and a press 20 ms apart may come the other way round, and a key
        pressed again before it is let go is one press, in the page as on the desktop."""
        start = time.monotonic() + 0.1
        late = []
        for at, kind, key in events:
            while time.monotonic() < start + at:
                time.sleep(0.0005)
            late.append(time.monotonic() - start - at)
            self.key(kind, key)
        return late


class KeysInChromium(PageKeys):
    """Each case in a page of its own (a fresh note track and a recording from its start)."""

    @classmethod
    def setUpClass(cls):
        browser_test.OUT = OUT
        os.makedirs(OUT, exist_ok=True)
        cls.open_page(SITE, "keys", "?record")

    def test_the_page_judges_the_keys_as_the_desktop_does(self):
        with open(os.path.join(OUT, "keys.txt"), "w") as figures:
            self.play_cases(figures)
        self.assertEqual(self.page_errors(), "")

    def play_cases(self, figures):
        for case, events in CASES.items():
            with self.subTest(case):
                name = case.replace(" ", "-")
                desktop = drive(nominal_script(events), f"{name}-desktop")
                # The desktop's own outcome for these presses: every line played in time.
                self.assertEqual(outcome(desktop["engine"]["note_lines"]),
                                 [(True, False)] * len(GROUP_1))

                self.load()
                late = self.play(events)
                sent = [(kind, key) for _, kind, key in events]
                # Every event has reached the page once its listener has seen them all; the game
                # takes them in its next frame's event phase, so its state is read two frames on.
                wait_for("the page to receive the keys sent", lambda: len(self.web.js(
                    "return window.keysSeen")) >= len(sent), timeout=10)
                after = self.note_track()["frame"] + 2
                page = wait_for("two more frames", lambda: (
                    lambda track: track if track["frame"] >= after else None)(self.note_track()),
                    timeout=10, every=0.05)
                # The state was read between two frames: the recording must reach that frame.
                recording = wait_for("the recording to reach the frame read", lambda: (
                    lambda text: text if frames_in(text) >= page["frame"] else None)(
                        self.web.js("return Module.recording()")), timeout=30)
                with open(os.path.join(OUT, f"{name}-page.script"), "w") as f:
                    f.write(recording)

                seen = [(kind, key) for kind, key, _ in self.web.js("return window.keysSeen")]
                self.assertEqual(seen, sent, "the browser delivered other key events than sent")
                self.assertEqual(recorded_keys(recording), sent,
                                 "the page's game was not given the presses sent")
                # The recording checks the whole game once a second: the replay passes them all.
                self.assertIn("\ncheck ", recording)
                replayed = drive(cut_at_frame(recording, page["frame"]), f"{name}-replayed")
                self.assertEqual(replayed["frame"], page["frame"])
                self.assertEqual(replayed["engine"]["score"], page["score"],
                                 "the desktop's engine on the page's frames scores otherwise")
                self.assertEqual(outcome(replayed["engine"]["note_lines"]), outcome(page["lines"]))
                self.assertEqual(outcome(page["lines"]), outcome(desktop["engine"]["note_lines"]),
                                 "the page's lines end otherwise than the desktop's")
                # For the figures: the score as the last key was let go, on the page's frames
                # and at the desktop's steady 60 frames a second.
                released = drive(cut_at_frame(recording, frame_of_last_key(recording)),
                                 f"{name}-released")
                figures.write(
                    f"{case}: the page's score {page['score']:.3f} at its frame {page['frame']}, "
                    f"the same in the driver on its frames; as the last key was let go "
                    f"{released['engine']['score']:.3f} on the page's frames, "
                    f"{desktop['engine']['score']:.3f} at 60 fps; keys sent up to "
                    f"{max(late) * 1000:.1f} ms late\n")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
