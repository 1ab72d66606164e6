/*
 * Checks how gnatlings are created and what one pass of gnatling_behaviour does with them.
 * Building draws home and speed from a random source and cycles four colours; the pass then sends
 * a gnatling home, after Zumi, or down and out of the swarm, judging by its height, its distance
 * to Zumi and the score. The fixture makes single gnatlings with a chosen position and home, so
 * that a case depends on one rule at a time. Later tests cover removal in the middle of a pass and
 * a whole descent over many frames.
 */
#include "game/swarm.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/character_files.hpp"

namespace buzz {
namespace {

using testing::Canvas;
using testing::character_data;
using testing::gnatling_base_width;

// Indexed by type - 1, since types count from 1. The order must match the cycle in which
// set_gnatlings hands out colours.
const char* const kColours[] = {"blue", "pink", "yellow", "brown"};

class SwarmTest : public ::testing::Test {
 protected:
  // A blue gnatling at `position` with its home at `home`, flying 50 px/s.
  Gnatling gnatling(Vec2 position, Vec2 home) {
    std::map<std::string, Animation> all;
    all.emplace("LEFT",
                Animation(load_frames(canvas.gfx, "images/gnatling_blue_left_fly", 4), 0.1));
    all.emplace("RIGHT",
                Animation(load_frames(canvas.gfx, "images/gnatling_blue_right_fly", 4), 0.1));
    Gnatling g(Animator(std::move(all), "RIGHT"), 50, position.x, position.y, {-1, 0});
    // Has to follow the construction, because the constructor makes the starting position the
    // home. Separating the two gives the swarm step somewhere to send it.
    g.first_position = home;
    return g;
  }

  Zumi zumi_at(Vec2 position) {
    Zumi z = set_zumi_character(canvas.gfx);
    z.x = position.x;
    z.y = position.y;
    return z;
  }

  Canvas canvas{character_data().root()};
  // A fixed seed makes the runs repeatable. The tests using it do not depend on the values drawn.
  tonerain::Random random{7};
};

// --- Building ---------------------------------------------------------------

TEST_F(SwarmTest, GnatlingIsBuiltFromThreeDrawsInOrder) {
  tonerain::Random same{1234};
  // A second generator with the same seed predicts the draws. They must be made in the same order
  // and with the same ranges as in set_gnatling_character: x, then y, then speed. Swapping two of
  // them would hand each the other's number and fail the comparison.
  tonerain::Random mirror{1234};
  const int home_x = mirror.uniform_int(50, 950);
  const int home_y = mirror.uniform_int(50, 600);
  const int speed = mirror.uniform_int(40, 55);

  const Gnatling g = set_gnatling_character(canvas.gfx, same, 3);
  EXPECT_EQ(g.get_position(), (Vec2{double(home_x), double(home_y)}));
  EXPECT_EQ(g.first_position, g.get_position());
  EXPECT_DOUBLE_EQ(g.speed, speed);
  EXPECT_EQ(g.direction, (Vec2{-1, 0}));
  EXPECT_TRUE(g.moving);
  EXPECT_EQ(g.type, 3);
  EXPECT_EQ(g.animator.selected_animation(), "RIGHT");
  ASSERT_EQ(g.animator.size(), 2u);
  // The yellow files: left frames are 10 + k tall, right ones 20 + k.
  for (const auto& [key, height] : {std::pair{"LEFT", 10}, std::pair{"RIGHT", 20}}) {
    SCOPED_TRACE(key);
    Animation a = g.animator.animation(key);  // a copy to step
    ASSERT_EQ(a.frame_count(), 4);
    EXPECT_EQ(a.idle_state, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(a.frame(k).w, gnatling_base_width("yellow") + k + 1);
      EXPECT_EQ(a.frame(k).h, height + k + 1);
    }
    // A wing beat every 0.025 s, round and round: 0.1 s for the four frames.
    a.check_state(0.02);
    EXPECT_EQ(a.state, 0);
    EXPECT_EQ(testing::frames_stepped(a, 0.025, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(a.end_of_animation);
  }
}

TEST_F(SwarmTest, ColoursCycleFromBlueOnEveryCall) {
  auto types = [](const std::vector<Gnatling>& swarm) {
    std::vector<int> t;
    for (const Gnatling& g : swarm) {
      t.push_back(g.type);
    }
    return t;
  };
  const std::vector<Gnatling> ten = set_gnatlings(canvas.gfx, random, 10);
  EXPECT_EQ(types(ten), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
  for (const Gnatling& g : ten) {
    // The type and the pictures agree.
    const char* colour = kColours[g.type - 1];
    EXPECT_EQ(g.animator.animation("LEFT").frame(0).w, gnatling_base_width(colour) + 1);
  }
  // The call before ended on type 2, so a counter kept between calls would start this one at 3.
  EXPECT_EQ(types(set_gnatlings(canvas.gfx, random, 3)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(types(set_gnatlings(canvas.gfx, random, 5)), (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_TRUE(set_gnatlings(canvas.gfx, random, 0).empty());
}

TEST_F(SwarmTest, SameColourSharesPicturesButNotCounters) {
  std::vector<Gnatling> swarm = set_gnatlings(canvas.gfx, random, 5);
  // With four colours, the first and the fifth gnatling are both blue. The references stay valid
  // because the vector is not resized after this.
  Animation& first = swarm[0].animator.selected();
  const Animation& fifth = swarm[4].animator.selected();
  EXPECT_EQ(first.images[0].get(), fifth.images[0].get());
  // A whole second is far more than one interval, yet a single call moves on by one frame. The
  // fifth gnatling's animation must not notice.
  first.check_state(1.0);
  EXPECT_EQ(first.state, 1);
  EXPECT_EQ(fifth.state, 0);
}

// --- The swarm step ----------------------------------------------------------

enum class Goal { Home, Zumi, Down, Removed };

TEST_F(SwarmTest, EachGnatlingHomesFollowsOrLeaves) {
  struct Case {
    const char* name;
    Vec2 position;
    Vec2 zumi;
    double score;
    Goal goal;
  };
  // Zumi at (100, 100): (250, 300) is exactly 250 away.
  const std::vector<Case> cases = {
      {"exactly 250 away", {250, 300}, {100, 100}, 60, Goal::Home},
      {"just inside 250", {250, 299.99}, {100, 100}, 60, Goal::Zumi},
      {"score exactly 50", {200, 200}, {100, 100}, 50, Goal::Home},
      {"score just above 50", {200, 200}, {100, 100}, 50.01, Goal::Zumi},
      {"score above 100 after a key press", {200, 200}, {100, 100}, 104, Goal::Zumi},
      {"on the leaving line, homing", {300, 700}, {900, 100}, 0, Goal::Home},
      {"on the leaving line, following", {300, 700}, {350, 700}, 60, Goal::Zumi},
      {"just below the leaving line", {300, 700.01}, {350, 700}, 60, Goal::Down},
      {"leaving whatever the score", {300, 750}, {900, 100}, 0, Goal::Down},
      {"leaving with Zumi close by", {300, 750}, {340, 760}, 100, Goal::Down},
      {"on the removal line", {300, 820}, {900, 100}, 0, Goal::Down},
      {"just below the removal line", {300, 820.01}, {900, 100}, 0, Goal::Removed},
  };
  // More than 10 pixels from all the starting positions, so a gnatling flying home takes a full
  // step and does not hover.
  const Vec2 home{600, 400};
  const double dt = 0.1;  // 5 px at 50 px/s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Gnatling> swarm;
    swarm.push_back(gnatling(c.position, home));
    gnatling_behaviour(swarm, zumi_at(c.zumi), c.score, dt);
    if (c.goal == Goal::Removed) {
      EXPECT_TRUE(swarm.empty());
      // The swarm is empty now, and the checks below read its first element.
      continue;
    }
    ASSERT_EQ(swarm.size(), 1u);
    // For Down, a point 100 pixels straight below gives the direction, and the length can't be
    // zero.
    const Vec2 target = c.goal == Goal::Home   ? home
                        : c.goal == Goal::Zumi ? c.zumi
                                               : Vec2{c.position.x, c.position.y + 100};
    const double length = distance(c.position, target);
    EXPECT_NEAR(swarm[0].x, c.position.x + (target.x - c.position.x) / length * 5, 1e-9);
    EXPECT_NEAR(swarm[0].y, c.position.y + (target.y - c.position.y) / length * 5, 1e-9);
    // A goal straight below has no sideways offset, which counts as right.
    if (c.goal == Goal::Down) {
      EXPECT_EQ(swarm[0].animator.selected_animation(), "RIGHT");
    }
  }
}

// Removing gnatlings in the middle of the pass must neither skip nor repeat
// the step of anyone else, and must keep the order.
TEST_F(SwarmTest, RemovalKeepsEveryOtherStepAndTheOrder) {
  struct Case {
    const char* name;
    std::vector<bool> gone;
  };
  // Two leavers side by side catch a loop that erases an element and then steps over the one that
  // slid into its place. Leavers at the ends and a swarm that empties completely test the limits
  // of the pass.
  const std::vector<Case> cases = {
      {"two neighbours", {false, true, true, false}},
      {"first and last", {true, false, false, true}},
      {"alternating", {true, false, true, false, true}},
      {"all", {true, true}},
      {"none", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Gnatling> swarm;
    std::vector<double> kept_x;
    for (std::size_t i = 0; i < c.gone.size(); ++i) {
      const double x = 100.0 * static_cast<double>(i + 1);
      // Stayers head for a home 100 px to their right; leavers are past 820.
      const Vec2 position{x, c.gone[i] ? 830.0 + static_cast<double>(i) : 100.0};
      swarm.push_back(gnatling(position, {x + 100, 100}));
      if (!c.gone[i]) {
        kept_x.push_back(x);
      }
    }
    // A score of 0 keeps the stayers from following Zumi, so their goal is their own home.
    gnatling_behaviour(swarm, zumi_at({900, 100}), 0, 0.1);
    ASSERT_EQ(swarm.size(), kept_x.size());
    for (std::size_t i = 0; i < swarm.size(); ++i) {
      // One step is 5 pixels and one frame. A gnatling skipped by the pass would show 0 for both,
      // and one stepped twice would be 10 pixels on. The distinct x values also reveal a changed
      // order.
      EXPECT_DOUBLE_EQ(swarm[i].x, kept_x[i] + 5) << "survivor " << i;
      EXPECT_EQ(swarm[i].animator.selected().state, 1) << "survivor " << i << " flapped once";
    }
  }
}

TEST_F(SwarmTest, NewGnatlingHoversAtHomeFacingRight) {
  std::vector<Gnatling> swarm = set_gnatlings(canvas.gfx, random, 1);
  const Vec2 start = swarm[0].get_position();
  // Standing on its home, the gnatling has a zero offset: it does not move, and the -1 of its
  // first direction turns positive while the 0 stays.
  gnatling_behaviour(swarm, zumi_at({start.x + 500, start.y + 500}), 0, 1.0 / 60);
  EXPECT_EQ(swarm[0].get_position(), start);
  EXPECT_EQ(swarm[0].direction, (Vec2{1, 0}));
  EXPECT_EQ(swarm[0].animator.selected_animation(), "RIGHT");
}

// A swarm that follows Zumi down is brought below the leaving line, falls
// and is gone; she never moves during it.
TEST_F(SwarmTest, FollowersBroughtLowFlyOffAndAreRemoved) {
  // Both cross 700 before they are close enough to Zumi to hover. The first starts straight above
  // her and is still 25 away at that height; the second has come to about x 520 and is some 32
  // away.
  std::vector<Gnatling> swarm;
  swarm.push_back(gnatling({500, 690}, {500, 100}));
  swarm.push_back(gnatling({560, 650}, {560, 100}));
  const Zumi zumi = zumi_at({500, 725});
  int frames = 0;
  // The first needs about 12 frames to reach 700 and the second about 77, then some 144 more to
  // fall to 820. The limit of 10000 ends the loop if a gnatling hovers and is not removed.
  while (!swarm.empty() && frames < 10000) {
    gnatling_behaviour(swarm, zumi, 80, 1.0 / 60);
    ++frames;
    for (const Gnatling& g : swarm) {
      // The height is tested before the step, so a gnatling at 820 or just above still takes one
      // more, of 50/60 pixel, before the next pass removes it.
      EXPECT_LE(g.y, 820 + 50.0 / 60 + 1e-9) << "a gnatling fell past its removal";
    }
  }
  EXPECT_TRUE(swarm.empty());
  EXPECT_EQ(zumi.get_position(), (Vec2{500, 725}));
}

}  // namespace
}  // namespace buzz
