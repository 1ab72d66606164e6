#!/usr/bin/env python3
"""The sharp pictures on the page, in headless Chromium.

    sharp_page_test.py SITE_DIR DATA_DIR OUT_DIR [TEST...]

The page draws through WebGL (?renderer=opengles2: the test's WebGL is SwiftShader, on which the
page would choose the software renderer) on a screen of two device pixels to the CSS pixel: the
canvas's backing store is then its box times two, the page fetches the sharp pictures' package
(buzzabout-2x.data and its loader), the game checks it and draws with it, and what the canvas shows
is the sharp file's pixels, not the plain file's scaled up (DATA_DIR holds both). At one device
pixel to the CSS pixel, or with the software renderer, nothing of the package is fetched, until a
larger window or a higher pixel ratio takes the canvas across the line. A damaged package is said
on the page, naming its damaged file, as is a missing one, and the game goes on with its own
pictures. A finger's tap lands on a WebGL canvas as a click does. OUT_DIR receives the screenshots at both
factors. Uses browser_test.py's serving and Chromium helpers.
"""

import io
import os
import re
import shutil
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402

DATA = None
PACKAGE, LOADER = "/buzzabout-2x.data", "/buzzabout-2x.js"
# The menu's background, drawn over the whole picture.
BACKGROUND = "main_menu.jpg"
SHARP_IN_USE = r"^# pictures: sharp set in use after frame \d+"

CANVAS_SIZES = """
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  return {width: canvas.width, height: canvas.height, box: [box.width, box.height],
          ratio: window.devicePixelRatio};
"""


def started(web):
    return web.js("return typeof Module !== 'undefined' && Module.calledRun === true")


class SharpPage(page.PageInChromium):
    """A page at a device scale factor, with the address the class asks for."""

    factor = 2
    query = "?renderer=opengles2&frame-log"
    folder = None

    @classmethod
    def setUpClass(cls):
        cls.extra_args = [f"--force-device-scale-factor={cls.factor}"]
        cls.open_page(cls.folder or page.SITE, cls.__name__, cls.query)
        page.wait_for("the game to start in the page", lambda: started(cls.web))

    def log(self):
        return self.web.js("return Module.frameLog ? Module.frameLog() : ''") or ""

    def frames(self):
        return len(re.findall(r"^frame \d+ ", self.log(), re.M))

    def screen(self):
        return self.web.js("return Module.ccall('buzz_screen', 'string', [], [])")

    def package_requests(self):
        return [path for path, _ in self.site.requests if path.split("?")[0] in (PACKAGE, LOADER)]

    def sizes(self):
        return self.web.js(CANVAS_SIZES)

    def assert_backing_store_is_box_times(self, factor):
        sizes = self.sizes()
        self.assertEqual(sizes["ratio"], factor)
        self.assertEqual([sizes["width"], sizes["height"]],
                         [round(side * factor) for side in sizes["box"]], sizes)

    def click_play(self):
        box = self.sizes()["box"]
        scale = box[0] / page.WIDTH
        self.web.click_at(self.canvas, round((page.PLAY_BUTTON[0] - page.WIDTH / 2) * scale),
                          round((page.PLAY_BUTTON[1] - page.HEIGHT / 2) * scale))
        page.wait_for("a game after the click on Играть", lambda: self.screen() == "Game",
                      timeout=30)

    def shot(self, name):
        png = self.web.element_png(self.canvas)
        with open(os.path.join(page.OUT, name), "wb") as f:
            f.write(png)
        return page.rgb(png)


def background_distances(shot):
    """How far the shot is from the sharp background file and from the plain one scaled to the
    shot's size (mean channel difference), over the pixels where the background shows: those
    near one of the two (the menu's buttons and texts are near neither)."""
    size = shot.shape[1::-1]
    sharp = page.rgb(os.path.join(DATA, "images@2x", BACKGROUND))
    plain = page.rgb(os.path.join(DATA, "images", BACKGROUND))
    sharp = page.scaled(sharp, size) if sharp.shape != shot.shape else sharp
    plain_up = np.asarray(Image.fromarray(plain.astype(np.uint8)).resize(size, Image.BICUBIC),
                          dtype=np.int16)
    to_sharp = np.abs(shot - sharp).mean(axis=2)
    to_plain = np.abs(shot - plain_up).mean(axis=2)
    shows = np.minimum(to_sharp, to_plain) < page.CHANNEL_SLACK
    return float(to_sharp[shows].mean()), float(to_plain[shows].mean()), float(shows.mean())


class AtFactorTwoWithWebGL(SharpPage):
    """The sharp pictures fetched, checked and drawn, in a backing store of the screen's pixels."""

    def test_1_the_package_is_fetched_and_the_sharp_set_comes_into_use(self):
        page.wait_for("the sharp set in use", lambda: re.search(SHARP_IN_USE, self.log(), re.M),
                      timeout=120)
        log = self.log()
        self.assertRegex(log, r"(?m)^# renderer opengles2", "the page is to draw through WebGL")
        self.assertRegex(log, r"(?m)^# pictures: the sharp set came in at frame \d+")
        requested = self.package_requests()
        self.assertIn(PACKAGE, requested)
        self.assertIn(LOADER, requested)
        # Each once: the loader takes the package the page fetched.
        self.assertEqual(len(requested), 2, requested)
        self.assertEqual(self.web.js("return document.body.dataset.sharp"), "in")
        self.assertEqual(self.page_errors(), "")

    def test_2_the_backing_store_is_the_box_in_device_pixels(self):
        self.assert_backing_store_is_box_times(2)
        self.assertEqual(self.sizes()["box"], [page.WIDTH, page.HEIGHT])

    def test_3_the_canvas_shows_the_sharp_file(self):
        page.wait_for("the sharp set in use", lambda: re.search(SHARP_IN_USE, self.log(), re.M),
                      timeout=120)
        shot = self.shot("menu-factor-2.png")
        self.assertEqual(shot.shape[1::-1], (2 * page.WIDTH, 2 * page.HEIGHT))
        to_sharp, to_plain, shows = background_distances(shot)
        with open(os.path.join(page.OUT, "sharpness.txt"), "a") as f:
            f.write(f"factor 2, WebGL: the background shows in {shows * 100:.1f} % of the picture;"
                    f" mean difference {to_sharp:.2f} to the sharp file, {to_plain:.2f} to the"
                    " plain one scaled up\n")
        self.assertGreater(shows, 0.3, "the menu's background hardly shows")
        self.assertLess(to_sharp, 0.6 * to_plain, "the canvas shows no sharper picture")

    def test_4_a_click_on_play_still_starts_a_game(self):
        self.click_play()
        seen = self.frames()
        page.wait_for("the game's frames", lambda: self.frames() >= seen + 30, timeout=60)
        self.assertEqual(self.page_errors(), "")


class FingersWithWebGL(SharpPage):
    """A finger lands where the picture shows, on a WebGL canvas scaled into a smaller box."""

    def cdp(self, command, **params):
        return self.web.s("POST", "/goog/cdp/execute", {"cmd": command, "params": params})

    def tap(self, point):
        box = self.web.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                          "return [r.left, r.top, r.width, r.height];")
        x = box[0] + (point[0] + 0.5) * box[2] / page.WIDTH
        y = box[1] + (point[1] + 0.5) * box[3] / page.HEIGHT
        self.cdp("Input.dispatchTouchEvent", type="touchStart",
                 touchPoints=[{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def test_a_tap_on_play_starts_a_game(self):
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.web.resize(700, 700)
        self.web.s("POST", "/url", {"url": self.site.url + self.query})
        page.wait_for("the game to start in the page", lambda: started(self.web))
        page.wait_for("the canvas to shrink", lambda: self.sizes()["box"][0] < page.WIDTH,
                      timeout=10)
        seen = self.frames()
        page.wait_for("the menu's frames", lambda: self.frames() >= seen + 30, timeout=60)
        self.assert_backing_store_is_box_times(2)
        # (The first touch shows the note pads, and is a tap wherever it lands.)
        self.tap(page.PLAY_BUTTON)
        page.wait_for("a game after a tap on Играть", lambda: self.screen() == "Game", timeout=30)
        self.assertEqual(self.page_errors(), "")


class AtFactorOneWithWebGL(SharpPage):
    """Nothing of the package at one device pixel to the CSS pixel, until a larger window."""

    factor = 1

    def test_nothing_is_fetched_until_the_canvas_crosses_the_line(self):
        seen = self.frames()
        page.wait_for("120 frames", lambda: self.frames() >= seen + 120, timeout=60)
        self.assert_backing_store_is_box_times(1)
        self.shot("menu-factor-1.png")
        self.assertEqual(self.package_requests(), [])
        self.assertNotRegex(self.log(), r"(?m)^# pictures: sharp")
        # A window with room for 1500 x 1200 CSS pixels of canvas (and the browser's own bars):
        # the page fetches the package then.
        self.web.resize(1500, 1500)
        page.wait_for("the canvas to grow", lambda: self.sizes()["box"] == [1500, 1200],
                      timeout=10)
        page.wait_for("the sharp set in use after the resize",
                      lambda: re.search(SHARP_IN_USE, self.log(), re.M), timeout=120)
        self.assert_backing_store_is_box_times(1)
        self.assertIn(PACKAGE, self.package_requests())
        self.click_play()
        self.assertEqual(self.page_errors(), "")


class ZoomedWithWebGL(SharpPage):
    """The device's pixel ratio going from 1 to 2 under a canvas whose box stays: its backing
    store follows, and the package is fetched then. (DevTools' emulated ratio fires no event;
    a zoom in the browser fires the window's resize, which the test sends in its place.)"""

    factor = 1

    def test_the_ratio_alone_changes_the_backing_store_and_brings_the_package(self):
        seen = self.frames()
        page.wait_for("60 frames", lambda: self.frames() >= seen + 60, timeout=60)
        self.assertEqual(self.package_requests(), [])
        box = self.sizes()["box"]
        view = self.web.js("return [innerWidth, innerHeight]")
        self.web.s("POST", "/goog/cdp/execute", {"cmd": "Emulation.setDeviceMetricsOverride",
                                                 "params": {"width": view[0], "height": view[1],
                                                            "deviceScaleFactor": 2,
                                                            "mobile": False}})
        self.assertEqual(self.sizes()["ratio"], 2)
        self.web.js("window.dispatchEvent(new Event('resize'))")
        page.wait_for("the backing store at two device pixels to the CSS pixel",
                      lambda: self.sizes()["width"] == 2 * box[0], timeout=10)
        self.assertEqual(self.sizes()["box"], box)
        self.assert_backing_store_is_box_times(2)
        page.wait_for("the sharp set in use after the zoom",
                      lambda: re.search(SHARP_IN_USE, self.log(), re.M), timeout=120)
        # The renderer drew into the whole of the new backing store: the picture fills it.
        shot = self.shot("menu-zoomed.png")
        self.assertEqual(shot.shape[1::-1], (2 * box[0], 2 * box[1]))
        to_sharp, to_plain, shows = background_distances(shot)
        self.assertGreater(shows, 0.3, "the menu's background hardly shows")
        self.assertLess(to_sharp, 0.6 * to_plain, "the canvas shows no sharper picture")
        self.click_play()


class AtFactorTwoWithTheSoftwareRenderer(SharpPage):
    """The software renderer's canvas stays the picture's size: nothing of the package."""

    query = "?frame-log"

    def test_the_canvas_stays_the_picture_and_nothing_is_fetched(self):
        seen = self.frames()
        page.wait_for("120 frames", lambda: self.frames() >= seen + 120, timeout=60)
        self.assertRegex(self.log(), r"(?m)^# renderer software")
        sizes = self.sizes()
        self.assertEqual([sizes["width"], sizes["height"]], [page.WIDTH, page.HEIGHT])
        self.assertEqual(self.package_requests(), [])
        self.click_play()
        self.assertEqual(self.package_requests(), [])


def package_files(loader):
    """The loader's files: (name, start, end) in the package."""
    with open(loader, encoding="utf-8") as f:
        text = f.read()
    return [(name, int(start), int(end)) for name, start, end in re.findall(
        r'"filename":\s*"([^"]+)",\s*"start":\s*(\d+),\s*"end":\s*(\d+)', text)]


class BrokenPackage(SharpPage):
    """A copy of the site whose package `break_package` spoils: the page says what is wrong,
    naming the file, and the game goes on at 1x."""

    requests_made = 2  # the package and its loader, each once

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="buzz-site-")
        for name in os.listdir(page.SITE):
            shutil.copy(os.path.join(page.SITE, name), cls.folder)
        cls.expected = cls.break_package(cls.folder)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_page_says_what_is_wrong_and_the_game_goes_on_plain(self):
        said = page.wait_for("the page to say what is wrong", self.page_errors, timeout=120)
        self.assertIn(self.expected, said)
        self.assertEqual(said.count("\n"), 1, said)
        self.assertEqual(self.web.js("return document.body.dataset.sharp"), "refused")
        self.click_play()
        seen = self.frames()
        page.wait_for("the game's frames", lambda: self.frames() >= seen + 60, timeout=60)
        log = self.log()
        self.assertNotRegex(log, r"(?m)^# pictures: (sharp|the sharp)")
        # Asked for once, and not again for the game after the menu.
        self.assertEqual(len(self.package_requests()), self.requests_made,
                         self.package_requests())


class WithADamagedPackage(BrokenPackage):
    """One byte of the package changed: the picture it falls in is named."""

    @staticmethod
    def break_package(folder):
        data = os.path.join(folder, PACKAGE[1:])
        middle = os.path.getsize(data) // 2
        with open(data, "r+b") as f:
            f.seek(middle)
            byte = f.read(1)
            f.seek(middle)
            f.write(bytes([byte[0] ^ 0xFF]))
        damaged = next(name for name, start, end in package_files(os.path.join(folder, LOADER[1:]))
                       if start <= middle < end)
        return f"{damaged} does not match its SHA-256"


class WithoutThePackage(BrokenPackage):
    """A site that lost the package: its fetch is named, and the loader is never asked for."""

    requests_made = 1

    @staticmethod
    def break_package(folder):
        os.remove(os.path.join(folder, PACKAGE[1:]))
        return f"the sharp pictures are not used: {PACKAGE[1:]}: 404"


def load_tests(loader, tests, pattern):
    """Every class but the broken package's own, which is no site's."""
    return unittest.TestSuite(t for t in tests if not any(
        case.__class__ is BrokenPackage for case in t))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    page.SITE, DATA, page.OUT = sys.argv[1:4]
    # Test names after the folders run those alone.
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
