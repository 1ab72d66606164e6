// Held frames: a frame's drawing calls reach the renderer only when they differ from the last
// frame sent, and then exactly as they would have been drawn straight away.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/screen_canvas.hpp"

namespace buzz {
namespace {

using screen_testing::Frame;
using screen_testing::Screen;

constexpr int W = 120;
constexpr int H = 80;

// A small scene with every kind of call: a text picture, a blended fill, two runs of opaque
// rectangles (so that the second run's rectangles sit behind the first's in the held frame) and a
// border.
struct Scene {
  int text_x = 4;
  std::uint8_t alpha = 128;
  Color spans = {0, 200, 0};
  int span_y = 30;
  bool border = true;

  void draw(Gfx& gfx) const {
    gfx.draw(gfx.text("Ab", 20, {255, 255, 255}), text_x, 2);
    gfx.fill_rect({10, 20, 30, 10}, {200, 0, 0}, alpha);
    const SDL_Rect first[] = {{50, 10, 5, 5}, {60, 10, 5, 5}};
    gfx.fill_rects(first, {0, 0, 200});
    const SDL_Rect second[] = {
        {50, span_y, 20, 1}, {52, span_y + 1, 16, 1}, {55, span_y + 2, 10, 1}};
    gfx.fill_rects(second, spans);
    if (border) gfx.draw_border({80, 40, 30, 30}, 3, {255, 215, 0});
  }
};

Frame drawn_straight(const Scene& scene) {
  Screen screen(W, H);
  scene.draw(screen.gfx);
  return screen.read();
}

TEST(HeldFrames, AFrameIsSentOnlyWhenItDiffersFromTheLastOneSent) {
  struct Case {
    const char* name;
    std::function<void(Screen&, Scene&)> change;
    bool sent;
  };
  const Case cases[] = {
      {"the same calls", [](Screen&, Scene&) {}, false},
      {"a picture one pixel over", [](Screen&, Scene& s) { s.text_x += 1; }, true},
      {"a blended fill one step more transparent", [](Screen&, Scene& s) { s.alpha = 127; }, true},
      {"a run of rectangles in another colour",
       [](Screen&, Scene& s) {
         s.spans = {0, 201, 0};
       },
       true},
      {"a run of rectangles one row down", [](Screen&, Scene& s) { s.span_y += 1; }, true},
      {"one call fewer", [](Screen&, Scene& s) { s.border = false; }, true},
      // Pictures are told apart by their numbers: one made but not drawn changes nothing.
      {"a picture made but not drawn",
       [](Screen& screen, Scene&) {
         screen.gfx.text("new", 20, {1, 2, 3});
       },
       false},
      {"a redraw asked for", [](Screen& screen, Scene&) { screen.gfx.redraw(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(W, H);
    screen.gfx.hold_frames(true);
    Scene scene;
    scene.draw(screen.gfx);
    EXPECT_TRUE(screen.gfx.send_frame()) << "the first frame is always sent";
    c.change(screen, scene);
    scene.draw(screen.gfx);
    EXPECT_EQ(screen.gfx.send_frame(), c.sent);
    // Whatever happened, the frame after it compares with the last one drawn.
    scene.draw(screen.gfx);
    EXPECT_FALSE(screen.gfx.send_frame());
  }
}

TEST(HeldFrames, ASentFrameHasThePixelsOfOneDrawnStraightAwayAndAHeldOneTouchesNothing) {
  Scene first;
  Scene second = first;
  second.span_y = 50;
  second.alpha = 255;
  const Frame blank = Screen(W, H).read();
  const Frame first_straight = drawn_straight(first);
  const Frame second_straight = drawn_straight(second);

  Screen screen(W, H);
  screen.gfx.hold_frames(true);
  first.draw(screen.gfx);
  EXPECT_EQ(screen.read(), blank) << "nothing reaches the renderer before the send";
  ASSERT_TRUE(screen.gfx.send_frame());
  EXPECT_EQ(screen.read(), first_straight);

  screen.clear();
  first.draw(screen.gfx);
  ASSERT_FALSE(screen.gfx.send_frame());
  EXPECT_EQ(screen.read(), blank) << "a held frame draws nothing";

  second.draw(screen.gfx);
  ASSERT_TRUE(screen.gfx.send_frame());
  EXPECT_EQ(screen.read(), second_straight);
}

TEST(HeldFrames, APictureMadeWhereAFreedOneWasIsSentEvenAtTheFreedOnesAddress) {
  Screen screen(W, H);
  const auto square = [&](Color c) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32)};
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, c.r, c.g, c.b, 255));
    return screen.gfx.make_image(surface.get(), "a square");
  };
  screen.gfx.hold_frames(true);
  auto picture = std::make_unique<Image>(square({255, 0, 0}));
  screen.gfx.draw(*picture, 5, 5);
  ASSERT_TRUE(screen.gfx.send_frame());
  ASSERT_EQ(screen.read().at(7, 7), (Color{255, 0, 0}));

  // The same call with another picture of the same size: SDL is free to put the new texture where
  // the freed one was, and usually does.
  const SDL_Texture* freed = picture->texture.get();
  picture.reset();
  picture = std::make_unique<Image>(square({0, 0, 255}));
  screen.gfx.draw(*picture, 5, 5);
  EXPECT_TRUE(screen.gfx.send_frame())
      << (picture->texture.get() == freed ? "at the freed texture's address" : "elsewhere");
  EXPECT_EQ(screen.read().at(7, 7), (Color{0, 0, 255}));
}

TEST(HeldFrames, WithoutHoldingEveryCallGoesStraightToTheRenderer) {
  Screen screen(W, H);
  std::vector<DrawCall> calls;
  screen.gfx.watch_draws(&calls);
  Scene scene;
  for (int frame = 0; frame < 2; ++frame) {
    calls.clear();
    scene.draw(screen.gfx);
    EXPECT_EQ(calls.size(), 11u) << "a picture, a fill, 2 + 3 rectangles and a border's 4 sides";
    EXPECT_TRUE(screen.gfx.send_frame());
  }
  screen.gfx.watch_draws(nullptr);
}

}  // namespace
}  // namespace buzz
