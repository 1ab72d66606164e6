#!/usr/bin/env python3
"""The browser build in headless Chromium, driven over WebDriver's HTTP protocol.

    browser_test.py SITE_DIR LINUX_SHOTS_DIR OUT_DIR

Serves SITE_DIR on 127.0.0.1, loads it in Debian's headless Chromium (through chromedriver),
and compares what its canvas shows with the Linux driver's screenshots of the same states
(LINUX_SHOTS_DIR: menu.png, game.png). OUT_DIR receives the browser's screenshots and the
difference figures. The page's sound must wait for the first click (the browsers' autoplay
rule), with a line on the page saying so.
"""

import base64
import functools
import http.server
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 1000, 800
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
SOUND_LINE = "Звук включится после первого щелчка или нажатия клавиши"
# "Играть" in the menu, in the picture's coordinates.
PLAY_BUTTON = (200, 60)

# How near the browser's pictures must come to Linux's. A pixel "differs" when one of its
# channels is more than CHANNEL_SLACK away. At the canvas's own size the picture is the same
# drawing, its text shaped by HarfBuzz as on Linux (measured: no pixel beyond the slack, a mean
# difference of 0.04 levels; without HarfBuzz a few button texts sat a pixel or two apart, 1.07 %
# of the pixels). MENU_SAME leaves room for a handful of pixels, not for a moved label. Scaled by
# the page, the two pictures are shrunk by different filters, which moves every
# edge (measured: 5.7 %): SCALED_SAME. A game is live, so its moving parts (Zumi, the swarm, the
# notes, the countdown) differ from the reference's frame; its still background must not:
# GAME_SAME.
CHANNEL_SLACK = 24
MENU_SAME = 0.001
SCALED_SAME = 0.08
GAME_SAME = 0.20

SITE, LINUX_SHOTS, OUT = (sys.argv[1:4] + [None] * 3)[:3] if __name__ == "__main__" else (None,) * 3


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, probe, timeout=90.0, every=0.25):
    """Polls until probe() gives something true; fails naming `what` after the timeout."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"waited {timeout:.0f} s for {what}")
        time.sleep(every)


class WebDriver:
    """The few WebDriver commands the test needs, over plain HTTP."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as reply:
                return json.load(reply)["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"WebDriver {method} {path}: {e.read().decode(errors='replace')}")

    def s(self, method, path, body=None):
        return self.call(method, f"/session/{self.session}{path}", body)

    def start(self, args):
        caps = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": shutil.which("chromium") or "/usr/bin/chromium",
                                   "args": args}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def js(self, script, *args):
        return self.s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def element(self, css):
        return self.s("POST", "/element", {"using": "css selector", "value": css})[ELEMENT]

    def element_png(self, element):
        return base64.b64decode(self.s("GET", f"/element/{element}/screenshot"))

    def click_at(self, element, x, y):
        """A left click at (x, y) from the element's centre, in CSS pixels."""
        origin = {ELEMENT: element}
        self.s("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [
                {"type": "pointerMove", "duration": 0, "origin": origin, "x": x, "y": y},
                {"type": "pause", "duration": 100},
                {"type": "pointerDown", "button": 0},
                {"type": "pause", "duration": 100},
                {"type": "pointerUp", "button": 0},
            ]}]})
        self.s("DELETE", "/actions")

    def resize(self, width, height):
        self.s("POST", "/window/rect", {"width": width, "height": height})


def rgb(png):
    return np.asarray(Image.open(io.BytesIO(png) if isinstance(png, bytes) else png)
                      .convert("RGB"), dtype=np.int16)


def difference(a, b):
    """The share of pixels that differ by more than CHANNEL_SLACK, and the mean difference."""
    if a.shape != b.shape:
        raise AssertionError(f"the pictures' sizes differ: {a.shape[1::-1]} and {b.shape[1::-1]}")
    d = np.abs(a - b).max(axis=2)
    return float((d > CHANNEL_SLACK).mean()), float(np.abs(a - b).mean())


def scaled(picture, size):
    return np.asarray(Image.fromarray(picture.astype(np.uint8)).resize(size, Image.BILINEAR),
                      dtype=np.int16)


class Site:
    """SITE served on a free port of 127.0.0.1, in a thread of this process."""

    def __init__(self, folder):
        # Every request the page made, as (path, status), for the tests that look for a 404.
        self.requests = requests = []

        class Quiet(http.server.SimpleHTTPRequestHandler):
            # .wasm must come as what it is, or the browser will not stream-compile it.
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm"}

            def log_request(self, code="-", size="-"):
                requests.append((self.path, int(code)))

            def log_message(self, *args):
                pass

        handler = functools.partial(Quiet, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()


class PageInChromium(unittest.TestCase):
    """A site served on 127.0.0.1 and loaded once in headless Chromium for the whole class."""

    # WebGL and everything else Chromium draws (canvas, compositing) on SwiftShader, taken for a
    # GPU; and more switches of a benchmark's.
    gpu_args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]
    extra_args = []

    @classmethod
    def open_page(cls, folder, name, query=""):
        os.makedirs(OUT, exist_ok=True)
        cls.name = name
        cls.site = Site(folder)
        port = free_port()
        cls.profile = tempfile.mkdtemp(prefix="buzz-chromium-")
        cls.driver_log = open(os.path.join(OUT, f"chromedriver-{name}.log"), "w")
        cls.chromedriver = subprocess.Popen(
            [shutil.which("chromedriver") or "/usr/bin/chromedriver", f"--port={port}"],
            stdout=cls.driver_log, stderr=subprocess.STDOUT)
        cls.web = WebDriver(port)

        def ready():
            try:
                return cls.web.call("GET", "/status").get("ready")
            except OSError:
                return False
        wait_for("chromedriver", ready, timeout=30)
        # The autoplay rule as players' browsers have it; WebGL from the software rasteriser,
        # as the machine has no GPU; a window whose page holds the canvas at its own size and
        # the line below it.
        cls.web.start(["--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                       "--autoplay-policy=user-gesture-required", *cls.gpu_args,
                       f"--user-data-dir={cls.profile}",
                       "--window-size=1000,1000", "--hide-scrollbars",
                       "--force-device-scale-factor=1"] + cls.extra_args)
        cls.web.s("POST", "/url", {"url": cls.site.url + query})
        cls.canvas = cls.web.element("#canvas")

    @classmethod
    def tearDownClass(cls):
        try:
            errors = cls.web.js("return document.getElementById('log').textContent")
            with open(os.path.join(OUT, f"page-errors-{cls.name}.txt"), "w") as f:
                f.write(errors or "")
            cls.web.s("DELETE", "")
        finally:
            cls.chromedriver.terminate()
            cls.chromedriver.wait()
            cls.driver_log.close()
            cls.site.stop()
            shutil.rmtree(cls.profile, ignore_errors=True)

    def page_errors(self):
        return self.web.js("return document.getElementById('log').textContent")


class DamagedData(PageInChromium):
    """The data package with one byte changed: the page says which file, and no game starts."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="buzz-site-")
        for name in os.listdir(SITE):
            shutil.copy(os.path.join(SITE, name), cls.folder)
        data = os.path.join(cls.folder, "buzzabout.data")
        with open(data, "r+b") as f:
            f.seek(os.path.getsize(data) // 2)
            byte = f.read(1)
            f.seek(-1, os.SEEK_CUR)
            f.write(bytes([byte[0] ^ 0xFF]))
        cls.open_page(cls.folder, "damaged")

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_data_check_fails_on_the_page(self):
        said = wait_for("the page to say what is wrong", self.page_errors, timeout=90)
        self.assertRegex(said, r"buzzabout: .*/data/\S+ does not match its SHA-256")
        # No game: nothing is drawn on the canvas, and no line promises sound.
        self.assertEqual(self.web.js("return document.getElementById('line').textContent"), "")
        canvas = rgb(self.web.element_png(self.canvas))
        self.assertEqual(int(canvas.max() - canvas.min()), 0, "something was drawn")


class InChromium(PageInChromium):
    """The page loaded once, then looked at, scaled, clicked."""

    @classmethod
    def setUpClass(cls):
        cls.open_page(SITE, "site")
        cls.linux_menu = rgb(os.path.join(LINUX_SHOTS, "menu.png"))
        cls.linux_game = rgb(os.path.join(LINUX_SHOTS, "game.png"))
        # The game's loop runs once main has returned; a second later its frames are up.
        wait_for("the game to start in the page", lambda: cls.web.js(
            "return typeof Module !== 'undefined' && Module.calledRun === true"))
        time.sleep(1.0)

    def shot(self, name):
        png = self.web.element_png(self.canvas)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)
        return rgb(png)

    def note(self, name, share, mean):
        with open(os.path.join(OUT, "differences.txt"), "a") as f:
            f.write(f"{name}: {share * 100:.3f} % of pixels differ by more than "
                    f"{CHANNEL_SLACK}, mean difference {mean:.3f}\n")

    def audio_state(self):
        return self.web.js(
            "return (Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state"
            " : 'none'")

    def canvas_box(self):
        return self.web.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                           "return [r.width, r.height];")

    def test_1_menu_at_the_canvas_own_size_is_the_linux_menu(self):
        self.assertEqual(self.page_errors(), "")
        self.assertEqual(self.canvas_box(), [WIDTH, HEIGHT])
        menu = self.shot("menu.png")
        share, mean = difference(menu, self.linux_menu)
        self.note("menu at 1000 x 800", share, mean)
        self.assertLessEqual(share, MENU_SAME, f"the menu differs from Linux's (mean {mean:.2f})")

    def test_2_the_page_says_that_sound_waits_for_the_first_click(self):
        # (Headless Chromium lets a page's audio start without a gesture whatever the autoplay
        # flag says, so the audio context's own state before the click proves nothing here.)
        self.assertEqual(self.web.js("return document.getElementById('line').textContent"),
                         SOUND_LINE)
        self.assertNotEqual(self.audio_state(), "none", "the game opened no audio")

    def test_3_scaled_page_keeps_five_to_four_and_a_click_on_play_starts_a_game(self):
        # A smaller window: the canvas shrinks to fit and keeps its shape.
        self.web.resize(700, 700)
        w, h = wait_for("the canvas to shrink", lambda: (lambda b: b if b[0] < WIDTH else None)(
            self.canvas_box()), timeout=10)
        self.assertAlmostEqual(w / h, WIDTH / HEIGHT, delta=0.01)
        menu = self.shot("menu-scaled.png")
        share, mean = difference(menu, scaled(self.linux_menu, menu.shape[1::-1]))
        self.note(f"menu scaled to {menu.shape[1]} x {menu.shape[0]}", share, mean)
        self.assertLessEqual(share, SCALED_SAME)

        # "Играть", where the scaled page shows it (offsets from the canvas's centre).
        scale = w / WIDTH
        self.web.click_at(self.canvas, round((PLAY_BUTTON[0] - WIDTH / 2) * scale),
                          round((PLAY_BUTTON[1] - HEIGHT / 2) * scale))
        wait_for("the sound to start after the click", lambda: self.audio_state() == "running",
                 timeout=10)
        self.assertEqual(self.web.js("return document.getElementById('line').textContent"), "")

        # The curtain falls and rises on the game: the picture then is the game's, far nearer to
        # Linux's game than to the menu.
        self.web.resize(1000, 1000)
        wait_for("the canvas to grow back", lambda: self.canvas_box() == [WIDTH, HEIGHT],
                 timeout=10)
        # The curtain takes its time (a software-rendered headless page may run below 60 frames
        # a second): the picture is looked at until it is the game's, or the wait gives up.
        def game_up():
            game = self.shot("game.png")
            share, mean = difference(game, self.linux_game)
            return (share, mean, game) if share <= GAME_SAME else None
        share, mean, game = wait_for("the game's screen after the click on Играть", game_up,
                                     timeout=30, every=0.5)
        self.note("game at 1000 x 800", share, mean)
        share_menu, _ = difference(game, self.linux_menu)
        self.assertLess(share, share_menu, "the picture after the click is not the game's")
        self.assertEqual(self.page_errors(), "")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
