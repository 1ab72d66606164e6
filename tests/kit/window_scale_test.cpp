// Drawing into a window that shows the picture at another scale: texts rendered at the window's
// resolution, pictures scaled once for the window on the software renderer, and a window at the
// picture's own size that gets exactly the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "kit/screen_canvas.hpp"
#include "kit/text.hpp"

namespace buzz {
namespace {

using screen_testing::Frame;
using screen_testing::Screen;

constexpr Color kBackground{0, 0, 90};
constexpr Color kFace{255, 255, 0};
constexpr Color kOutline{160, 32, 240};

// A canvas of w × h showing the 1000 × 800 picture letterboxed, as the game's window does.
struct WindowScreen {
  explicit WindowScreen(int w, int h) : screen(w, h, kBackground) {
    SDL_RenderSetLogicalSize(screen.gfx.renderer(), WIDTH, HEIGHT);
  }
  Frame draw(const std::function<void(Gfx&)>& drawing) {
    screen.clear();
    drawing(screen.gfx);
    screen.gfx.send_frame();
    return screen.read();
  }
  Screen screen;
};

// Pixels that are neither the background nor one of the text's two colours: the antialiased
// edges, which a text scaled up after rendering has twice as wide.
int blended_pixels(const Frame& frame) {
  int n = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const Color c = frame.at(x, y);
      n += c != kBackground && c != kFace && c != kOutline ? 1 : 0;
    }
  }
  return n;
}

TEST(WindowScale, TextAtScaleTwoTakesTwiceThePixelsEachWayAndStaysSharp) {
  struct Case {
    const char* text;
    double size;
    Vec2 anchor;
  };
  const Case cases[] = {
      {"Играть", 75, {200, 100}},
      {"Йё 42", 37.5, {500, 400}},  // glyphs above the line, a size with a fraction
      {"0", 120, {900, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto text = [&c](Gfx& gfx) {
      draw_outlined_text(gfx, c.text, c.size, kFace, kOutline, c.anchor);
    };
    const Rect one = WindowScreen(1000, 800).draw(text).bounds_of_all_but(kBackground);
    WindowScreen doubled(2000, 1600);
    const Frame two = doubled.draw(text);
    const Rect ink = two.bounds_of_all_but(kBackground);
    // Twice the size, in the same place of the picture (the font at twice the size is not
    // exactly twice as wide: a few pixels either way).
    EXPECT_NEAR(ink.w, 2 * one.w, 6);
    EXPECT_NEAR(ink.h, 2 * one.h, 6);
    EXPECT_NEAR(ink.x, 2 * one.x, 4);
    EXPECT_NEAR(ink.y + ink.h, 2 * (one.y + one.h), 4);

    // The same text as a picture scaled up by the renderer: edges twice as wide.
    const Frame scaled = doubled.draw([&c](Gfx& gfx) {
      const int px = trunc_px(c.size);
      const Image& outline = gfx.text(c.text, px, kOutline);
      const Image& face = gfx.text(c.text, px, kFace);
      const double x = c.anchor.x - face.w / 2.0;
      const double y = c.anchor.y - face.h;
      for (const Vec2 d : {Vec2{2, 2}, Vec2{2, -2}, Vec2{-2, 2}, Vec2{-2, -2}}) {
        gfx.draw(outline, x + d.x, y + d.y);
      }
      gfx.draw(face, x, y);
    });
    EXPECT_LT(blended_pixels(two), 0.75 * blended_pixels(scaled))
        << "rendered at the window's resolution, not scaled up";
  }
}

// The window at the picture's own size (the logical size set, scale 1) draws exactly what the
// headless driver and the recorded runs draw.
TEST(WindowScale, AWindowAtThePicturesOwnSizeGetsExactlyThePicture) {
  const auto scene = [](Gfx& gfx) {
    gfx.draw(gfx.load_image("images/background.jpg"), 0, 0);
    const auto gnatling = gfx.shared_image("images/gnatling_pink_left_fly1.png");
    gfx.draw(*gnatling, 301.7, 222.2);
    draw_outlined_text(gfx, "Баззабаут", 75, kFace, kOutline, {500, 300});
  };
  Screen plain(WIDTH, HEIGHT, kBackground);
  scene(plain.gfx);
  plain.gfx.send_frame();
  const Frame expected = plain.read();

  for (const bool prescale : {false, true}) {
    SCOPED_TRACE(prescale ? "pictures scaled once" : "pictures scaled at each copy");
    WindowScreen window(WIDTH, HEIGHT);
    window.screen.gfx.prescale_pictures(prescale);
    EXPECT_TRUE(window.draw(scene) == expected);
  }
}

// Mean of the absolute differences of two frames' channels.
double mean_difference(const Frame& a, const Frame& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Color p = a.at(x, y), q = b.at(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

TEST(WindowScale, PicturesScaledOnceLookLikePicturesScaledAtEachCopy) {
  struct Pictures {
    explicit Pictures(Gfx& gfx)
        : background(gfx.load_image("images/background.jpg")),
          gnatling(gfx.shared_image("images/gnatling_pink_left_fly1.png")) {}
    void draw(Gfx& gfx) const {
      gfx.draw(background, 0, 0);
      gfx.draw(*gnatling, 300, 220);
      gfx.draw(*gnatling, 640.5, 97);  // the same picture twice
    }
    Image background;
    std::shared_ptr<const Image> gnatling;
  };
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{910, 728}, Case{2295, 1836}, Case{1366, 768}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    WindowScreen each(c.w, c.h);
    const Pictures each_pictures(each.screen.gfx);
    const Frame expected = each.draw([&](Gfx& gfx) { each_pictures.draw(gfx); });
    WindowScreen once(c.w, c.h);
    once.screen.gfx.prescale_pictures(true);
    const Pictures once_pictures(once.screen.gfx);
    const Frame first = once.draw([&](Gfx& gfx) { once_pictures.draw(gfx); });
    // Same places, same colours, up to a pixel's rounding at the pictures' edges.
    EXPECT_EQ(first.bounds_of_all_but(kBackground), expected.bounds_of_all_but(kBackground));
    EXPECT_LT(mean_difference(first, expected), 2.0);
    // The next frame draws the same from the two pictures scaled the first time.
    EXPECT_TRUE(once.draw([&](Gfx& gfx) { once_pictures.draw(gfx); }) == first);
    EXPECT_EQ(once.screen.gfx.prescaled_pictures(), 2u);
  }
}

}  // namespace
}  // namespace buzz
