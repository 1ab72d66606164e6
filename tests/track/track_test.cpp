#include "track/track.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/screen_canvas.hpp"

namespace buzz {
namespace {

using screen_testing::Frame;
using screen_testing::Screen;
using tonerain::EngineState;
using tonerain::NoteLine;

constexpr Color kBackground = colors::Black;
constexpr Color LightGrey = colors::LightGrey;
constexpr Color Purple = colors::Purple;
constexpr Color Gold = colors::Gold;
constexpr Color Yellow = colors::Yellow;

// A line of the given key position whose bottom edge is at `bottom`.
NoteLine line_at(int position, double height, double bottom) {
  NoteLine line(position, 0.0, 0.0);
  line.height = height;
  line.y = bottom;
  return line;
}

// The bottom-left corner of the window is all the track needs.
class TrackTest : public ::testing::Test {
 protected:
  TrackTest() : screen(120, HEIGHT, kBackground) {}

  Frame draw() {
    screen.clear();
    draw_tonerain(screen.gfx, engine);
    return screen.read();
  }

  // The first and last x of a row (between `from` and `to`) where `color` lies,
  // or {-1, -1}.
  static std::pair<int, int> span(const Frame& f, int y, Color color, int from = 0, int to = 119) {
    int first = -1, last = -1;
    for (int x = from; x <= to; ++x) {
      if (f.at(x, y) == color) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return {first, last};
  }

  Screen screen;
  EngineState engine;
};

// The capsule covers x 0 to 109 and y 700 to 719: a box with round ends.
TEST_F(TrackTest, HitBarIsALightGreyCapsule) {
  const Frame f = draw();
  EXPECT_EQ(span(f, 709, LightGrey), std::make_pair(0, 109));
  EXPECT_EQ(span(f, 710, LightGrey), std::make_pair(0, 109));
  EXPECT_EQ(f.at(10, 700), LightGrey);
  EXPECT_EQ(f.at(99, 700), LightGrey);
  EXPECT_EQ(f.bounds([](Color c) { return c != kBackground; }), (Rect{0, 700, 110, 20}));
  EXPECT_EQ(f.at(0, 700), kBackground);    // outside the left end
  EXPECT_EQ(f.at(109, 719), kBackground);  // outside the right end
  EXPECT_EQ(f.at(55, 705), LightGrey);     // no hint there in the initial state
}

// The fill lies in the lower half, y 710 to 719: a box of score / 100 × 90
// pixels from x 10 with a dot of radius 5 at each end.
TEST_F(TrackTest, ScoreFillFollowsTheScore) {
  struct Case {
    double score;
    int last_purple;  // on row 715; the fill always starts at x 5
  };
  const std::vector<Case> cases = {
      {0, 14},     // only the dot at (10, 715)
      {33.3, 43},  // 29 wide: the right dot at 39
      {50, 59},    // 45 wide: the right dot at 55
      {100, 104},  // 90 wide: the right dot at 100
      {-4.5, 14},  // below zero for a frame: only the left dot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("score " + std::to_string(c.score));
    engine.score = c.score;
    const Frame f = draw();
    EXPECT_EQ(span(f, 715, Purple), std::make_pair(5, c.last_purple));
    EXPECT_EQ(f.at(c.last_purple + 1, 715), LightGrey);
    EXPECT_EQ(f.at(4, 715), LightGrey);
    EXPECT_EQ(span(f, 709, Purple), std::make_pair(-1, -1));  // the upper half stays grey
    EXPECT_EQ(f.at(10, 710), Purple);
    EXPECT_EQ(f.at(10, 719), Purple);
    EXPECT_EQ(f.at(10, 720), kBackground);
  }
  engine.score = 50;
  const Frame half = draw();
  EXPECT_EQ(half.at(54, 710), Purple);  // the box's last column, full height
  EXPECT_EQ(half.at(54, 719), Purple);
}

// Colours of a 60-pixel line standing on y 600 in each column: rows 540 to
// 599, a 3-pixel border inside its edges, the fill within.
TEST_F(TrackTest, LinesTakeTheColoursOfTheirKey) {
  struct Case {
    int position;
    bool failed;
    bool one_key_mode;
    int left;
    LineColors colors;
  };
  const std::vector<Case> cases = {
      {1, false, false, 13, left_line_colors},  {2, false, false, 43, middle_line_colors},
      {3, false, false, 73, right_line_colors}, {3, true, false, 73, failed_line_colors},
      {1, false, true, 43, middle_line_colors},  // one-key: every line green in the middle
      {3, true, true, 43, failed_line_colors},   // and a failed one still grey
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position) + (c.failed ? " failed" : "") +
                 (c.one_key_mode ? " one-key" : ""));
    engine = EngineState{};
    engine.one_key_mode = c.one_key_mode;
    NoteLine line = line_at(c.position, 60, 600);
    line.failed = c.failed;
    engine.note_lines.push_back(line);
    one_key_layout(engine);  // as every update phase leaves the lines
    const Frame f = draw();
    const int l = c.left;
    const int r = c.left + 24;

    EXPECT_EQ(f.bounds([](Color col) { return col != kBackground; }).y, 540);
    EXPECT_EQ(span(f, 570, c.colors.border), std::make_pair(l, r));
    EXPECT_EQ(span(f, 570, c.colors.fill), std::make_pair(l + 3, r - 3));
    for (int row : {540, 542, 597, 599}) {
      EXPECT_EQ(span(f, row, c.colors.border), std::make_pair(l, r)) << "row " << row;
    }
    EXPECT_EQ(f.at(l + 3, 543), c.colors.fill);
    EXPECT_EQ(f.at(r - 3, 596), c.colors.fill);
    EXPECT_EQ(f.at(l - 1, 570), kBackground);
    EXPECT_EQ(f.at(r + 1, 570), kBackground);
    EXPECT_EQ(f.at(l, 539), kBackground);
    EXPECT_EQ(f.at(l, 600), kBackground);
    if (c.one_key_mode) {
      EXPECT_EQ(engine.note_lines[0].position, 2);  // the layout moved it for good
    }
  }
}

// The colour rules on their own, as the instruction pages may also use them:
// failed comes first, then one-key mode, then the key position.
TEST_F(TrackTest, DrawNoteLinePicksColoursByFirstMatchingRule) {
  struct Case {
    int position;
    bool failed;
    bool one_key_mode;
    LineColors colors;
  };
  const std::vector<Case> cases = {
      {1, false, false, left_line_colors},  {2, false, false, middle_line_colors},
      {3, false, false, right_line_colors}, {1, false, true, middle_line_colors},
      {3, false, true, middle_line_colors}, {1, true, false, failed_line_colors},
      {2, true, true, failed_line_colors},
  };
  const Rect box{20, 100, 25, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position) + (c.failed ? " failed" : "") +
                 (c.one_key_mode ? " one-key" : ""));
    screen.clear();
    draw_note_line(screen.gfx, box, c.position, c.failed, c.one_key_mode);
    const Frame f = screen.read();
    EXPECT_EQ(f.at(20, 100), c.colors.border);
    EXPECT_EQ(f.at(44, 139), c.colors.border);
    EXPECT_EQ(f.at(23, 103), c.colors.fill);
    EXPECT_EQ(f.at(41, 136), c.colors.fill);
  }
}

// A line whose bottom edge is on the hit line 705 covers rows 705 − height to
// 704, over the hit bar.
TEST_F(TrackTest, LineOnTheHitLineCoversTheBarAboveIt) {
  engine.note_lines.push_back(line_at(3, 30, 705));
  engine.playing_now = true;
  const Frame f = draw();
  EXPECT_EQ(f.at(85, 674), kBackground);
  EXPECT_EQ(f.at(85, 675), right_line_colors.border);
  EXPECT_EQ(f.at(85, 700), right_line_colors.fill);
  EXPECT_EQ(f.at(85, 702), right_line_colors.border);
  EXPECT_EQ(f.at(85, 704), right_line_colors.border);
  EXPECT_EQ(f.at(85, 705), LightGrey);
}

TEST_F(TrackTest, RestsLeaveGaps) {
  engine.note_lines.push_back(line_at(1, 60, 600));
  engine.note_lines.push_back(line_at(0, 60, 540));
  engine.note_lines.push_back(line_at(1, 60, 480));
  const Frame f = draw();
  const Rect ink = f.bounds([](Color c) { return c != kBackground; });
  EXPECT_EQ(ink.x, 0);  // only the bar reaches the left edge
  EXPECT_EQ(f.bounds([](Color c) { return c == left_line_colors.border; }),
            (Rect{13, 420, 25, 180}));
  for (int y = 480; y < 540; ++y) {
    ASSERT_EQ(span(f, y, kBackground), std::make_pair(0, 119)) << "row " << y;
  }
}

// Lines eaten down below two borders are border all through; with no height
// left nothing is drawn.
TEST_F(TrackTest, ShortLines) {
  struct Case {
    double height;
    int top;  // first row drawn; 600 means none
  };
  const std::vector<Case> cases = {{7, 593},   {6, 594}, {5, 595},   {2.9, 598},
                                   {0.5, 600}, {0, 600}, {-1.2, 600}};
  const LineColors& c = middle_line_colors;
  for (const Case& k : cases) {
    SCOPED_TRACE("height " + std::to_string(k.height));
    engine.note_lines = {line_at(2, k.height, 600)};
    const Frame f = draw();
    EXPECT_EQ(f.at(55, k.top - 1), kBackground);
    EXPECT_EQ(f.at(55, 600), kBackground);
    for (int y = k.top; y < 600; ++y) {
      const bool inner = k.height >= 7 && y == 596;
      EXPECT_EQ(span(f, y, c.border), std::make_pair(43, 67)) << "row " << y;
      EXPECT_EQ(f.at(55, y), inner ? c.fill : c.border) << "row " << y;
    }
  }
}

// Hint boxes: 25 × 10 under a column, rows 700 to 709; the key that continues
// the tune has a yellow border.
enum class Hint { None, Plain, Bordered };

TEST_F(TrackTest, HintsFollowTheGroupGraph) {
  struct Case {
    std::string name;
    tonerain::Group played_bars;
    bool reprise;
    std::vector<Hint> hints;  // Left, Middle, Right
  };
  const std::vector<Case> cases = {
      {"initial", tonerain::Group::none, true, {Hint::Bordered, Hint::None, Hint::None}},
      {"after group 2", tonerain::Group::bars2, true, {Hint::Plain, Hint::Bordered, Hint::None}},
      {"after group 61", tonerain::Group::bars61, false, {Hint::None, Hint::Plain, Hint::Bordered}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.played_bars = c.played_bars;
    engine.reprise = c.reprise;
    const Frame f = draw();
    for (int p = 1; p <= 3; ++p) {
      const int left = 13 + 30 * (p - 1);
      const int right = left + 24;
      SCOPED_TRACE("column " + std::to_string(p));
      switch (c.hints[static_cast<std::size_t>(p - 1)]) {
        case Hint::None:
          EXPECT_EQ(f.at(left + 12, 705), LightGrey);
          EXPECT_EQ(f.at(left, 700), LightGrey);
          break;
        case Hint::Plain:
          for (int y : {700, 705, 709}) {
            EXPECT_EQ(span(f, y, Gold, left - 3, right + 3), std::make_pair(left, right))
                << "row " << y;
          }
          EXPECT_EQ(f.at(left, 699), kBackground);
          EXPECT_EQ(f.at(left, 710), LightGrey);
          break;
        case Hint::Bordered:
          for (int y : {700, 702, 707, 709}) {
            EXPECT_EQ(span(f, y, Yellow, left - 3, right + 3), std::make_pair(left, right))
                << "row " << y;
          }
          EXPECT_EQ(span(f, 705, Gold, left - 3, right + 3), std::make_pair(left + 3, right - 3));
          EXPECT_EQ(f.at(left, 705), Yellow);
          EXPECT_EQ(f.at(right, 705), Yellow);
          EXPECT_EQ(f.at(left, 699), kBackground);
          EXPECT_EQ(f.at(left, 710), LightGrey);
          break;
      }
    }
  }
}

TEST_F(TrackTest, NoHintsWhilePlayingOrInOneKeyMode) {
  const auto no_hints = [this] {
    const Frame f = draw();
    return f.count(Gold) == 0 && f.count(Yellow) == 0;
  };
  engine.played_bars = tonerain::Group::bars2;
  ASSERT_FALSE(no_hints());
  engine.playing_now = true;
  EXPECT_TRUE(no_hints());

  engine = EngineState{};
  engine.one_key_mode = true;
  EXPECT_TRUE(no_hints());

  // Autoplay: the whole tune is loaded and playing.
  engine = EngineState{};
  tonerain::create_tonerain(engine);
  EXPECT_TRUE(no_hints());
}

// A whole tune: 155 lines stacked up from the hit line, most of them above the
// window; the rests are gaps and no line strays outside its column.
TEST_F(TrackTest, WholeTuneStaysInItsColumns) {
  tonerain::create_tonerain(engine);
  const Frame f = draw();
  for (int y = 0; y < 700; ++y) {
    for (int x = 0; x < f.width(); ++x) {
      const bool in_column = (x >= 13 && x <= 37) || (x >= 43 && x <= 67) || (x >= 73 && x <= 97);
      if (!in_column) {
        ASSERT_EQ(f.at(x, y), kBackground) << x << ", " << y;
      }
    }
  }
  EXPECT_NE(f.at(25, 704), kBackground);  // the first entry starts on "Left"
}

}  // namespace
}  // namespace buzz
