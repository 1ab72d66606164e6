#!/usr/bin/env python3
"""Which renderer the page chose, and that the game then runs, in headless Chromium.

    renderer_test.py SITE_DIR OUT_DIR

The test's Chromium draws WebGL with SwiftShader, on the CPU, as a machine without a graphics
device does: the page must then draw with SDL's software renderer into the canvas's 2D context.
A renderer named in the page's address (?renderer=opengles2) is kept. The page's frame log
(?frame-log, read through Module.frameLog()) says which renderer was chosen and why, and its
frame lines show the game running. Uses browser_test.py's serving and Chromium helpers.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test as page  # noqa: E402

# What the test's own WebGL context says it draws with (the same question the page asks).
WEBGL_NAME = """
  const gl = document.createElement('canvas').getContext('webgl');
  if (!gl) return null;
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
"""
# Which kind of context the game's canvas has: asking for the other kind gives null.
CANVAS_CONTEXT = """
  const canvas = document.getElementById('canvas');
  if (canvas.getContext('webgl') || canvas.getContext('webgl2')) return 'webgl';
  return canvas.getContext('2d') ? '2d' : 'none';
"""
# "АВТО" and "Играть" in the menu, in the picture's coordinates.
AUTO_BUTTON = (200, 231)


class RendererInChromium(page.PageInChromium):
    """One Chromium; each test loads the page with the address it needs."""

    @classmethod
    def setUpClass(cls):
        cls.open_page(page.SITE, "renderer", "?frame-log")

    def load(self, query):
        self.web.s("POST", "/url", {"url": self.site.url + query})
        self.canvas = self.web.element("#canvas")
        page.wait_for("the game to start in the page", lambda: self.web.js(
            "return typeof Module !== 'undefined' && Module.calledRun === true"))

    def log(self):
        return self.web.js("return Module.frameLog ? Module.frameLog() : null") or ""

    def frames(self):
        return len(re.findall(r"^frame \d+ ", self.log(), re.M))

    def renderer_line(self):
        found = re.search(r"^# renderer (.*)$", self.log(), re.M)
        return found.group(1) if found else None

    def click(self, x, y):
        self.web.click_at(self.canvas, x - page.WIDTH // 2, y - page.HEIGHT // 2)

    def assert_runs(self):
        """Frames keep coming, the menu is drawn, and a game with autoplay starts and plays."""
        seen = self.frames()
        page.wait_for("60 more frames", lambda: self.frames() >= seen + 60, timeout=60)
        menu = page.rgb(self.web.element_png(self.canvas))
        self.assertGreater(int(menu.max() - menu.min()), 100, "the canvas shows no menu")
        self.click(*AUTO_BUTTON)
        self.click(*page.PLAY_BUTTON)
        # The autoplay's notes in the game: each one is a note line of the log.
        page.wait_for("the autoplay's notes in a game", lambda: re.search(
            r"^note \d+ \S+ - ", self.log(), re.M), timeout=60)
        self.assertEqual(self.page_errors(), "")

    def test_software_webgl_gets_the_software_renderer_in_a_2d_canvas(self):
        self.load("?frame-log")
        webgl = self.web.js(WEBGL_NAME)
        self.assertIn("SwiftShader", webgl or "", "the test's Chromium is to draw WebGL on the CPU")
        line = page.wait_for("the frame log's renderer line", self.renderer_line)
        self.assertTrue(line.startswith(f"software (WebGL here is {webgl}, drawn on the CPU)"),
                        line)
        # The game puts its frames on the canvas itself, not through SDL's copy in JavaScript.
        self.assertIn("; frames put on the canvas from the game's memory", line)
        self.assertEqual(self.web.js(CANVAS_CONTEXT), "2d")
        self.assert_runs()

    def test_a_renderer_named_in_the_address_is_kept(self):
        self.load("?frame-log&renderer=opengles2")
        line = page.wait_for("the frame log's renderer line", self.renderer_line)
        self.assertTrue(line.startswith("opengles2"), line)
        self.assertEqual(self.web.js(CANVAS_CONTEXT), "webgl")
        self.assert_runs()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    page.SITE, page.OUT = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
