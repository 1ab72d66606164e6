#!/usr/bin/env python3
"""The browser build on a phone and a tablet, as Chromium's mobile emulation shows them.

    touch_test.py SITE_DIR LINUX_SHOTS_DIR OUT_DIR

For each device (a phone, 390 x 844, and a tablet, 820 x 1180, both upright, with touch) it
loads SITE_DIR in headless Chromium (the serving and the WebDriver of browser_test.py), and
checks that the canvas fits the screen keeping 5:4, that nothing scrolls or zooms, that the page
asks for the phone to be turned while it is upright and that the picture grows when it is, that
the first touch shows the note pads and starts the sound, that a finger on a pad plays the menu's
practice track, and that a tap on Играть starts a game. Fingers are DevTools' touch events
(Input.dispatchTouchEvent). OUT_DIR receives the screenshots (page and canvas) for looking at.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import numpy as np

import browser_test as bt

SITE, LINUX_SHOTS, OUT = (sys.argv[1:4] + [None] * 3)[:3] if __name__ == "__main__" else (None,) * 3
WIDTH, HEIGHT = bt.WIDTH, bt.HEIGHT

TURN_LINE = "Поверните экран набок: игра станет крупнее"
TOUCH_SOUND_LINE = "Звук включится после первого касания"
# In the picture's coordinates: "Играть", a spot of the menu where nothing is, and the note pads
# (the middle of each; the pads lie in the lower right corner, 110 x 100, 10 apart).
PLAY_BUTTON = (200, 60)
# (Its label right of the note track, whose lines fall over the buttons while Авто plays.)
AUTO_BUTTON, AUTO_LABEL = (200, 228), (120, 205, 330, 252)
NOTHING_THERE = (700, 350)
PADS = {"left": (695, 740), "middle": (815, 740), "right": (935, 740)}
PAD_CORNER = (640, 690, 990, 790)  # left, top, right, bottom
# The note track's column above the hit bar, below the menu's buttons: where the practice track's
# lines fall.
TRACK = (0, 460, 110, 690)
# The note lines' fills (left, middle, right), and how near a pixel must come to count.
LINE_FILLS = [(238, 135, 131), (88, 221, 67), (75, 191, 255)]
NEAR = 40


class OnATouchScreen(bt.PageInChromium):
    """One device: its screen emulated before the page loads, its fingers DevTools' touches."""

    DEVICE = None  # (name, width, height)

    @classmethod
    def setUpClass(cls):
        name, cls.w, cls.h = cls.DEVICE
        bt.OUT = OUT
        os.makedirs(OUT, exist_ok=True)
        cls.name = name
        cls.site = bt.Site(SITE)
        port = bt.free_port()
        cls.profile = tempfile.mkdtemp(prefix="buzz-chromium-")
        cls.driver_log = open(os.path.join(OUT, f"chromedriver-{name}.log"), "w")
        cls.chromedriver = subprocess.Popen(
            [shutil.which("chromedriver") or "/usr/bin/chromedriver", f"--port={port}"],
            stdout=cls.driver_log, stderr=subprocess.STDOUT)
        cls.web = bt.WebDriver(port)

        def ready():
            try:
                return cls.web.call("GET", "/status").get("ready")
            except OSError:
                return False
        bt.wait_for("chromedriver", ready, timeout=30)
        cls.web.start(["--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                       "--autoplay-policy=user-gesture-required", "--use-angle=swiftshader",
                       "--enable-unsafe-swiftshader", f"--user-data-dir={cls.profile}",
                       "--window-size=1000,1200", "--hide-scrollbars"])
        cls.emulate(cls.w, cls.h)
        cls.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        cls.web.s("POST", "/url", {"url": cls.site.url})
        cls.canvas = cls.web.element("#canvas")
        bt.wait_for("the game to start in the page", lambda: cls.web.js(
            "return typeof Module !== 'undefined' && Module.calledRun === true"))
        time.sleep(1.0)  # its first frames

    @classmethod
    def cdp(cls, command, **params):
        return cls.web.s("POST", "/goog/cdp/execute", {"cmd": command, "params": params})

    @classmethod
    def emulate(cls, w, h):
        upright = h > w
        cls.cdp("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=2,
                mobile=True, screenOrientation={"type": "portraitPrimary" if upright else
                                                "landscapePrimary", "angle": 0 if upright else 90})

    # --- the page -----------------------------------------------------------------------------

    def box(self):
        """The canvas's box in CSS pixels: left, top, width, height."""
        return self.web.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height];")

    def page(self):
        return self.web.js(
            "const e = document.scrollingElement;"
            "return {w: innerWidth, h: innerHeight, sw: e.scrollWidth, sh: e.scrollHeight,"
            " x: scrollX, y: scrollY, scale: visualViewport.scale,"
            " turn: getComputedStyle(document.getElementById('turn')).display !== 'none',"
            " turnText: document.getElementById('turn').textContent,"
            " line: document.getElementById('line').textContent,"
            " touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,"
            " select: getComputedStyle(document.body).userSelect};")

    def audio_state(self):
        return self.web.js("return (Module.SDL2 && Module.SDL2.audioContext) ?"
                           " Module.SDL2.audioContext.state : 'none'")

    def to_page(self, point):
        """A point of the picture in the page's CSS pixels."""
        left, top, w, h = self.box()
        return left + (point[0] + 0.5) * w / WIDTH, top + (point[1] + 0.5) * h / HEIGHT

    def touch(self, kind, points):
        """A touch event with these fingers down (id -> picture point) after it."""
        touch_points = []
        for finger, point in points.items():
            x, y = self.to_page(point)
            touch_points.append({"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4})
        self.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=touch_points)

    def tap(self, point):
        self.touch("touchStart", {1: point})
        time.sleep(0.1)
        self.touch("touchEnd", {})

    def canvas_shot(self, name):
        png = self.web.element_png(self.canvas)
        with open(os.path.join(OUT, f"{self.name}-{name}.png"), "wb") as f:
            f.write(png)
        return bt.rgb(png)

    def page_shot(self, name):
        png = bt.base64.b64decode(self.web.s("GET", "/screenshot"))
        with open(os.path.join(OUT, f"{self.name}-page-{name}.png"), "wb") as f:
            f.write(png)

    @staticmethod
    def part(picture, box):
        """A box of the picture's coordinates out of a screenshot of any size."""
        sy, sx = picture.shape[0] / HEIGHT, picture.shape[1] / WIDTH
        left, top, right, bottom = box
        return picture[int(top * sy):int(bottom * sy), int(left * sx):int(right * sx)]

    @staticmethod
    def line_pixels(picture):
        """How many pixels of the note track have a note line's fill."""
        track = OnATouchScreen.part(picture, TRACK)
        near = [np.abs(track - np.array(fill)).max(axis=2) <= NEAR for fill in LINE_FILLS]
        return int(np.logical_or.reduce(near).sum())

    # --- the checks, in order -------------------------------------------------------------------

    def check_fits(self, w, h):
        p = self.page()
        left, top, cw, ch = self.box()
        self.assertEqual((p["w"], p["h"]), (w, h))
        self.assertAlmostEqual(cw / ch, WIDTH / HEIGHT, delta=0.01)
        self.assertGreaterEqual(left, 0)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(left + cw, w + 0.5)
        self.assertLessEqual(top + ch, h + 0.5)
        # As large as the screen allows: the full width, or the height less the line below it.
        self.assertTrue(cw >= w - 1 or ch >= h - 2 * 15 - 1, f"canvas {cw} x {ch} in {w} x {h}")
        # Nothing to scroll, nothing zoomed.
        self.assertLessEqual(p["sw"], w)
        self.assertLessEqual(p["sh"], h)
        self.assertEqual((p["x"], p["y"], p["scale"]), (0, 0, 1))
        return p, cw

    def test_1_the_canvas_fills_the_screen_at_five_to_four_and_the_page_stays_still(self):
        p, width_upright = self.check_fits(self.w, self.h)
        self.assertEqual(p["touchAction"], "none")
        self.assertEqual(p["select"], "none")
        self.assertEqual(self.page_errors(), "")
        # Upright, the page asks for the screen to be turned, and says the sound waits for a touch.
        self.assertTrue(p["turn"])
        self.assertEqual(p["turnText"], TURN_LINE)
        self.assertEqual(p["line"], TOUCH_SOUND_LINE)
        self.page_shot("upright")

        # Turned, the picture is larger and the line about turning goes.
        self.emulate(self.h, self.w)
        bt.wait_for("the page to turn", lambda: self.page()["w"] == self.h, timeout=10)
        time.sleep(0.3)
        p, width_turned = self.check_fits(self.h, self.w)
        self.assertFalse(p["turn"])
        self.assertGreater(width_turned, width_upright)
        self.page_shot("turned")
        self.emulate(self.w, self.h)
        bt.wait_for("the page to stand up again", lambda: self.page()["w"] == self.w, timeout=10)
        time.sleep(0.3)

    def test_2_the_first_touch_shows_the_pads_and_starts_the_sound(self):
        before = self.canvas_shot("menu")
        self.tap(NOTHING_THERE)
        bt.wait_for("the sound to start with the first touch",
                    lambda: self.audio_state() == "running", timeout=10)
        self.assertEqual(self.page()["line"], "")

        def pads_up():
            after = self.canvas_shot("menu-pads")
            d = np.abs(self.part(after, PAD_CORNER) - self.part(before, PAD_CORNER)).max(axis=2)
            return [after] if (d > bt.CHANNEL_SLACK).mean() > 0.5 else None
        [after] = bt.wait_for("the note pads", pads_up, timeout=10, every=0.2)
        # Nothing else of the menu changed.
        above = (0, 0, WIDTH, PAD_CORNER[1] - 2)
        share, _ = bt.difference(self.part(after, above), self.part(before, above))
        self.assertLess(share, 0.001)

    def test_3_a_finger_on_a_pad_plays_the_practice_track(self):
        # The practice track begins with the left hint's key: its lines come and fall.
        self.assertEqual(self.line_pixels(self.canvas_shot("menu-before-pad")), 0)
        def lines_fall():
            shot = self.canvas_shot("menu-pad-held")
            return [shot] if self.line_pixels(shot) > 20 else None
        self.touch("touchStart", {1: PADS["left"]})
        try:
            [held] = bt.wait_for("the practice track's lines", lines_fall, timeout=10, every=0.2)
        finally:
            self.touch("touchEnd", {})
        # The pad is drawn pressed while held: darker than at rest.
        rest = self.canvas_shot("menu-pad-let-go")
        pad = (PADS["left"][0] - 40, PADS["left"][1] - 30, PADS["left"][0] - 20, PADS["left"][1])
        self.assertLess(self.part(held, pad).mean(), self.part(rest, pad).mean() - 10)

    def test_3b_a_tap_is_one_click(self):
        # Авто switches at each click: a tap taken twice would switch it on and off again, and
        # two taps would look the same. (The pointer rests on it after a tap: it is lit both times.)
        label = lambda: self.part(self.canvas_shot("menu-auto"), AUTO_LABEL)
        before = label()
        self.tap(AUTO_BUTTON)
        bt.wait_for("Авто lit by the tap", lambda: np.abs(label() - before).max() > 100,
                    timeout=10)
        time.sleep(0.3)
        on = label()
        self.tap(AUTO_BUTTON)
        bt.wait_for("Авто to switch off", lambda: np.abs(label() - on).max() > 100, timeout=10)
        time.sleep(0.3)
        off = label()
        self.tap(AUTO_BUTTON)
        bt.wait_for("Авто to switch on again",
                    lambda: np.abs(label() - on).max() <= bt.CHANNEL_SLACK, timeout=10)
        self.tap(AUTO_BUTTON)
        bt.wait_for("Авто to switch off again",
                    lambda: np.abs(label() - off).max() <= bt.CHANNEL_SLACK, timeout=10)

    def test_3c_the_button_puts_the_page_on_the_whole_screen_and_back(self):
        fullscreen = "return document.fullscreenElement === document.documentElement"
        self.assertFalse(self.web.js(fullscreen))
        button = self.web.js("const r = document.getElementById('fullscreen')"
                             ".getBoundingClientRect(); return [r.left + r.width / 2,"
                             " r.top + r.height / 2];")
        for want in (True, False):
            point = {"x": button[0], "y": button[1], "id": 1}
            self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[point])
            self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            bt.wait_for(f"fullscreen {want}", lambda: self.web.js(fullscreen) == want, timeout=10)
            button = self.web.js("const r = document.getElementById('fullscreen')"
                                 ".getBoundingClientRect(); return [r.left + r.width / 2,"
                                 " r.top + r.height / 2];")

    def test_4_a_tap_on_play_starts_a_game(self):
        linux_game, linux_menu = (bt.rgb(os.path.join(LINUX_SHOTS, f)) for f in
                                  ("game.png", "menu.png"))
        self.tap(PLAY_BUTTON)

        def game_up():
            game = self.canvas_shot("game")
            size = game.shape[1::-1]
            share, _ = bt.difference(game, bt.scaled(linux_game, size))
            menu_share, _ = bt.difference(game, bt.scaled(linux_menu, size))
            return share <= bt.GAME_SAME and share < menu_share
        bt.wait_for("the game's screen after a tap on Играть", game_up, timeout=30, every=0.5)
        # A finger held on a pad and another steering: the page's picture of a game by touch.
        self.touch("touchStart", {1: PADS["middle"]})
        self.touch("touchStart", {1: PADS["middle"], 2: (500, 400)})
        for i in range(10):
            self.touch("touchMove", {1: PADS["middle"], 2: (500 + 20 * i, 400 - 10 * i)})
            time.sleep(0.05)
        self.canvas_shot("game-pads")
        self.page_shot("game")
        self.touch("touchEnd", {})
        self.assertEqual(self.page_errors(), "")

    def test_5_fingers_dragged_and_pinched_scroll_and_zoom_nothing(self):
        self.touch("touchStart", {1: (500, 700)})
        for y in range(650, 0, -150):
            self.touch("touchMove", {1: (500, y)})
        self.touch("touchEnd", {})
        # Two fingers spread over the bottom of the picture, as a pinch to zoom does.
        self.touch("touchStart", {1: (480, 799)})
        self.touch("touchStart", {1: (480, 799), 2: (520, 799)})
        self.touch("touchMove", {1: (100, 799), 2: (900, 799)})
        self.touch("touchEnd", {})
        p = self.page()
        self.assertEqual((p["x"], p["y"], p["scale"]), (0, 0, 1))
        self.check_fits(self.w, self.h)


def load_tests(loader, tests, pattern):
    """The devices' classes only: the class they share is no device."""
    return unittest.TestSuite(loader.loadTestsFromTestCase(c) for c in (Phone, Tablet))


class Phone(OnATouchScreen):
    DEVICE = ("phone", 390, 844)


class Tablet(OnATouchScreen):
    DEVICE = ("tablet", 820, 1180)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
