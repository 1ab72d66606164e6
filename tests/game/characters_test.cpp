/*
 * Checks where Zumi may walk, how a character turns toward a goal, and how Zumi and a gnatling
 * step, animate and stop. Fixtures load small generated frames through a Canvas, build a
 * character, call move with a goal and a time step (plus a walk mask for Zumi), then compare
 * position, frame and selected animation. Tables of cases mostly build a fresh character per case,
 * because move changes position, facing and gathered animation time together. The shared picture
 * folder is only read here; the test that deletes files writes a folder of its own.
 */
#include "game/characters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/character_files.hpp"

namespace buzz {
namespace {

using testing::Canvas;
using testing::character_data;
using testing::DataDir;
using testing::put_pixel;
using testing::solid_surface;

// One frame of play. At Zumi's 60 pixels a second this is a step of exactly 1 pixel, which keeps
// the expected positions below easy to work out.
constexpr double kDt = 1.0 / 60.0;
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255};

// A walk mask the size of the window, white everywhere except where `paint`
// says otherwise.
PixelMap window_mask(const std::function<void(SDL_Surface*)>& paint = {}) {
  // Painting has to come before the move below: PixelMap takes the surface over, and s is empty
  // afterwards. An empty paint leaves the whole mask white, so that only the edge limits can stop
  // a step.
  SurfacePtr s = solid_surface(WIDTH, HEIGHT, kWhite);
  if (paint) {
    paint(s.get());
  }
  return PixelMap(std::move(s));
}

// Paints the columns [x0, x1) or rows [y0, y1) black.
void black_columns(SDL_Surface* s, int x0, int x1) {
  const SDL_Rect r{x0, 0, x1 - x0, s->h};
  SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 0, 0, 0, 255));
}
void black_rows(SDL_Surface* s, int y0, int y1) {
  const SDL_Rect r{0, y0, s->w, y1 - y0};
  SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 0, 0, 0, 255));
}

// The last pair is a 3-4-5 triangle scaled by 50: offsets 150 and 200 give 250.
TEST(Distance, IsEuclidean) {
  EXPECT_DOUBLE_EQ(distance({0, 0}, {3, 4}), 5);
  EXPECT_DOUBLE_EQ(distance({3, 4}, {0, 0}), 5);
  EXPECT_DOUBLE_EQ(distance({-1.5, 2}, {-1.5, 2}), 0);
  EXPECT_DOUBLE_EQ(distance({100, 100}, {250, 300}), 250);
}

// --- The walk mask --------------------------------------------------------

TEST(WalkMask, OnlyOpaquePureWhiteInsideTheBoundsIsGround) {
  // The first five pixels differ from opaque white in a single channel, so a test that skipped one
  // channel or allowed a tolerance would let one of them through.
  const PixelMap mask = window_mask([](SDL_Surface* s) {
    put_pixel(s, 100, 100, {254, 255, 255, 255});  // near-white
    put_pixel(s, 101, 100, {255, 254, 255, 255});
    put_pixel(s, 102, 100, {255, 255, 254, 255});
    put_pixel(s, 103, 100, {255, 255, 255, 0});    // transparent white
    put_pixel(s, 104, 100, {255, 255, 255, 254});  // almost opaque white
    put_pixel(s, 105, 100, kBlack);
  });
  struct Case {
    Vec2 point;
    bool walkable;
  };
  // Coordinates are cut to whole pixels before they are compared. 995.99 becomes 995 and passes,
  // while 996 fails although the mask is white there. Cutting goes toward zero, so -0.9 still
  // means pixel 0 and -1 is the first value rejected on that side.
  const std::vector<Case> cases =
      {
          {{50, 50}, true},         {{99.99, 100.99}, true},  // truncates to (99, 100), still white
          {{100, 100}, false},      {{100.9, 100.5}, false},  // truncates onto the near-white pixel
          {{101, 100}, false},      {{102, 100}, false},
          {{103, 100}, false},      {{104, 100}, false},
          {{105, 100}, false},      {{995, 795}, true},
          {{995.99, 795.99}, true},  // truncates to the last walkable pixel
          {{996, 400}, false},      {{400, 796}, false},
          {{999, 799}, false},                           // white, but beyond the edge band
          {{0, 0}, true},           {{-0.5, 10}, true},  // toward zero: -0.5 is pixel 0
          {{10, -0.9}, true},       {{-1, 10}, false},
          {{10, -1}, false},        {{-1e9, -1e9}, false},
          {{1e9, 10}, false},
      };
  for (const Case& c : cases) {
    EXPECT_EQ(Zumi::check_map_mask(mask, c.point), c.walkable)
        << "at (" << c.point.x << ", " << c.point.y << ")";
  }
}

// The points tried here lie inside the window's own limits, so those limits alone would accept
// them. The mask's real size has to be checked as well, or the lookup would read past the
// picture's last column or row.
TEST(WalkMask, PointsOutsideASmallerMaskAreNotGround) {
  const PixelMap mask(solid_surface(300, 200, kWhite));
  EXPECT_TRUE(Zumi::check_map_mask(mask, {299, 199}));
  EXPECT_FALSE(Zumi::check_map_mask(mask, {300, 100}));
  EXPECT_FALSE(Zumi::check_map_mask(mask, {100, 200}));
  EXPECT_FALSE(Zumi::check_map_mask(mask, {500, 500}));
}

// An RGB24 surface stores no alpha at all. Treating the absent channel as 0 would make a mask
// saved without transparency forbidden everywhere.
TEST(WalkMask, PictureWithoutAlphaCountsAsOpaque) {
  SurfacePtr rgb{SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 24, SDL_PIXELFORMAT_RGB24)};
  SDL_FillRect(rgb.get(), nullptr, SDL_MapRGB(rgb->format, 255, 255, 255));
  const PixelMap mask(std::move(rgb));
  EXPECT_TRUE(Zumi::check_map_mask(mask, {10, 10}));
}

// --- Facing ----------------------------------------------------------------

class CharacterTest : public ::testing::Test {
 protected:
  // Builds a bare Character with one animation under the key "ONLY". That is enough here because
  // direction_to_move changes the direction and returns a step, and the test looks at nothing
  // else.
  Character character_at(double x, double y, Vec2 direction) {
    std::map<std::string, Animation> all;
    all.emplace("ONLY", Animation(load_frames(canvas.gfx, "images/zumi_up_left", 4), 1.2));
    return Character(Animator(std::move(all), "ONLY"), 60, x, y, direction);
  }

  Canvas canvas{character_data().root()};
};

TEST_F(CharacterTest, DirectionToMoveTakesTheSignsOfTheOffset) {
  struct Case {
    const char* name;
    Vec2 position;
    Vec2 direction;
    Vec2 goal;
    StepVector step;
    Vec2 facing;
  };
  // The step is the unit vector plus the distance: from (0, 0) to (3, 4) that is 0.6, 0.8 and 5.
  // At the goal the length is 0, and the result must be zeros, not a division by zero. For the
  // facing, each component keeps its size and takes the sign of the offset, with zero counted as
  // positive, so a direction of (-1, 0) keeps its 0 even when the goal is below.
  const std::vector<Case> cases = {
      {"down right", {0, 0}, {-1, -1}, {3, 4}, {0.6, 0.8, 5}, {1, 1}},
      {"up left", {10, 10}, {1, 1}, {7, 6}, {-0.6, -0.8, 5}, {-1, -1}},
      {"zero dx counts positive", {10, 10}, {-1, -1}, {10, 0}, {0, -1, 10}, {1, -1}},
      {"zero dy counts positive", {10, 10}, {-1, -1}, {0, 10}, {-1, 0, 10}, {-1, 1}},
      {"at the goal", {5, 5}, {-1, -1}, {5, 5}, {0, 0, 0}, {1, 1}},
      {"negative zero offset", {0, 0}, {-1, -1}, {-0.0, -0.0}, {0, 0, 0}, {1, 1}},
      {"magnitudes are kept", {0, 0}, {-1, 0}, {-3, 4}, {-0.6, 0.8, 5}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character ch = character_at(c.position.x, c.position.y, c.direction);
    const StepVector step = ch.direction_to_move(c.goal);
    EXPECT_DOUBLE_EQ(step.ux, c.step.ux);
    EXPECT_DOUBLE_EQ(step.uy, c.step.uy);
    EXPECT_DOUBLE_EQ(step.length, c.step.length);
    EXPECT_EQ(ch.direction.x, c.facing.x);
    EXPECT_EQ(ch.direction.y, c.facing.y);
  }
}

// --- Zumi ----------------------------------------------------------------

class ZumiTest : public ::testing::Test {
 protected:
  // Returns a reference into zumi's animator, so a test can set a frame here and see what move
  // does to it, also for an animation that is not selected.
  Animation& animation(const char* key) { return zumi.animator.animation(key); }

  // The order of these members matters: they are initialised from top to bottom, and building zumi
  // needs canvas.gfx to exist already.
  Canvas canvas{character_data().root()};
  Zumi zumi = set_zumi_character(canvas.gfx);
  PixelMap ground = window_mask();
};

TEST_F(ZumiTest, NewZumiStandsInTheMiddleFacingDownRight) {
  EXPECT_EQ(zumi.get_position(), (Vec2{500, 500}));
  EXPECT_EQ(zumi.direction, (Vec2{1, -1}));
  EXPECT_FALSE(zumi.moving);
  // Her facing (1, -1) would say UP_RIGHT; she shows DOWN_RIGHT until her first step.
  EXPECT_EQ(zumi.animator.selected_animation(), "DOWN_RIGHT");

  const std::pair<const char*, const char*> keys[] = {{"DOWN_RIGHT", "down_right"},
                                                      {"DOWN_LEFT", "down_left"},
                                                      {"UP_RIGHT", "up_right"},
                                                      {"UP_LEFT", "up_left"}};
  // An assertion that stops the test, since the loop below looks up four keys by name.
  ASSERT_EQ(zumi.animator.size(), 4u);
  for (const auto& [key, facing] : keys) {
    SCOPED_TRACE(key);
    Animation& a = animation(key);
    ASSERT_EQ(a.frame_count(), 4);
    EXPECT_EQ(a.idle_state, 0);
    EXPECT_EQ(a.state, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(a.frame(k).w, testing::zumi_base_width(facing) + k + 1) << "frame " << k;
      EXPECT_EQ(a.frame(k).h, 80 + k + 1) << "frame " << k;
    }
    // A step of the walk every 0.3 s, round and round: 1.2 s for the four frames.
    a.check_state(0.29);
    EXPECT_EQ(a.state, 0);
    // 0.29 s is already gathered, so the first step brings it to 0.59 s and still moves on by one
    // frame, not two. The last 0 shows the wrap from frame 3 back to the start.
    EXPECT_EQ(testing::frames_stepped(a, 0.3, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(a.end_of_animation);
  }
}

TEST_F(ZumiTest, WalksSixtyPixelsASecond) {
  struct Case {
    const char* name;
    Vec2 goal;
    Vec2 end;
  };
  // A second of walking covers 60 pixels along the line to the goal, so a diagonal gives about
  // 42.43 on each axis. Without the unit vector she would go 60 on both and be faster diagonally.
  const double diagonal = 60 / std::sqrt(2.0);
  const std::vector<Case> cases = {
      {"right", {900, 500}, {560, 500}},
      {"up", {500, 100}, {500, 440}},
      {"down and left", {100, 900}, {500 - diagonal, 500 + diagonal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zumi z = set_zumi_character(canvas.gfx);
    z.moving = true;
    for (int frame = 0; frame < 60; ++frame) z.move(c.goal, 1.0 / 60, ground);
    EXPECT_NEAR(z.x, c.end.x, 1e-9);
    EXPECT_NEAR(z.y, c.end.y, 1e-9);
  }
}

// Three files from different sequences are missing, and the error must name the one met first.
// Expecting zumi_down_left4.png means that the down_left frames are read before down_right1 and
// up_right2. The test needs its own folder, because deleting from the shared one would break the
// other tests.
TEST(ZumiBuild, FramesAreReadInTheirBuildOrder) {
  DataDir data;
  testing::write_character_files(data);
  data.remove("images/zumi_down_right1.png");
  data.remove("images/zumi_down_left4.png");
  data.remove("images/zumi_up_right2.png");
  Canvas canvas(data.root());
  try {
    set_zumi_character(canvas.gfx);
    FAIL() << "a missing frame went unnoticed";
  } catch (const AssetError& e) {
    EXPECT_NE(e.file().find("zumi_down_left4.png"), std::string::npos) << e.what();
  }
}

TEST_F(ZumiTest, CentreComesFromFrameZeroOfTheSelectedAnimation) {
  // DOWN_RIGHT frame 0 is 51 × 81.
  EXPECT_EQ(zumi.get_position_center(), (Vec2{525.5, 540.5}));
  // Frame 2 is 53 × 83, so a centre taken from the frame on show would move to (526.5, 541.5).
  // Using frame 0 keeps the centre from shaking as she walks.
  animation("DOWN_RIGHT").change_state(2);
  EXPECT_EQ(zumi.get_position_center(), (Vec2{525.5, 540.5}));
  zumi.animator.change_animation("UP_LEFT");  // frame 0 is 61 × 81
  EXPECT_EQ(zumi.get_position_center(), (Vec2{530.5, 540.5}));
}

TEST_F(ZumiTest, StopsWithinTenPixelsOfThePointer) {
  struct Case {
    const char* name;
    bool moving;
    Vec2 goal;
    bool steps;
  };
  // Offsets of 6 and 8 make exactly 10, which counts as having arrived; 8.001 makes it slightly
  // more, and she takes a full step.
  const std::vector<Case> cases = {
      {"exactly 10 away", true, {506, 508}, false},
      {"just above 10", true, {506, 508.001}, true},
      {"far but not walking", false, {900, 700}, false},
      {"far and walking", true, {900, 700}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zumi z = set_zumi_character(canvas.gfx);
    z.moving = c.moving;
    // Frame 3 is set beforehand so that a return to the idle frame 0 can be told apart from an
    // animation that was left alone.
    z.animator.selected().change_state(3);
    z.move(c.goal, kDt, ground);
    // Fetched by key and not as the selected animation, since move picks the facing anew after it
    // has stepped or idled the old one.
    const Animation& before = z.animator.animation("DOWN_RIGHT");
    if (c.steps) {
      EXPECT_NEAR(distance({500, 500}, z.get_position()), 1.0, 1e-9);
      EXPECT_LT(distance(z.get_position(), c.goal), distance({500, 500}, c.goal));
      EXPECT_EQ(before.state, 3);  // walking goes on, not back to the idle frame
      EXPECT_NEAR(before.time_count, kDt, 1e-12);
    } else {
      EXPECT_EQ(z.get_position(), (Vec2{500, 500}));
      EXPECT_EQ(before.state, 0);  // the idle frame
    }
  }
}

// The frame step and the idle frame act on the animation chosen in the
// previous frame; the new facing is chosen last.
TEST_F(ZumiTest, StepsTheOldFacingThenTurns) {
  zumi.moving = true;
  // 0.3 s is one full frame interval and 18 pixels of walking, about 12.73 on each axis. The old
  // animation gets the frame step, and the newly chosen one still stands at 0.
  zumi.move({100, 100}, 0.3, ground);  // a whole frame interval, up and left
  EXPECT_EQ(zumi.animator.selected_animation(), "UP_LEFT");
  EXPECT_EQ(animation("DOWN_RIGHT").state, 1);
  EXPECT_EQ(animation("UP_LEFT").state, 0);
  EXPECT_NEAR(zumi.x, 500 - 18 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(zumi.y, 500 - 18 / std::sqrt(2.0), 1e-9);

  animation("UP_LEFT").change_state(2);
  zumi.moving = false;
  zumi.move({900, 900}, kDt, ground);
  EXPECT_EQ(animation("UP_LEFT").state, 0);  // idle frame on the old facing
  EXPECT_EQ(zumi.animator.selected_animation(), "DOWN_RIGHT");
}

TEST_F(ZumiTest, StandingZumiStillTurnsToThePointer) {
  struct Case {
    Vec2 goal;
    const char* key;
  };
  // Each goal is tried right after she faced up and left, so that a zero
  // offset has to turn a negative sign positive.
  const std::vector<Case> cases = {
      {{600, 600}, "DOWN_RIGHT"}, {{400, 600}, "DOWN_LEFT"},  {{600, 400}, "UP_RIGHT"},
      {{400, 400}, "UP_LEFT"},    {{500, 600}, "DOWN_RIGHT"}, {{600, 500}, "DOWN_RIGHT"},
      {{500, 500}, "DOWN_RIGHT"}, {{500, 400}, "UP_RIGHT"},   {{400, 500}, "DOWN_LEFT"},
  };
  for (const Case& c : cases) {
    zumi.move({0, 0}, kDt, ground);
    ASSERT_EQ(zumi.animator.selected_animation(), "UP_LEFT");
    zumi.move(c.goal, kDt, ground);
    EXPECT_EQ(zumi.animator.selected_animation(), c.key)
        << "pointer at (" << c.goal.x << ", " << c.goal.y << ")";
    EXPECT_EQ(zumi.get_position(), (Vec2{500, 500}));
  }
}

// Her feet are 32 right of and 70 below her corner; a step that lands them on
// forbidden ground is taken back whole, and she walks on the spot.
TEST_F(ZumiTest, StepOntoForbiddenGroundIsUndoneWhole) {
  struct Case {
    const char* name;
    std::function<void(SDL_Surface*)> paint;
    Vec2 start;
    Vec2 goal;
    double dt;
    Vec2 end;
  };
  // A step of 0.3 s is 18 pixels. From (500, 500) her feet are at (532, 570).
  const double diagonal = 18 / std::sqrt(2.0);
  // In "black ahead" the feet go from column 532 to 550, inside the black columns 540 to 559. In
  // "no sliding" they reach row 582.7, inside 580 to 599. The long step of 30 pixels lands on 562,
  // past the strip ending at 544. At the window's edge the last allowed foot position is (995,
  // 795): from y 725 the feet are on 795 and one more pixel is refused, while 724 can still move
  // to 725.
  const std::vector<Case> cases = {
      {"black ahead",
       [](SDL_Surface* s) { black_columns(s, 540, 560); },
       {500, 500},
       {900, 500},
       0.3,
       {500, 500}},
      // Only the vertical part lands on black, yet she does not slide sideways.
      {"no sliding",
       [](SDL_Surface* s) { black_rows(s, 580, 600); },
       {500, 500},
       {900, 900},
       0.3,
       {500, 500}},
      {"near-white ahead",
       [](SDL_Surface* s) {
         const SDL_Rect r{540, 0, 20, s->h};
         SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 255, 255, 254, 255));
       },
       {500, 500},
       {900, 500},
       0.3,
       {500, 500}},
      {"bottom band", {}, {500, 725}, {500, 900}, kDt, {500, 725}},
      {"right band", {}, {963, 500}, {990, 500}, kDt, {963, 500}},
      {"last row of the band", {}, {500, 724}, {500, 900}, kDt, {500, 725}},
      // Only the end point is tested, so a long step jumps a thin strip.
      {"long step over a strip",
       [](SDL_Surface* s) { black_columns(s, 540, 545); },
       {500, 500},
       {900, 500},
       0.5,
       {530, 500}},
      {"free diagonal", {}, {500, 500}, {900, 900}, 0.3, {500 + diagonal, 500 + diagonal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelMap mask = window_mask(c.paint);
    // A new Zumi for each case, then moved by hand; setting x and y directly does not consult the
    // mask, so a start may lie right on the limit.
    Zumi z = set_zumi_character(canvas.gfx);
    z.x = c.start.x;
    z.y = c.start.y;
    z.moving = true;
    z.move(c.goal, c.dt, mask);
    EXPECT_NEAR(z.x, c.end.x, 1e-9);
    EXPECT_NEAR(z.y, c.end.y, 1e-9);
  }
}

TEST_F(ZumiTest, WalksOnTheSpotAtTheEdge) {
  // Her feet stand on column 532, the last white one, and a step of 18 pixels would put them on
  // 550. Each refused step must still advance the walk by one frame.
  const PixelMap mask = window_mask([](SDL_Surface* s) { black_columns(s, 533, 1000); });
  zumi.moving = true;
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    zumi.move({900, 500}, 0.3, mask);
    frames.push_back(zumi.animator.selected().state);
  }
  EXPECT_EQ(zumi.get_position(), (Vec2{500, 500}));
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0}));
}

// --- Gnatling steps --------------------------------------------------------

class GnatlingTest : public ::testing::Test {
 protected:
  // The fourth argument pair becomes both the position and the home. The direction starts as (-1,
  // 0) although RIGHT is selected; the first move settles the facing from the goal.
  Gnatling gnatling_at(double x, double y, double speed = 50) {
    std::map<std::string, Animation> all;
    all.emplace("LEFT",
                Animation(load_frames(canvas.gfx, "images/gnatling_blue_left_fly", 4), 0.1));
    all.emplace("RIGHT",
                Animation(load_frames(canvas.gfx, "images/gnatling_blue_right_fly", 4), 0.1));
    return Gnatling(Animator(std::move(all), "RIGHT"), speed, x, y, {-1, 0});
  }

  Canvas canvas{character_data().root()};
};

TEST_F(GnatlingTest, IsBuiltFlyingWithItsHome) {
  const Gnatling g = gnatling_at(120, 340);
  EXPECT_TRUE(g.moving);
  EXPECT_EQ(g.first_position, (Vec2{120, 340}));
  EXPECT_EQ(g.get_position(), (Vec2{120, 340}));
}

TEST_F(GnatlingTest, StepsFliesAnywhereAndFacesTheGoalsSide) {
  struct Case {
    const char* name;
    Vec2 start;
    Vec2 goal;
    Vec2 end;
    const char* key;
  };
  // At 50 pixels a second, 0.1 s is a step of 5. The side is chosen even when the goal is within
  // 10 pixels and no step is taken: (94, 92) is exactly 10 away, so she stays but turns left. A
  // goal straight below has a zero sideways offset and counts as right. No mask is involved, so
  // positions outside the window are fine.
  const std::vector<Case> cases = {
      {"at its goal faces right", {100, 100}, {100, 100}, {100, 100}, "RIGHT"},
      {"near, to the left", {100, 100}, {95, 100}, {100, 100}, "LEFT"},
      {"exactly 10 to the left", {100, 100}, {94, 92}, {100, 100}, "LEFT"},
      {"near, to the right", {100, 100}, {106, 92}, {100, 100}, "RIGHT"},
      {"far right", {100, 100}, {300, 100}, {105, 100}, "RIGHT"},
      {"far left and below",
       {100, 100},
       {97, 500},
       {100 - 5 * 3 / std::sqrt(160009.0), 100 + 5 * 400 / std::sqrt(160009.0)},
       "LEFT"},
      {"straight down", {100, 100}, {100, 200}, {100, 105}, "RIGHT"},
      {"beyond the window", {10, 830}, {10, 930}, {10, 835}, "RIGHT"},
      {"off the left edge", {-40, 100}, {-400, 100}, {-45, 100}, "LEFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gnatling g = gnatling_at(c.start.x, c.start.y);
    g.move(c.goal, 0.1);
    EXPECT_NEAR(g.x, c.end.x, 1e-9);
    EXPECT_NEAR(g.y, c.end.y, 1e-9);
    EXPECT_EQ(g.animator.selected_animation(), c.key);
  }
}

TEST_F(GnatlingTest, AlwaysFlapsEvenWhileHovering) {
  // Goal and position are the same, so the wings are the one thing that can change.
  Gnatling g = gnatling_at(100, 100);
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    g.move({100, 100}, kDt);
    frames.push_back(g.animator.selected().state);
  }
  // A 0.025 s interval is full every second frame at 60 frames per second.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(g.get_position(), (Vec2{100, 100}));
}

}  // namespace
}  // namespace buzz
