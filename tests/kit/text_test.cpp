#include "kit/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/button.hpp"
#include "kit/screen_canvas.hpp"
#include "test_folder.hpp"

namespace buzz {
namespace {

using screen_testing::Frame;
using screen_testing::Screen;

constexpr Color kBackground{0, 0, 90};
constexpr Color kFace{255, 0, 0};
constexpr Color kOutline{0, 255, 0};

std::string font_file() { return std::string(BUZZ_DATA_DIR) + "/" + FONT_FILE; }

// What SDL_ttf itself renders for a text: its size and the box of its ink.
struct Reference {
  int w = 0;
  int h = 0;
  int line_height = 0;
  Rect ink;
};

Reference reference_render(const std::string& text, int pixel_size) {
  screen_testing::sdl_and_fonts_up();
  Reference ref;
  FontPtr font{TTF_OpenFont(font_file().c_str(), pixel_size)};
  if (!font) {
    ADD_FAILURE() << "TTF_OpenFont: " << TTF_GetError();
    return ref;
  }
  ref.line_height = TTF_FontHeight(font.get());
  SurfacePtr rendered{TTF_RenderUTF8_Blended(font.get(), text.c_str(), {255, 255, 255, 255})};
  SurfacePtr s{SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0)};
  ref.w = s->w;
  ref.h = s->h;
  int left = s->w, top = s->h, right = -1, bottom = -1;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
      if (p[3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ref.ink = {left, top, right - left + 1, bottom - top + 1};
  return ref;
}

class OutlinedTextTest : public ::testing::Test {
 protected:
  OutlinedTextTest() : screen(WIDTH, HEIGHT, kBackground) {}

  // The face alone, with the outline in the background colour (blending may
  // nudge the background's blue, never its red): face_ink finds it.
  Frame face_only(const std::string& text, double size, Vec2 at) {
    screen.clear();
    draw_outlined_text(screen.gfx, text, size, kFace, kBackground, at);
    return screen.read();
  }
  Frame outlined(const std::string& text, double size, Vec2 at) {
    screen.clear();
    draw_outlined_text(screen.gfx, text, size, kFace, kOutline, at);
    return screen.read();
  }

  static Rect face_ink(const Frame& f) {
    return f.bounds([](Color c) { return c.r != 0; });
  }
  static Rect all_ink(const Frame& f) {
    return f.bounds([](Color c) { return c.r != 0 || c.g != 0; });
  }

  Screen screen;
};

// The face image is w × h with the middle of its bottom edge on the anchor: the
// ink lands where SDL_ttf put it inside that image. Texts whose glyphs all stay
// inside the font's line, so SDL_ttf's image is exactly the line.
TEST_F(OutlinedTextTest, FaceImageSitsOnTheAnchorByTheMiddleOfItsBottomEdge) {
  struct Case {
    std::string text;
    int size;
    Vec2 at;
  };
  const std::vector<Case> cases = {
      {"Играть", 37, {500, 50}},
      {"Играть", 20, {500, 50}},  // odd width: the half pixel is dropped with the position
      {"Дальше", 30, {900, 790}},
      {"Тише", 37, {275.7, 375.9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at size " + std::to_string(c.size));
    const Reference ref = reference_render(c.text, c.size);
    ASSERT_EQ(ref.h, ref.line_height) << "pick a text that stays inside the font's line";
    const int left = trunc_px(c.at.x - ref.w / 2.0);
    const int top = trunc_px(c.at.y - ref.h);
    const Rect expected{left + ref.ink.x, top + ref.ink.y, ref.ink.w, ref.ink.h};
    EXPECT_EQ(face_ink(face_only(c.text, c.size, c.at)), expected);
  }
}

// SDL_ttf makes its image taller when a glyph reaches past the font's line
// (the breve of Й at the top, the tail of р at size 50 at the bottom). The
// text is still laid out as one line, so the base line does not move: the
// other letters stand exactly where they stand without that glyph, and the
// glyph's parts beyond the line are drawn whole.
TEST_F(OutlinedTextTest, GlyphsBeyondTheLineDoNotShiftTheText) {
  for (int size : {20, 37, 50}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const int line = reference_render("Е", size).line_height;
    EXPECT_EQ(screen.gfx.text("ЙЕ", size, kFace).h, line);
    EXPECT_EQ(screen.gfx.text("Ер", size, kFace).h, line);

    const Rect plain = face_ink(face_only("Е", size, {500, 400}));
    const Rect tall = face_ink(face_only("ЙЕ", size, {500, 400}));
    const Rect deep = face_ink(face_only("Ер", size, {500, 400}));
    EXPECT_EQ(tall.y + tall.h, plain.y + plain.h);  // both stand on the base line
    EXPECT_EQ(deep.y, plain.y);                     // the capital's top is the top
    EXPECT_LT(tall.y, plain.y);                     // the breve shows above the capitals
  }
  const Rect plain50 = face_ink(face_only("Е", 50, {500, 400}));
  const Rect deep50 = face_ink(face_only("Ер", 50, {500, 400}));
  EXPECT_GT(deep50.y + deep50.h, plain50.y + plain50.h);  // the tail of р shows below the line
  ASSERT_GT(reference_render("Ер", 50).h, reference_render("Е", 50).h)
      << "the font no longer reaches below its line at size 50; pick another glyph";
}

TEST_F(OutlinedTextTest, OutlineReachesTwoPixelsBeyondTheFaceOnEverySide) {
  const Rect face = face_ink(face_only("Играть", 37, {500, 50}));
  const Frame both = outlined("Играть", 37, {500, 50});
  EXPECT_EQ(all_ink(both),
            (Rect{face.x - 2, face.y - 2, face.w + 4, face.h + 4}));
  EXPECT_GT(both.count(kOutline), 0);
}

// The face is drawn last: wherever the face image is fully opaque, no outline
// shows.
TEST_F(OutlinedTextTest, FaceIsDrawnOverTheOutline) {
  const std::string text = "Бриндлвик спасён!";
  const Vec2 at{500, 700};
  const Image& image = screen.gfx.text(text, 50, kFace);
  screen.clear();
  screen.gfx.draw(image, at.x - image.w / 2.0, at.y - image.h);
  const Frame face = screen.read();
  const Frame both = outlined(text, 50, at);
  int solid = 0;
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      if (face.at(x, y) == kFace) {
        ++solid;
        ASSERT_EQ(both.at(x, y), kFace) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(solid, 100);
}

TEST_F(OutlinedTextTest, SizeLosesItsFraction) {
  const Frame at_37 = outlined("Как играть", 37, {200, 450});
  EXPECT_EQ(outlined("Как играть", 37.5, {200, 450}), at_37);
  EXPECT_EQ(outlined("Как играть", 37.99, {200, 450}), at_37);
  EXPECT_NE(outlined("Как играть", 38, {200, 450}), at_37);
}

TEST_F(OutlinedTextTest, EmptyTextDrawsNothing) {
  EXPECT_EQ(outlined("", 30, {500, 400}), Screen(WIDTH, HEIGHT, kBackground).read());
}

TEST(OutlinedTextFontTest, MissingFontNamesTheFile) {
  const std::filesystem::path empty = test_support::test_folder("no-font");
  Screen screen(100, 100, kBackground, empty);
  try {
    draw_outlined_text(screen.gfx, "Тише", 20, kFace, kOutline, {50, 50});
    ADD_FAILURE() << "no error without a font";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::filesystem::path(e.file()), empty / FONT_FILE);
  }
}

// A button draws its label at one and a half times its size, fraction
// dropped (25 → 37), in the colours of its hover state.
TEST_F(OutlinedTextTest, ButtonDrawsItsLabelInTheColoursOfItsHoverState) {
  Button b("Тише", {275, 375}, 25);
  const auto label = [this](Color color, Color ocolor) {
    screen.clear();
    draw_outlined_text(screen.gfx, "Тише", 37, color, ocolor, {275, 375});
    return screen.read();
  };
  const auto button = [&] {
    screen.clear();
    b.to_screen(screen.gfx);
    return screen.read();
  };

  const Frame plain = button();
  EXPECT_EQ(plain, label(Button::default_color, Button::default_ocolor));
  EXPECT_GT(plain.count(Button::default_color), 0);
  EXPECT_GT(plain.count(Button::default_ocolor), 0);
  EXPECT_EQ(plain.count(Button::hovered_color), 0);

  b.hover = true;
  const Frame hovered = button();
  EXPECT_EQ(hovered, label(Button::hovered_color, Button::hovered_ocolor));
  EXPECT_GT(hovered.count(Button::hovered_color), 0);
  EXPECT_GT(hovered.count(Button::hovered_ocolor), 0);
  EXPECT_EQ(hovered.count(Button::default_color), 0);

  b.hover = false;
  EXPECT_EQ(button(), plain);
}

}  // namespace
}  // namespace buzz
