// Where the instruction overlay, its pictures, its lines and page 3's key letters land in a
// drawn frame, and what the menu screen draws over what.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "menu/instructions.hpp"
#include "menu/menu.hpp"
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
  const Image& picture = app.menu_assets.pages[0];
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
  app.menu.settings.show_instruction = true;
  const Frame page1(app);

  EXPECT_EQ(page1.at(left_of_sheet.x, left_of_sheet.y), plain.at(left_of_sheet.x, left_of_sheet.y));
  expect_near(page1.at(sheet_start.x, sheet_start.y),
              whitened(plain.at(sheet_start.x, sheet_start.y)), "overlay's first column");
  expect_near(page1.at(sheet_end.x, sheet_end.y), whitened(plain.at(sheet_end.x, sheet_end.y)),
              "overlay at the right edge");
  expect_near(page1.at(left_of_picture.x, left_of_picture.y),
              whitened(plain.at(left_of_picture.x, left_of_picture.y)), "left of the picture");
  EXPECT_EQ(page1.at(picture_corner.x, picture_corner.y), picture_pixel(1, 0, 0));
  EXPECT_EQ(page1.at(in_picture.x, in_picture.y), picture_pixel(1, 10, 10));

  for (int page = 2; page <= 5; ++page) {
    app.menu.settings.instruction_page = page;
    const Frame f(app);
    EXPECT_EQ(f.at(in_picture.x, in_picture.y), picture_pixel(page, 10, 10)) << "page " << page;
  }

  // Page 6 has no picture: the sheet alone.
  app.menu.settings.instruction_page = 6;
  const Frame page6(app);
  expect_near(page6.at(in_picture.x, in_picture.y), whitened(plain.at(in_picture.x, in_picture.y)),
              "page 6 where the pictures go");
}

TEST_F(InstructionOverlay, KeyLettersInTheirNoteLineColours) {
  app.menu.settings.show_instruction = true;
  app.menu.settings.instruction_page = 3;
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

// Page by page: the heading in gold at the top, the body lines in their
// outline down to the page's last line, and nothing of the other pages. Exact
// gold and exact black never occur in the whitened sheet, so any such pixel
// between the sheet's left edge and the picture is text.
TEST_F(InstructionOverlay, EachPageDrawsOnlyItsOwnLinesInTheirStyles) {
  struct Page {
    int page;
    int last_y;  // the anchor y of the page's last line, fraction dropped
  };
  const Page pages[] = {{1, 250}, {2, 300}, {3, 212}, {4, 400}, {5, 300}, {6, 300}};
  app.menu.settings.show_instruction = true;
  for (const Page& p : pages) {
    SCOPED_TRACE("page " + std::to_string(p.page));
    app.menu.settings.instruction_page = p.page;
    const Frame f(app);
    // The heading stands on y 25, centred on x 700; "ВАЖНО" on page 5 is body text.
    EXPECT_TRUE(f.has_in({650, 0, 100, 25}, colors::Gold));
    EXPECT_FALSE(f.has_in({400, 25, 600, 395}, colors::Gold));
    // The last line's outline ends within 2 pixels below its anchor; from there down to
    // the picture there is no text.
    EXPECT_TRUE(f.has_in({400, p.last_y - 12, 600, 13}, colors::Black));
    EXPECT_FALSE(f.has_in({400, p.last_y + 3, 600, 420 - (p.last_y + 3)}, colors::Black));
  }
}

// The menu screen: the hovered button in its hover colours, and the note track
// last, so a falling line covers the label it passes over.
using MenuScreen = menu_testing::MenuFixture;

TEST_F(MenuScreen, TrackIsDrawnOverTheButtons) {
  // The middle column (x 43 to 67) over the left end of "Одинарный (выкл)".
  const Rect line_box{43, 270, 25, 30};
  const Frame plain(app);
  ASSERT_TRUE(plain.has_in(line_box, Button::default_color) ||
              plain.has_in(line_box, Button::default_ocolor))
      << "the label no longer reaches the middle column";

  tonerain::NoteLine line(2, 0.0, 0.0);
  line.height = 30;
  line.y = 300;
  app.engine.note_lines.push_back(line);
  const Frame with_line(app);
  for (int y = line_box.y; y < line_box.y + line_box.h; ++y) {
    for (int x = line_box.x; x < line_box.x + line_box.w; ++x) {
      const bool border = x < line_box.x + 3 || x >= line_box.x + line_box.w - 3 ||
                          y < line_box.y + 3 || y >= line_box.y + line_box.h - 3;
      const Color c = border ? middle_line_colors.border : middle_line_colors.fill;
      ASSERT_EQ(with_line.at(x, y), (Rgb{c.r, c.g, c.b})) << x << ", " << y;
    }
  }
}

TEST_F(MenuScreen, HoveredButtonIsDrawnInTheHoverColours) {
  const Rect play = app.menu.buttons.at("PLAY").collision;
  const Frame plain(app);
  EXPECT_TRUE(plain.has_in(play, Button::default_color));
  EXPECT_FALSE(plain.has_in(play, Button::hovered_color));

  on_mouse_move(app, {200, 62});
  const Frame hovered(app);
  EXPECT_TRUE(hovered.has_in(play, Button::hovered_color));
  EXPECT_TRUE(hovered.has_in(play, Button::hovered_ocolor));
  EXPECT_FALSE(hovered.has_in(play, Button::default_color));
  // Only the button under the pointer changes.
  EXPECT_TRUE(hovered.has_in(app.menu.buttons.at("INSTRUCTION").collision, Button::default_color));
}

}  // namespace
}  // namespace buzz
