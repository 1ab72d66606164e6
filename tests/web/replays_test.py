#!/usr/bin/env python3
"""The page's replays in headless Chromium: kept, listed, downloaded, watched, refused.

    replays_test.py SITE_DIR OUT_DIR DRIVER DATA_DIR

Serves SITE_DIR on 127.0.0.1 (tests/web/browser_test.py's site and WebDriver) and plays a game
with autoplay on: it must be listed under the canvas when it ends and after a reload, and its
download must be the very bytes the page keeps in IndexedDB, a recording the Linux driver
(DRIVER, with DATA_DIR) replays to the same result. A recording the Linux game made
(given_up.buzz, beside this file: a game given up with Escape, so its end does not depend on the
swarm's random numbers) dropped on the page plays in the canvas to the frame and the result
screen the Linux driver reaches; Escape and the page's button end one early; broken recordings
are refused with their line shown on the page; the page's icon is served, and nothing 404s.
OUT_DIR receives the screenshots (page-with-list.png, replay-playing.png, page-replaying.png)
and the files.
"""

import base64
import json
import os
import re
import subprocess
import sys
import unittest

import browser_test
from browser_test import PageInChromium, rgb, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
LINUX_RECORDING = os.path.join(HERE, "given_up.buzz")
# The menu's buttons, in the picture's coordinates: "Авто" and "Играть".
AUTO_BUTTON = (200, 231)
PLAY_BUTTON = (200, 62)
ESCAPE = "\ue00c"

SITE, OUT, DRIVER, DATA = (sys.argv[1:5] + [None] * 4)[:4] if __name__ == "__main__" else (None,) * 4


def linux_replay(file):
    """The Linux driver's run of a recording, with a `state` after its last line: its status, its
    last state and what it said on stderr."""
    with open(file, "rb") as f:
        script = f.read() + b"\nstate\n"
    run = subprocess.run([DRIVER, "--data", DATA, "-"], input=script, capture_output=True,
                         timeout=120)
    states = [json.loads(line) for line in run.stdout.decode().splitlines()
              if line.startswith('{"frame"') and '"shell"' in line]
    return run.returncode, states[-1] if states else None, run.stderr.decode()


def curtain_share(picture):
    """The share of the picture in the curtain's crimson (about 0.8 with it closed, none in the
    game's forest)."""
    r, g, b = picture[..., 0], picture[..., 1], picture[..., 2]
    return float(((r > 90) & (g < 80) & (r > 2 * g) & (r > 1.3 * b)).mean())


class Replays(PageInChromium):
    """One page for the whole class: the tests run in order, each from where the last left it."""

    @classmethod
    def setUpClass(cls):
        browser_test.OUT = OUT
        cls.open_page(SITE, "replays")
        cls.wait_for_game()

    @classmethod
    def wait_for_game(cls):
        wait_for("the game to start in the page", lambda: cls.web.js(
            "return typeof Module !== 'undefined' && Module.calledRun === true"
            " && Module.ccall('buzz_screen', 'string', [], []) === 'Menu'"))

    def screen(self):
        return self.web.js("return Module.ccall('buzz_screen', 'string', [], [])")

    def replay_state(self):
        return self.web.js("return document.body.dataset.replay || ''")

    def said(self):
        return self.web.js("const s = document.getElementById('replay-said');"
                           "return [s.textContent, s.classList.contains('refused')];")

    def kept(self):
        return self.web.js("return [...document.querySelectorAll('#kept li')].map(li => "
                           "[li.dataset.name, li.textContent, li.querySelector('a').download])")

    def click_picture(self, x, y):
        """A click at (x, y) of the picture (the canvas is at its own size in this window)."""
        self.web.click_at(self.canvas, x - browser_test.WIDTH // 2, y - browser_test.HEIGHT // 2)

    def key(self, value):
        self.web.s("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": value}, {"type": "pause", "duration": 50},
            {"type": "keyUp", "value": value}]}]})
        self.web.s("DELETE", "/actions")

    def drop(self, name, data):
        """`data` dropped on the page as the file `name`, as a file manager's drag would."""
        self.web.js("const bytes = Uint8Array.from(atob(arguments[1]), c => c.charCodeAt(0));"
                    "const transfer = new DataTransfer();"
                    "transfer.items.add(new File([bytes], arguments[0]));"
                    "document.getElementById('canvas').dispatchEvent(new DragEvent('drop',"
                    " {dataTransfer: transfer, bubbles: true, cancelable: true}));",
                    name, base64.b64encode(data).decode())

    def save(self, name, png):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)

    def page_shot(self, name):
        """The whole page, in a window tall enough for the list under the canvas."""
        self.web.resize(1000, 1300)
        self.save(name, base64.b64decode(self.web.s("GET", "/screenshot")))
        self.web.resize(1000, 1000)

    def test_1_a_game_played_with_autoplay_is_kept_when_it_ends(self):
        self.assertEqual(self.kept(), [])
        self.click_picture(*AUTO_BUTTON)
        self.click_picture(*PLAY_BUTTON)
        wait_for("the game screen", lambda: self.screen() == "Game", timeout=30)
        # Given up once it is up: its result screen comes, then the game is kept. (Escape while
        # the curtain still moves is not heard: it is pressed until the curtain falls on it.)
        def given_up():
            if self.screen() == "Lose":
                return True
            self.key(ESCAPE)
            return False
        wait_for("the result screen", given_up, timeout=30, every=0.5)
        kept = wait_for("the game in the list", self.kept, timeout=30)
        self.assertEqual(self.page_errors(), "")
        self.assertEqual(len(kept), 1)
        name, text, download = kept[0]
        self.assertRegex(name, r"^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-game-001\.buzz$")
        self.assertEqual(download, name)
        self.assertRegex(text, r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d — поражение, 0:\d\d — ")
        self.page_shot("page-with-list.png")

    def test_2_the_download_is_the_kept_file_and_a_replay_linux_plays(self):
        # The link's bytes and the record's in IndexedDB, both as base64.
        link, stored = self.web.s("POST", "/execute/async", {"args": [], "script": """
            const done = arguments[arguments.length - 1];
            const b64 = (bytes) => btoa(Array.from(new Uint8Array(bytes),
                                                   (c) => String.fromCharCode(c)).join(''));
            const href = document.querySelector('#kept a').href;
            fetch(href).then((r) => r.arrayBuffer()).then((linked) => {
              const open = indexedDB.open('buzzabout');
              open.onsuccess = () => {
                const all = open.result.transaction('replays').objectStore('replays').getAll();
                all.onsuccess = () => done([b64(linked), b64(all.result[0].bytes)]);
              };
            });"""})
        link, stored = base64.b64decode(link), base64.b64decode(stored)
        self.assertEqual(link, stored)
        file = os.path.join(OUT, "kept.buzz")
        with open(file, "wb") as f:
            f.write(link)
        self.assertTrue(link.startswith(b"# Buzzabout replay: game 1 of the session"), link[:80])
        self.assertIn(b"\nset autoplay 1\n", link)
        # Its numbers written as Linux writes them.
        self.assertIn(b"\nset time_left 60\n", link)
        self.assertIn(b"\nkey down Escape\n", link)
        status, state, said = linux_replay(file)
        self.assertEqual(status, 0, said)
        # Same version and data: the driver has nothing to warn of.
        self.assertEqual(said, "")
        self.assertEqual(state["shell"]["game_state"], "Lose")

    def test_3_kept_games_stay_after_a_reload(self):
        before = self.kept()
        self.web.s("POST", "/refresh", {})
        self.canvas = self.web.element("#canvas")
        type(self).canvas = self.canvas
        self.wait_for_game()
        self.assertEqual(wait_for("the list after the reload", self.kept, timeout=30), before)

    def test_4_a_linux_recording_dropped_on_the_page_plays_to_its_result(self):
        with open(LINUX_RECORDING, "rb") as f:
            recording = f.read()
        status, state, said = linux_replay(LINUX_RECORDING)
        self.assertEqual(status, 0, said)
        self.drop("given_up.buzz", recording)
        wait_for("the replay to start", lambda: self.replay_state() == "playing", timeout=30)
        # (Said first; what its header says of another version or data may follow.)
        text, refused = self.said()
        self.assertTrue(text.startswith("Повтор given_up.buzz: Escape или кнопка заканчивают его"),
                        text)
        self.assertFalse(refused)
        # The game screen of the recording once the curtain has opened on it, its pointer drawn.
        wait_for("the recorded game", lambda: self.screen() == "Game", timeout=30)

        def opened():
            png = self.web.element_png(self.canvas)
            return png if curtain_share(rgb(png)) < 0.05 else None
        self.save("replay-playing.png", wait_for("the curtain to open", opened, timeout=30))
        self.page_shot("page-replaying.png")
        # Played to its end, frame by frame, as the driver played it on Linux.
        wait_for("the replay's end", lambda: self.replay_state().startswith("finished"),
                 timeout=60)
        self.assertEqual(self.replay_state(),
                         f"finished {state['shell']['game_state']} {state['frame']}")
        self.assertEqual(state["shell"]["game_state"], "Lose")
        # Every check line of the recording passed: the page's game is the Linux game, state for
        # state, where the recording checks it.
        self.assertIn(b"\ncheck ", recording)
        self.assertNotIn("drifted", self.said()[0])
        # Back to the live game's menu; watching recorded nothing.
        wait_for("the menu again", lambda: self.screen() == "Menu", timeout=30)
        self.assertEqual(len(self.kept()), 1)
        self.assertEqual(self.page_errors(), "")

    def test_5_escape_and_the_button_end_a_replay_early(self):
        with open(LINUX_RECORDING, "rb") as f:
            recording = f.read()
        # One from another version whose first check does not pass, dropped: it plays, and the
        # page says both.
        other_version = recording.replace(b"\n# version: ", b"\n# version: 0.0.9-", 1)
        other_version = re.sub(rb"\ncheck (\d+) [0-9a-f]+\n", rb"\ncheck \1 0123456789abcdef\n",
                               other_version, count=1)

        def dropped():
            self.drop("other_version.buzz", other_version)

        def from_the_list():
            watch = self.web.element("#kept li button")
            self.web.s("POST", f"/element/{watch}/click", {})

        def stop_button():
            self.web.s("POST", f"/element/{self.web.element('#replay-stop')}/click", {})
        for how, start, stop in (("Escape", dropped, lambda: self.key(ESCAPE)),
                                 ("button", from_the_list, stop_button)):
            with self.subTest(how=how):
                start()
                wait_for("the replay to start", lambda: self.replay_state() == "playing")
                wait_for("the recorded game", lambda: self.screen() == "Game", timeout=30)
                if start is dropped:
                    self.assertIn("this replay was recorded by version", self.said()[0])
                    self.assertIn("0.0.9-", self.said()[0])
                    wait_for("the failed check to be said",
                             lambda: "this replay drifted from its game at" in self.said()[0],
                             timeout=30)
                stop()
                wait_for("the replay to stop", lambda: self.replay_state().startswith("stopped"),
                         timeout=10)
                if start is dropped:  # (the list's game is given up in a moment)
                    self.assertEqual(self.replay_state().split()[1], "Game")
                wait_for("the menu again", lambda: self.screen() == "Menu", timeout=30)
                self.assertFalse(self.web.js("return document.getElementById('replay-stop')"
                                             ".hidden === false"))
        self.assertEqual(len(self.kept()), 1, "a replay was kept as a game")

    def test_6_a_broken_recording_is_refused_with_its_line(self):
        with open(LINUX_RECORDING, "rb") as f:
            lines = f.read().split(b"\n")
        frames = next(i for i, line in enumerate(lines) if line.startswith(b"frames "))

        def changed(at, text):
            return b"\n".join(lines[:at] + [text] + lines[at + 1:])
        cases = [
            ("a_word_for_a_number", changed(frames, b"frames many"), frames + 1),
            ("a_nul_byte", changed(frames, b"frames \0"), frames + 1),
            # A recording can only play: no screenshot from one.
            ("a_shot", changed(frames, b"shot x.png"), frames + 1),
            ("a_line_too_long", changed(3, b"#" + b"x" * 5000), 4),
        ]
        for name, data, line in cases:
            with self.subTest(name):
                before = self.replay_state()
                self.drop(f"{name}.buzz", data)
                text, refused = wait_for("the refusal", lambda: (lambda s: s if s[1] else None)(
                    self.said()), timeout=10)
                self.assertTrue(text.startswith(
                    f"Этот повтор не играется: {name}.buzz: line {line}: "), text)
                # Nothing of it played: the live game's menu is up as it was.
                self.assertEqual(self.screen(), "Menu")
                self.assertEqual(self.replay_state(), before)
                # The next case must be told apart from this one.
                self.web.js("document.getElementById('replay-said').textContent = '';"
                            "document.getElementById('replay-said').className = '';")

    def test_6b_a_file_too_large_is_refused_before_it_is_read(self):
        self.web.js("const transfer = new DataTransfer();"
                    "transfer.items.add(new File([new Uint8Array(17 << 20)], 'large.buzz'));"
                    "document.getElementById('canvas').dispatchEvent(new DragEvent('drop',"
                    " {dataTransfer: transfer, bubbles: true, cancelable: true}));")
        text, refused = wait_for("the refusal", lambda: (lambda s: s if s[1] else None)(
            self.said()), timeout=10)
        self.assertEqual(text, "Этот повтор не играется: large.buzz: larger than 16 MB; no game's "
                               "recording is that long")
        self.assertEqual(self.screen(), "Menu")

    def test_7_the_page_has_its_icon_and_nothing_is_missing(self):
        icon = self.web.s("POST", "/execute/async", {"args": [], "script": """
            const done = arguments[arguments.length - 1];
            fetch(document.querySelector('link[rel=icon]').href).then(async (r) =>
              done([r.status, r.headers.get('content-type'),
                    btoa(String.fromCharCode(...new Uint8Array(await r.arrayBuffer())))]));"""})
        status, kind, png = icon
        self.assertEqual((status, kind), (200, "image/png"))
        self.assertEqual(rgb(base64.b64decode(png)).shape, (32, 32, 3))
        missing = [(path, code) for path, code in self.site.requests if code >= 400]
        self.assertEqual(missing, [])

    def test_8_a_game_left_for_a_replay_is_kept_unfinished(self):
        before = len(self.kept())
        self.click_picture(*PLAY_BUTTON)
        wait_for("the game screen", lambda: self.screen() == "Game", timeout=30)
        with open(LINUX_RECORDING, "rb") as f:
            self.drop("given_up.buzz", f.read())
        wait_for("the replay to start", lambda: self.replay_state() == "playing")
        kept = wait_for("the game left in the list",
                        lambda: (lambda k: k if len(k) > before else None)(self.kept()),
                        timeout=30)
        self.assertIn(" — не окончена, ", kept[0][1])
        self.web.s("POST", f"/element/{self.web.element('#replay-stop')}/click", {})
        wait_for("the menu again", lambda: self.screen() == "Menu", timeout=30)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
