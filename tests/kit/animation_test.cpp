/*
 * Steps Animation and Animator through chosen amounts of time and checks the frame index, the end
 * flag and the time gathered toward the next step. The fixtures write tiny PNGs into a temporary
 * folder and load them through the canvas's gfx, so the frames are real pictures of known size and
 * colour. The timing tests drive check_state alone; the drawing tests pick a frame, draw it and
 * read pixels back. Exact comparisons of gathered time use steps that are binary fractions, such
 * as 0.125, while sums of 1/60 are compared with a tolerance.
 */
#include "kit/animation.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "kit/frame_files.hpp"

namespace buzz {
namespace {

using testing::Canvas;
using testing::DataDir;

// With 8 frames in 0.3 s an interval is 0.0375 s: two of these steps gather about 0.0333 and fall
// short, the third reaches 0.05.
constexpr double kDt = 1.0 / 60.0;

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() : canvas(data.root()) {
    data.sequence("images/walk", 8, 10, 20);
    data.sequence("images/hop", 4, 6, 6);
  }

  // The count has to match the files the constructor wrote, here walk1.png to walk8.png.
  Frames walk() { return load_frames(canvas.gfx, "images/walk", 8); }
  Frames hop() { return load_frames(canvas.gfx, "images/hop", 4); }

  // Declared before the canvas, whose constructor takes the folder's path; destruction runs the
  // other way, so the folder outlives the canvas.
  DataDir data;
  Canvas canvas;
};

TEST_F(AnimationTest, ConstructorStartsOnFrameZeroWhateverTheIdleFrame) {
  const Animation a(walk(), 0.3, 2, false);
  EXPECT_EQ(a.state, 0);
  EXPECT_EQ(a.idle_state, 2);
  EXPECT_FALSE(a.loop);
  EXPECT_FALSE(a.end_of_animation);
  EXPECT_DOUBLE_EQ(a.time_count, 0);
  // The length covers the whole sequence, so one frame gets 0.3 / 8 = 0.0375 s.
  EXPECT_DOUBLE_EQ(a.middle_time, 0.3 / 8);

  const Animation defaults(hop(), 0.1);
  EXPECT_EQ(defaults.idle_state, 0);
  EXPECT_TRUE(defaults.loop);
}

// 8 frames in 0.3 s that do not repeat, stepped at 60 frames per second: an
// interval is full after 3 calls, and the last frame is held one whole
// interval before the end flag turns on.
TEST_F(AnimationTest, OneShotTimingAtSixtyFramesPerSecond) {
  struct Expect {
    int call;
    int state;
    bool end;
  };
  // Calls are counted from the start and must ascend, because the loop below only steps forward.
  // Each step drops its surplus, so frame 7 comes at call 7 × 3 = 21 and the end at 8 × 3 = 24,
  // which is 0.4 s and not 0.3.
  const std::vector<Expect> table = {
      {1, 0, false},  {2, 0, false},  {3, 1, false}, {5, 1, false}, {6, 2, false}, {20, 6, false},
      {21, 7, false}, {23, 7, false}, {24, 7, true}, {26, 7, true}, {27, 7, true}, {40, 7, true},
  };
  Animation a(walk(), 0.3, 0, false);
  int call = 0;
  for (const Expect& e : table) {
    while (call < e.call) {
      a.check_state(kDt);
      ++call;
    }
    EXPECT_EQ(a.state, e.state) << "after call " << e.call;
    EXPECT_EQ(a.end_of_animation, e.end) << "after call " << e.call;
  }
}

TEST_F(AnimationTest, LongFrameStepsOnceAndDropsTheRest) {
  Animation a(walk(), 0.3, 0, false);
  a.check_state(1.0);  // many intervals' worth
  EXPECT_EQ(a.state, 1);
  EXPECT_DOUBLE_EQ(a.time_count, 0);
  // One millisecond short of an interval, so even a small remainder from the long frame would tip
  // it over.
  a.check_state(0.3 / 8 - 0.001);  // nothing was carried over
  EXPECT_EQ(a.state, 1);
}

// Each call brings exactly one interval, so a gathered time equal to the interval must already
// count as full. Nine calls go round the four frames twice and one step further.
TEST_F(AnimationTest, RepeatingSequenceWrapsAndNeverEnds) {
  Animation a(hop(), 1.0);  // intervals of 0.25 s
  std::vector<int> states;
  for (int i = 0; i < 9; ++i) {
    a.check_state(0.25);
    states.push_back(a.state);
    EXPECT_FALSE(a.end_of_animation);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1}));
}

TEST_F(AnimationTest, ChangeStateToZeroIsAFrameNotAnAbsentArgument) {
  Animation a(walk(), 0.3, 0, false);
  a.state = 3;
  a.end_of_animation = true;
  a.change_state(0);
  EXPECT_EQ(a.state, 0);
  EXPECT_FALSE(a.end_of_animation);

  a.state = 3;
  a.end_of_animation = true;
  // Without an argument the sequence moves on one frame, from 3 to 4, and the end flag is cleared
  // here too.
  a.change_state();
  EXPECT_EQ(a.state, 4);
  EXPECT_FALSE(a.end_of_animation);
}

// Restarting a finished one-shot keeps the time gathered since its last step,
// so its next step comes early.
TEST_F(AnimationTest, RestartKeepsGatheredTime) {
  Animation a(walk(), 0.3, 0, false);
  // The end flag turns on at call 24, which empties the gathered time; call 25 leaves one kDt in
  // it.
  for (int i = 0; i < 25; ++i) {
    a.check_state(kDt);
  }
  ASSERT_TRUE(a.end_of_animation);
  ASSERT_NEAR(a.time_count, kDt, 1e-12);

  a.change_state(0);
  EXPECT_EQ(a.state, 0);
  EXPECT_FALSE(a.end_of_animation);
  EXPECT_NEAR(a.time_count, kDt, 1e-12);
  a.check_state(kDt);
  EXPECT_EQ(a.state, 0);
  a.check_state(kDt);  // the 2nd call after the restart, not the 3rd
  EXPECT_EQ(a.state, 1);
}

TEST_F(AnimationTest, ChangeAnimationTimeKeepsFrameAndGatheredTime) {
  Animation a(walk(), 0.5);  // 1/16 s a frame
  a.check_state(0.0625);
  a.check_state(0.03125);
  a.change_animation_time(2.0);
  EXPECT_DOUBLE_EQ(a.length, 2.0);
  EXPECT_DOUBLE_EQ(a.middle_time, 0.25);
  EXPECT_EQ(a.state, 1);
  EXPECT_DOUBLE_EQ(a.time_count, 0.03125);
  a.check_state(0.125);
  EXPECT_EQ(a.state, 1);  // 0.15625 s is short of the new interval
  // 0.15625 + 0.09375 is exactly 0.25, the new interval.
  a.check_state(0.09375);
  EXPECT_EQ(a.state, 2);
}

// "LEFT" sorts first in the map, so starting on "RIGHT" shows that the key argument decides. The
// frame counts, 4 and 8, tell the two sequences apart.
TEST_F(AnimationTest, AnimatorStartsOnItsFirstKey) {
  std::map<std::string, Animation> all;
  all.emplace("LEFT", Animation(hop(), 0.1));
  all.emplace("RIGHT", Animation(walk(), 0.3));
  const Animator animator(std::move(all), "RIGHT");
  EXPECT_EQ(animator.selected_animation(), "RIGHT");
  EXPECT_EQ(animator.selected().frame_count(), 8);
}

// A character that turns away and back goes on with the cycle where it left it.
TEST_F(AnimationTest, AnimatorSwitchingKeepsEachSequencesFrame) {
  std::map<std::string, Animation> all;
  all.emplace("A", Animation(walk(), 2.0));  // 0.25 s a frame
  all.emplace("B", Animation(walk(), 2.0));
  Animator animator(std::move(all), "A");
  // Two full intervals bring A to frame 2, and the third call leaves half an interval gathered.
  animator.check_state(0.25);
  animator.check_state(0.25);
  animator.check_state(0.125);

  animator.change_animation("B");
  animator.check_state(0.25);
  EXPECT_EQ(animator.animation("B").state, 1);

  animator.change_animation("A");
  EXPECT_EQ(animator.selected().state, 2);
  EXPECT_DOUBLE_EQ(animator.selected().time_count, 0.125);
  animator.check_state(0.125);
  EXPECT_EQ(animator.selected().state, 3);
}

TEST_F(AnimationTest, ResetStateShowsTheIdleFrameOfTheSelectedOnly) {
  std::map<std::string, Animation> all;
  all.emplace("WALK", Animation(walk(), 2.0, 2, false));
  all.emplace("OTHER", Animation(walk(), 2.0));
  Animator animator(std::move(all), "OTHER");
  animator.check_state(0.25);
  animator.change_animation("WALK");
  // Seven calls reach frame 7, the eighth turns the end flag on, and the ninth fills one more
  // interval past the end. The 0.125 that follows is therefore all the time gathered.
  for (int i = 0; i < 9; ++i) {
    animator.check_state(0.25);
  }
  animator.check_state(0.125);
  ASSERT_TRUE(animator.selected().end_of_animation);

  animator.reset_state();
  EXPECT_EQ(animator.selected().state, 2);
  EXPECT_FALSE(animator.selected().end_of_animation);
  EXPECT_DOUBLE_EQ(animator.selected().time_count, 0.125);
  EXPECT_EQ(animator.animation("OTHER").state, 1);

  animator.check_state(0.125);  // stepping resumes from the idle frame
  EXPECT_EQ(animator.selected().state, 3);
}

// Both loads are held at once, so equal pointers mean one shared picture per file. Stepping one
// animation must still leave the other on frame 0.
TEST_F(AnimationTest, FramesAreSharedPerFileButCountersAreNot) {
  const Frames first = walk();
  const Frames again = walk();
  ASSERT_EQ(first.size(), 8u);
  for (std::size_t k = 0; k < first.size(); ++k) {
    EXPECT_EQ(first[k].get(), again[k].get());
    // walk<k+1>.png is (10 + k + 1) × (20 + k + 1): the files in order.
    EXPECT_EQ(first[k]->w, 11 + static_cast<int>(k));
    EXPECT_EQ(first[k]->h, 21 + static_cast<int>(k));
  }
  Animation one(first, 0.3);
  const Animation two(again, 0.3);
  one.check_state(1.0);
  EXPECT_EQ(one.state, 1);
  EXPECT_EQ(two.state, 0);
}

TEST_F(AnimationTest, MissingFrameFileNamesTheFile) {
  // Removed before this test loads any hop frame, so no earlier load can stand in for the file.
  // Its neighbours still exist, so the error has to name the third.
  data.remove("images/hop3.png");
  try {
    load_frames(canvas.gfx, "images/hop", 4);
    FAIL() << "no error for a missing frame";
  } catch (const AssetError& e) {
    EXPECT_NE(e.file().find("images/hop3.png"), std::string::npos) << e.what();
  }
}

// Drawing and the frame rectangle: corners at fractional points lose their
// fraction toward zero; the halves of odd sizes stay fractional until then.
class AnimationDrawTest : public ::testing::Test {
 protected:
  // Odd sides give the first frame fractional halves, and the two colours show which frame was
  // drawn.
  AnimationDrawTest() : canvas(data.root()) {
    data.png("images/box1.png", 5, 3, {255, 0, 0, 255});
    data.png("images/box2.png", 2, 2, {0, 255, 0, 255});
  }
  Animation box() { return Animation(load_frames(canvas.gfx, "images/box", 2), 1.0); }

  DataDir data;
  Canvas canvas;
};

TEST_F(AnimationDrawTest, ToScreenCenterDropsTheFractionOfTheCorner) {
  struct Case {
    double cx, cy;
    int left, top;  // expected corner of the 5 × 3 frame
  };
  const std::vector<Case> cases = {
      {32, 32, 29, 30},      // 29.5, 30.5: fractional halves, not 30, 31
      {32.9, 32.9, 30, 31},  // 30.4, 31.4
      {2, 1, 0, 0},          // -0.5, -0.5 go toward zero, not to -1
  };
  const Animation a = box();
  for (const Case& c : cases) {
    // Without this, pixels of the previous case could satisfy or spoil the checks of the next.
    canvas.clear();
    a.to_screen_center(canvas.gfx, c.cx, c.cy);
    SCOPED_TRACE(::testing::Message() << "centre " << c.cx << ", " << c.cy);
    // Two opposite corners must be red and the pixels just past the right and bottom edges black,
    // which pins both place and size. In the last case a corner at -1 would leave column 4 black
    // and fail.
    EXPECT_EQ(canvas.pixel(c.left, c.top), 0xff0000u);
    EXPECT_EQ(canvas.pixel(c.left + 4, c.top + 2), 0xff0000u);
    EXPECT_EQ(canvas.pixel(c.left + 5, c.top + 2), 0x000000u);
    EXPECT_EQ(canvas.pixel(c.left + 4, c.top + 3), 0x000000u);
    // A frame at column 0 has no pixel to its left to read.
    if (c.left > 0) {
      EXPECT_EQ(canvas.pixel(c.left - 1, c.top), 0x000000u);
    }
  }
}

TEST_F(AnimationDrawTest, ToScreenDrawsTheCurrentFrameAtItsCorner) {
  Animation a = box();
  // Picks the green 2 × 2 frame; from corner (10, 20) it covers columns 10 to 11 and rows 20 to
  // 21.
  a.change_state(1);
  canvas.clear();
  a.to_screen(canvas.gfx, 10.7, 20.2);
  EXPECT_EQ(canvas.pixel(10, 20), 0x00ff00u);
  EXPECT_EQ(canvas.pixel(11, 21), 0x00ff00u);
  EXPECT_EQ(canvas.pixel(12, 21), 0x000000u);
  EXPECT_EQ(canvas.pixel(9, 20), 0x000000u);
}

TEST_F(AnimationDrawTest, GetRectCentresTheCurrentFrame) {
  Animation a = box();
  EXPECT_EQ(a.get_rect(32, 32), (Rect{29, 30, 5, 3}));
  EXPECT_EQ(a.get_rect(2, 1), (Rect{0, 0, 5, 3}));
  a.change_state(1);
  // The rectangle takes the size of the frame now shown: 32.5 - 1 = 31.5 is cut to 31, and 32 - 1
  // is 31 already.
  EXPECT_EQ(a.get_rect(32.5, 32), (Rect{31, 31, 2, 2}));
}

}  // namespace
}  // namespace buzz
