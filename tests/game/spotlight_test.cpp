#include "game/spotlight.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/character_files.hpp"

namespace buzz {
namespace {

using testing::Canvas;
using testing::character_data;
using Shown = std::vector<std::string>;

constexpr double kDt = 1.0 / 60.0;

// `count` copies of what one frame shows, for writing expected runs.
Shown times(int count, const std::string& what) {
  return Shown(static_cast<std::size_t>(count), what);
}
Shown operator+(Shown a, const Shown& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SpotlightTest : public ::testing::Test {
 protected:
  // What the drawing rule puts at Zumi's centre: "none", or the sequence and
  // frame, told apart by the colour of the test frames.
  std::string shown(double score) {
    canvas.clear();
    vignette_check(spotlight, canvas.gfx, score, {32, 32});
    const std::uint32_t c = canvas.pixel(32, 32);
    if (c == 0) {
      return "none";
    }
    const int red = int(c >> 16);
    const int frame = (int((c >> 8) & 0xff) - 10) / 10;
    const std::string name = red == testing::LOOP_RED   ? "loop"
                             : red == testing::PUSH_RED ? "push"
                             : red == testing::SHRINK_RED ? "shrink"
                                                          : "?";
    return name + " " + std::to_string(frame);
  }

  // `count` frames at one score: the step, then the drawing, as in a game frame.
  Shown run(double score, int count) {
    Shown out;
    for (int i = 0; i < count; ++i) {
      vignette_update(spotlight, score, kDt);
      out.push_back(shown(score));
      EXPECT_FALSE(spotlight.vignette_shrink.end_of_animation) << "the exit's end flag left set";
    }
    return out;
  }

  // The entry at 60 frames per second: frame 0 for 2 frames, frames 1 to 7
  // for 3 each.
  static Shown entry() {
    Shown s = times(2, "push 0");
    for (int k = 1; k < 8; ++k) {
      s = s + times(3, "push " + std::to_string(k));
    }
    return s;
  }
  static Shown exit_sequence() {
    Shown s = times(2, "shrink 0");
    for (int k = 1; k < 8; ++k) {
      s = s + times(3, "shrink " + std::to_string(k));
    }
    return s;
  }

  Canvas canvas{character_data().root()};
  Spotlight spotlight = build_spotlight(canvas.gfx);
};

TEST_F(SpotlightTest, ThreeSequencesOfEightFrames) {
  struct Case {
    const Animation& animation;
    const char* stem;
    double length;
    bool loop;
  };
  const Case cases[] = {{spotlight.vignette, "images/vignette", 0.46, true},
                        {spotlight.vignette_push, "images/vignette_push", 0.3, false},
                        {spotlight.vignette_shrink, "images/vignette_shrink", 0.3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    ASSERT_EQ(c.animation.frame_count(), 8);
    EXPECT_DOUBLE_EQ(c.animation.length, c.length);
    EXPECT_EQ(c.animation.loop, c.loop);
    EXPECT_EQ(c.animation.idle_state, 0);
    for (int k = 0; k < 8; ++k) {
      const std::string file = std::string(c.stem) + std::to_string(k + 1) + ".png";
      EXPECT_EQ(c.animation.images[static_cast<std::size_t>(k)].get(),
                canvas.gfx.shared_image(file).get());
    }
  }
}

// From start-up with no time gathered: the entry, then the pulse on the frame
// it has reached by itself, changing every 4 frames.
TEST_F(SpotlightTest, EntryThenPulseAtSixtyFramesPerSecond) {
  const Shown pulse = times(4, "loop 6") + times(4, "loop 7") + times(4, "loop 0") +
                      times(4, "loop 1") + times(1, "loop 2");
  EXPECT_EQ(run(60, 40), entry() + pulse);
}

TEST_F(SpotlightTest, ExitThenNothing) {
  run(60, 24);
  ASSERT_TRUE(spotlight.vignette_push.end_of_animation);
  EXPECT_EQ(run(30, 27), exit_sequence() + times(4, "none"));
  EXPECT_FALSE(spotlight.vignette_push.end_of_animation);
  EXPECT_EQ(spotlight.vignette_shrink.state, 0);
}

// At exactly 50 the drawing still shows what lies above, while the step
// already treats it as a fall.
TEST_F(SpotlightTest, ScoreHeldAtFiftyBeforeTheEntryEnds) {
  run(60, 5);
  EXPECT_EQ(run(50, 6), times(6, "push 0"));
  EXPECT_EQ(spotlight.vignette_push.state, 0);
  // The 2 frames gathered since the entry's last step were kept by the
  // resets, so the entry steps on the first frame back above 50.
  EXPECT_EQ(run(60, 1), times(1, "push 1"));
}

TEST_F(SpotlightTest, ScoreHeldAtFiftyAfterTheEntry) {
  run(60, 24);
  const Shown seen = run(50, 30);
  for (int i = 0; i < 23; ++i) {
    EXPECT_EQ(seen[static_cast<std::size_t>(i)].substr(0, 4), "loop") << "frame " << i + 1;
  }
  EXPECT_EQ(Shown(seen.begin() + 23, seen.end()), times(7, "push 0"));
  EXPECT_EQ(spotlight.vignette_shrink.state, 0);
}

TEST_F(SpotlightTest, ScoreOfZeroOrLessShowsNothingAndResets) {
  run(60, 24);
  EXPECT_EQ(run(0, 8), times(8, "none"));
  EXPECT_FALSE(spotlight.vignette_push.end_of_animation);
  EXPECT_EQ(spotlight.vignette_push.state, 0);
  // The pulse kept running unseen: 32 frames, a change every 4.
  EXPECT_EQ(spotlight.vignette.state, 0);
  run(60, 24);
  ASSERT_TRUE(spotlight.vignette_push.end_of_animation);
  // A key press can take the score below 0 until the engine's next update.
  vignette_update(spotlight, -5, kDt);
  EXPECT_FALSE(spotlight.vignette_push.end_of_animation);
  EXPECT_EQ(spotlight.vignette_push.state, 0);
  EXPECT_EQ(shown(-5), "none");
}

TEST_F(SpotlightTest, RiseDuringTheExitShowsThePulseAndTheExitResumes) {
  run(60, 24);
  const Shown exit = exit_sequence();
  EXPECT_EQ(run(30, 9), Shown(exit.begin(), exit.begin() + 9));
  EXPECT_EQ(run(60, 2).front().substr(0, 4), "loop");
  EXPECT_EQ(spotlight.vignette_shrink.state, 3);
  EXPECT_EQ(run(30, 3), (Shown{"shrink 3", "shrink 3", "shrink 4"}));
}

TEST_F(SpotlightTest, SpotlightIsCentredOnZumi) {
  vignette_update(spotlight, 60, kDt);
  canvas.clear();
  vignette_check(spotlight, canvas.gfx, 60, {20.5, 10.5});  // 6 × 4 frame: corner (17.5, 8.5)
  EXPECT_NE(canvas.pixel(17, 8), 0u);
  EXPECT_NE(canvas.pixel(22, 11), 0u);
  EXPECT_EQ(canvas.pixel(16, 8), 0u);
  EXPECT_EQ(canvas.pixel(23, 11), 0u);
  EXPECT_EQ(canvas.pixel(17, 7), 0u);
  EXPECT_EQ(canvas.pixel(17, 12), 0u);
}

}  // namespace
}  // namespace buzz
