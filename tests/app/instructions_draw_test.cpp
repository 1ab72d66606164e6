// Where the instruction overlay, its pictures and page 3's key letters land in a drawn frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "menu/instructions.hpp"
#include "menu_fixture.hpp"
#include "track/track.hpp"

namespace buzz {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The frame drawn into the renderer, read back whole.
class Frame {
 public:
  explicit Frame(App& app) : pixels_(WIDTH * HEIGHT) {
    draw(app);
    EXPECT_EQ(SDL_RenderReadPixels(app.platform.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                   pixels_.data(), WIDTH * 4),
              0)
        << SDL_GetError();
  }
  Rgb at(int x, int y) const {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&pixels_[y * WIDTH + x]);
    return {p[0], p[1], p[2]};
  }
  bool has_in(const Rect& box, Color c) const {
    for (int y = box.y; y < box.y + box.h; ++y) {
      for (int x = box.x; x < box.x + box.w; ++x) {
        if (at(x, y) == Rgb{c.r, c.g, c.b}) return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::uint32_t> pixels_;
};

// White at 200 of 255 over the background.
Rgb whitened(Rgb c) {
  auto mix = [](int v) { return (255 * 200 + v * 55) / 255; };
  return {mix(c.r), mix(c.g), mix(c.b)};
}

void expect_near(Rgb got, Rgb want, const char* what) {
  EXPECT_LE(std::abs(got.r - want.r), 1) << what << ": " << got << " for " << want;
  EXPECT_LE(std::abs(got.g - want.g), 1) << what << ": " << got << " for " << want;
  EXPECT_LE(std::abs(got.b - want.b), 1) << what << ": " << got << " for " << want;
}

// The picture's own pixel, decoded the way the game decodes it.
Rgb picture_pixel(int page, int x, int y) {
  SurfacePtr raw = load_surface(std::string(BUZZ_DATA_DIR) + "/images/instruction" +
                                std::to_string(page) + ".jpg");
  SurfacePtr rgba{SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0)};
  const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
  return {p[0], p[1], p[2]};
}

using InstructionOverlay = menu_testing::MenuFixture;

TEST_F(InstructionOverlay, WhitensFromXFourHundredAndShowsThePagePicture) {
  const Image& picture = app.assets.instr[0];
  ASSERT_GT(picture.w, 20);
  ASSERT_GT(picture.h, 20);
  // Points clear of every text line and of the page buttons.
  const Point left_of_sheet{399, 330};
  const Point sheet_start{400, 330};
  const Point sheet_end{999, 5};
  const Point in_picture{490 + 10, 420 + 10};
  const Point picture_corner{490, 420};
  const Point left_of_picture{489, 430};

  const Frame plain(app);
  app.shell.show_instruction = true;
  const Frame page1(app);

  EXPECT_EQ(page1.at(left_of_sheet.x, left_of_sheet.y), plain.at(left_of_sheet.x, left_of_sheet.y));
  expect_near(page1.at(sheet_start.x, sheet_start.y), whitened(plain.at(sheet_start.x, sheet_start.y)),
              "overlay's first column");
  expect_near(page1.at(sheet_end.x, sheet_end.y), whitened(plain.at(sheet_end.x, sheet_end.y)),
              "overlay at the right edge");
  expect_near(page1.at(left_of_picture.x, left_of_picture.y),
              whitened(plain.at(left_of_picture.x, left_of_picture.y)), "left of the picture");
  EXPECT_EQ(page1.at(picture_corner.x, picture_corner.y), picture_pixel(1, 0, 0));
  EXPECT_EQ(page1.at(in_picture.x, in_picture.y), picture_pixel(1, 10, 10));

  for (int page = 2; page <= 5; ++page) {
    app.shell.instruction_page = page;
    const Frame f(app);
    EXPECT_EQ(f.at(in_picture.x, in_picture.y), picture_pixel(page, 10, 10)) << "page " << page;
  }

  // Page 6 has no picture: the sheet alone.
  app.shell.instruction_page = 6;
  const Frame page6(app);
  expect_near(page6.at(in_picture.x, in_picture.y), whitened(plain.at(in_picture.x, in_picture.y)),
              "page 6 where the pictures go");
}

TEST_F(InstructionOverlay, KeyLettersInTheirNoteLineColours) {
  app.shell.show_instruction = true;
  app.shell.instruction_page = 3;
  const Frame f(app);
  // Each letter's face sits in a box around its own x, ending at y 137.
  struct Letter {
    int x;
    LineColors colors;
  };
  const Letter letters[] = {
      {660, left_line_colors}, {700, middle_line_colors}, {740, right_line_colors}};
  for (const Letter& l : letters) {
    const Rect box{l.x - 12, 105, 24, 33};
    EXPECT_TRUE(f.has_in(box, l.colors.fill)) << "face of the letter at x " << l.x;
    EXPECT_TRUE(f.has_in(box, l.colors.border)) << "outline of the letter at x " << l.x;
    for (const Letter& other : letters) {
      if (other.x != l.x) {
        EXPECT_FALSE(f.has_in(box, other.colors.fill)) << other.x << " in " << l.x;
      }
    }
  }
}

}  // namespace
}  // namespace buzz
