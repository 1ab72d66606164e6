// Screen flow: the curtain's passes, the change of screen behind it, the
// progress check of a running game, and the input rules around them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow.hpp"
#include "game/swarm.hpp"
#include "menu/menu.hpp"
#include "menu_fixture.hpp"
#include "shell.hpp"

namespace buzz {
namespace {

constexpr double FRAME = 1.0 / 60.0;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Pixels of a drawn frame or of a picture, read back as RGB.
class Pixels {
 public:
  // The frame that the draw phase leaves in the renderer.
  static Pixels of_frame(App& app) {
    Pixels p(WIDTH, HEIGHT);
    draw(app);
    EXPECT_EQ(SDL_RenderReadPixels(app.platform.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                   p.data_.data(), WIDTH * 4),
              0)
        << SDL_GetError();
    return p;
  }
  // A picture of the game, decoded the way the game decodes it.
  static Pixels of_picture(const std::string& name) {
    SurfacePtr raw = load_surface(std::string(BUZZ_DATA_DIR) + "/" + name);
    SurfacePtr rgba{SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0)};
    Pixels p(rgba->w, rgba->h);
    for (int y = 0; y < p.h_; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
      std::memcpy(&p.data_[y * p.w_], row, 4 * p.w_);
    }
    return p;
  }
  Rgb at(int x, int y) const {
    const auto* c = reinterpret_cast<const std::uint8_t*>(&data_[y * w_ + x]);
    return {c[0], c[1], c[2]};
  }
  int width() const { return w_; }

 private:
  Pixels(int w, int h) : w_(w), h_(h), data_(w * h) {}
  int w_, h_;
  std::vector<std::uint32_t> data_;
};

// How many pixels of a box differ between two frames.
int differing(const Pixels& a, const Pixels& b, const Rect& box) {
  int n = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) n += !(a.at(x, y) == b.at(x, y));
  }
  return n;
}

class FlowTest : public menu_testing::MenuFixture {
 protected:
  // Runs update phases until the curtain rests again; records every screen state seen.
  std::vector<GameState> run_curtain_pass(double dt, int max_frames = 2000) {
    std::vector<GameState> seen{app.shell.game_state};
    for (int i = 0; i < max_frames && app.shell.curtain_direction != 0; ++i) {
      update(app, dt);
      if (app.shell.game_state != seen.back()) seen.push_back(app.shell.game_state);
    }
    return seen;
  }

  // A game in progress with the curtain at rest, as after the opening pass.
  void enter_game() {
    start_game(app);
    app.shell.game_state = GameState::Game;
  }

  std::vector<Gnatling>& swarm() { return *app.shell.gnatlings; }

  // Puts every gnatling at an offset from Zumi's position.
  void place_swarm_at(Vec2 offset) {
    const Vec2 z = app.shell.zumi->get_position();
    for (Gnatling& g : swarm()) {
      g.x = z.x + offset.x;
      g.y = z.y + offset.y;
    }
  }
};

TEST_F(FlowTest, EvenFramesCloseInAboutTwoSecondsAndChangeTheScreenOnce) {
  down_curtain(app.shell);
  ASSERT_EQ(app.shell.curtain_direction, -1);

  int frames = 0;
  while (app.shell.curtain_direction == -1) {
    update(app, FRAME);
    ++frames;
    ASSERT_LT(frames, 1000);
  }
  // Slowing from 500 px/s by 200 px/s², the closing reaches 400 after about 2 s, close to the least speed.
  EXPECT_NEAR(frames * FRAME, 2.0, 0.1);
  EXPECT_GT(app.shell.curtain_speed, 100.0);
  EXPECT_LT(app.shell.curtain_speed, 110.0);
  EXPECT_LE(app.shell.curtain_position_x, 400.0);
  EXPECT_EQ(app.shell.game_state, GameState::Game);

  const auto seen = run_curtain_pass(FRAME);
  EXPECT_EQ(seen, std::vector<GameState>{GameState::Game});
  EXPECT_EQ(app.shell.curtain_position_x, 1000.0);
  EXPECT_EQ(app.shell.curtain_speed, 500.0);
  EXPECT_EQ(app.shell.curtain_direction, 0);
}

TEST_F(FlowTest, CurtainMovesWithTheSpeedFromBeforeEachStep) {
  down_curtain(app.shell);
  update(app, 0.1);
  EXPECT_DOUBLE_EQ(app.shell.curtain_position_x, 1000 - 0.1 * 500);
  EXPECT_DOUBLE_EQ(app.shell.curtain_speed, 500 - 0.1 * 200);
  update(app, 0.1);
  EXPECT_DOUBLE_EQ(app.shell.curtain_position_x, 950 - 0.1 * 480);
}

TEST_F(FlowTest, ALongFrameLateInAClosingStillChangesTheScreenOnce) {
  down_curtain(app.shell);
  while (app.shell.curtain_position_x > 450) update(app, FRAME);
  ASSERT_EQ(app.shell.game_state, GameState::Menu);

  // One frame of 2 s: far past the turning point, the speed held at its least value.
  update(app, 2.0);
  EXPECT_EQ(app.shell.game_state, GameState::Game);
  EXPECT_EQ(app.shell.curtain_direction, 1);
  EXPECT_EQ(app.shell.curtain_speed, 100.0);
  EXPECT_LT(app.shell.curtain_position_x, 400.0);

  // The opening starts from below the turning point and never turns the screen again.
  const auto seen = run_curtain_pass(FRAME);
  EXPECT_EQ(seen, std::vector<GameState>{GameState::Game});
}

TEST_F(FlowTest, ACurtainRequestWhileItMovesIsDropped) {
  down_curtain(app.shell);
  update(app, FRAME);
  const double x = app.shell.curtain_position_x;
  down_curtain(app.shell);
  EXPECT_EQ(app.shell.curtain_direction, -1);
  app.shell.curtain_direction = 1;
  down_curtain(app.shell);
  EXPECT_EQ(app.shell.curtain_direction, 1);
  EXPECT_EQ(app.shell.curtain_position_x, x);
}

TEST_F(FlowTest, StartingAGameSetsItUpAndHidesThePages) {
  app.shell.show_instruction = true;
  app.shell.instruction_page = 4;
  app.engine.score = 70;
  app.engine.easy_add = 10;
  enter_game();
  EXPECT_EQ(app.shell.time_left, 146.0);
  EXPECT_FALSE(app.shell.is_win);
  EXPECT_FALSE(app.shell.show_instruction);
  EXPECT_EQ(app.shell.instruction_page, 4);
  EXPECT_EQ(app.engine.score, 0.0);
  EXPECT_EQ(app.engine.easy_add, 10);
  ASSERT_TRUE(app.shell.zumi.has_value());
  EXPECT_EQ(app.shell.zumi->get_position(), (Vec2{500, 500}));
  EXPECT_EQ(swarm().size(), 10u);
}

TEST_F(FlowTest, TheResultIsDecidedByTheWinFlagAtTheTurningPoint) {
  struct Case {
    bool is_win;
    GameState result;
    const char* sound;
  };
  for (const Case& c : {Case{true, GameState::Win, "win"}, Case{false, GameState::Lose, "lose"}}) {
    SCOPED_TRACE(c.sound);
    enter_game();
    app.shell.is_win = c.is_win;
    app.shell.autoplay = true;
    app.shell.volume = 0.3;
    sounds.clear();
    state_control(app);
    EXPECT_EQ(app.shell.game_state, c.result);
    EXPECT_FALSE(app.shell.zumi.has_value());
    EXPECT_FALSE(app.shell.gnatlings.has_value());
    EXPECT_FALSE(app.shell.autoplay);
    EXPECT_EQ(app.buttons.at("AUTO_PLAY").text, AUTO_PLAY_OFF_TEXT);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, c.sound);
    EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Play);
    EXPECT_EQ(sounds[0].volume, 0.3);
    state_control(app);
    EXPECT_EQ(app.shell.game_state, GameState::Menu);
  }
}

TEST_F(FlowTest, WavesComeAtTheirWholeSecondsWhileAboveSixty) {
  struct Case {
    double time_left;
    double dt;
    bool wave;
  };
  const Case cases[] = {
      {140.5, FRAME, true}, {120.0, FRAME, true}, {100.9, FRAME, true}, {80.2, FRAME, true},
      {60.5, FRAME, true},  {60.0, FRAME, false}, {40.5, FRAME, false}, {20.5, FRAME, false},
      {141.5, FRAME, false}, {139.9, FRAME, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_left);
    enter_game();
    app.shell.time_left = c.time_left;
    check_game_progress(app, c.dt);
    EXPECT_EQ(swarm().size(), c.wave ? 20u : 10u);
    const double expected = c.time_left - (c.wave ? 1.0 : 0.0) - c.dt;
    EXPECT_DOUBLE_EQ(app.shell.time_left, expected);
    EXPECT_EQ(app.shell.curtain_direction, 0);
  }
}

TEST_F(FlowTest, AFrameLongerThanASecondCanSkipAWave) {
  enter_game();
  app.shell.time_left = 141.2;
  check_game_progress(app, 1.5);  // 141.2 → 139.7: no check ever sees 140
  check_game_progress(app, FRAME);
  EXPECT_EQ(swarm().size(), 10u);
}

TEST_F(FlowTest, AnEmptySwarmWinsEvenWhenAWaveRefillsIt) {
  enter_game();
  swarm().clear();
  app.shell.time_left = 140.5;
  check_game_progress(app, FRAME);
  EXPECT_TRUE(app.shell.is_win);
  EXPECT_EQ(app.shell.curtain_direction, -1);
  EXPECT_EQ(swarm().size(), 10u);
}

TEST_F(FlowTest, AtTheTimeOutTheGameWaitsOnlyForAGatheredLowSwarm) {
  struct Case {
    const char* what;
    Vec2 offset;      // of every gnatling from Zumi
    bool one_far;     // the last gnatling sent far away
    double zumi_y;
    bool ends;
  };
  const Case cases[] = {
      {"all near and low", {5, 5}, false, 650, false},
      {"all near but one at the waiting line", {0, -50}, false, 650, true},  // y = 600 is not below it
      {"all low but one far", {5, 5}, true, 650, true},
      {"exactly 250 away", {150, 200}, false, 650, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enter_game();
    app.shell.zumi->y = c.zumi_y;
    place_swarm_at(c.offset);
    if (c.one_far) swarm().back().x += 400;
    app.shell.time_left = 0;
    check_game_progress(app, FRAME);
    EXPECT_EQ(app.shell.curtain_direction, c.ends ? -1 : 0);
    EXPECT_EQ(app.shell.time_left, 0.0);  // the countdown stands after the time-out
    app.shell.curtain_direction = 0;
  }
}

TEST_F(FlowTest, ALeavingGnatlingFarFromZumiLosesAtTheTimeOut) {
  enter_game();
  app.shell.zumi->x = 100;
  app.shell.zumi->y = 650;
  place_swarm_at({5, 5});
  swarm().front().x = 900;  // low, on its way out through the bottom, but far from her
  swarm().front().y = 760;
  app.shell.time_left = -0.01;
  check_game_progress(app, FRAME);
  EXPECT_EQ(app.shell.curtain_direction, -1);
}

TEST_F(FlowTest, EscapeAndClicksActOnlyWithTheCurtainAtRest) {
  enter_game();
  app.shell.curtain_direction = 1;  // still opening on the game
  on_key_down(app, SDL_SCANCODE_ESCAPE);
  on_mouse_down(app, 1, {500, 400});
  EXPECT_EQ(app.shell.curtain_direction, 1);
  EXPECT_FALSE(app.shell.zumi->moving);

  app.shell.curtain_direction = 0;
  on_mouse_down(app, 3, {500, 400});
  EXPECT_FALSE(app.shell.zumi->moving);
  on_mouse_down(app, 1, {500, 400});
  EXPECT_TRUE(app.shell.zumi->moving);
  on_mouse_down(app, 1, {500, 400});
  EXPECT_FALSE(app.shell.zumi->moving);
  on_key_down(app, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(app.shell.curtain_direction, -1);
}

TEST_F(FlowTest, EscapeDoesNothingOutsideAGame) {
  for (GameState state : {GameState::Menu, GameState::Win, GameState::Lose}) {
    app.shell.game_state = state;
    on_key_down(app, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(app.shell.curtain_direction, 0);
  }
}

TEST_F(FlowTest, AClickAnywhereOnAResultScreenBringsTheMenuBack) {
  app.shell.game_state = GameState::Lose;
  on_mouse_down(app, 1, {999, 799});
  EXPECT_EQ(app.shell.curtain_direction, -1);
  const auto seen = run_curtain_pass(FRAME);
  EXPECT_EQ(seen, (std::vector<GameState>{GameState::Lose, GameState::Menu}));
}

TEST_F(FlowTest, AutoplayIsCarriedIntoAGameAndOffAfterIt) {
  app.shell.autoplay = true;
  tonerain::reset_tonerain(app.engine);
  tonerain::create_tonerain(app.engine);
  down_curtain(app.shell);
  run_curtain_pass(FRAME);
  ASSERT_EQ(app.shell.game_state, GameState::Game);
  EXPECT_TRUE(app.shell.autoplay);
  EXPECT_EQ(app.engine.melody.size(), 155u);
  update(app, FRAME);
  EXPECT_EQ(app.engine.score, 100.0);

  // Keys stay shut out while autoplay plays.
  const auto lines_before = app.engine.playing_note;
  on_key_down(app, SDL_SCANCODE_S);
  EXPECT_EQ(app.engine.playing_note, lines_before);

  on_key_down(app, SDL_SCANCODE_ESCAPE);
  run_curtain_pass(FRAME);
  EXPECT_EQ(app.shell.game_state, GameState::Lose);
  EXPECT_FALSE(app.shell.autoplay);
  EXPECT_EQ(app.buttons.at("AUTO_PLAY").text, AUTO_PLAY_OFF_TEXT);
  EXPECT_TRUE(app.engine.melody.empty());
  EXPECT_EQ(app.engine.score, 0.0);
}

TEST_F(FlowTest, TheMovingCurtainIsDrawnOverTheScreenInTwoCopiesAndNotAtRest) {
  const Pixels curtain = Pixels::of_picture("images/curtain.jpg");
  struct Case {
    const char* what;
    bool in_game;
    int direction;
    double position;  // the copies land at the position and its negation, fractions dropped
  };
  const Case cases[] = {
      {"closing on the menu", false, -1, 400.7},
      {"opening on a game", true, 1, 650.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.in_game) enter_game();
    app.shell.curtain_direction = c.direction;
    app.shell.curtain_position_x = c.position;
    const int right = static_cast<int>(c.position);
    const Pixels frame = Pixels::of_frame(app);
    int wrong = 0;
    int covered = 0;
    for (int y = 0; y < HEIGHT; y += 7) {
      for (int x = 0; x < WIDTH; ++x) {
        // The left copy is drawn second, so where the copies overlap it is the one seen.
        if (x + right < curtain.width()) {
          wrong += !(frame.at(x, y) == curtain.at(x + right, y));
        } else if (x >= right) {
          wrong += !(frame.at(x, y) == curtain.at(x - right, y));
        } else {
          continue;  // between the copies: the screen shows
        }
        ++covered;
      }
    }
    EXPECT_GT(covered, 50000);
    EXPECT_EQ(wrong, 0);  // also over the note track and the countdown

    // At rest the same position draws nothing.
    app.shell.curtain_direction = 0;
    const Pixels rest = Pixels::of_frame(app);
    EXPECT_GT(differing(frame, rest, {0, 0, WIDTH, HEIGHT}), WIDTH * HEIGHT / 2);
  }
}

TEST_F(FlowTest, TheGameScreenLaysGnatlingsOverZumiAndTheTrackOverBoth) {
  enter_game();
  Zumi& zumi = *app.shell.zumi;
  std::vector<Gnatling> one{swarm().front()};
  const Vec2 spot{300, 300};
  auto frame_with = [&](bool with_zumi, bool with_gnatling, Vec2 at) {
    zumi.x = with_zumi ? at.x : 2000;
    zumi.y = at.y;
    *app.shell.gnatlings = with_gnatling ? one : std::vector<Gnatling>{};
    for (Gnatling& g : swarm()) {
      g.x = at.x + 8;
      g.y = at.y + 12;
    }
    return Pixels::of_frame(app);
  };
  const Rect box{int(spot.x) - 20, int(spot.y) - 20, 120, 120};
  const Pixels bare = frame_with(false, false, spot);
  const Pixels z_only = frame_with(true, false, spot);
  const Pixels g_only = frame_with(false, true, spot);
  const Pixels both = frame_with(true, true, spot);
  int overlap = 0, gnatling_shows = 0, zumi_shows = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      if (z_only.at(x, y) == bare.at(x, y) || g_only.at(x, y) == bare.at(x, y)) continue;
      ++overlap;
      gnatling_shows += both.at(x, y) == g_only.at(x, y);
      zumi_shows += both.at(x, y) == z_only.at(x, y);
    }
  }
  ASSERT_GT(overlap, 50);
  // Where both are drawn the gnatling's pixels show (its translucent edges blend with her).
  EXPECT_GT(gnatling_shows, overlap / 2) << zumi_shows << " of " << overlap;
  EXPECT_LT(zumi_shows, overlap / 10) << gnatling_shows << " of " << overlap;

  // Over the hit bar's grey half both lie under the track.
  const Vec2 bar_spot{30, 688};
  const Rect grey_band{30, 700, 30, 10};
  const Pixels on_bar = frame_with(true, true, bar_spot);
  const Pixels off_bar = frame_with(false, false, bar_spot);
  EXPECT_EQ(differing(on_bar, off_bar, grey_band), 0);
  EXPECT_GT(differing(on_bar, off_bar, {30, 680, 40, 20}), 20);  // they are there, above the bar
}

TEST_F(FlowTest, TheCountdownShowsWholeSecondsAndZeroOnceTheTimeIsUp) {
  enter_game();
  const Rect countdown{400, 0, 200, 60};
  auto shown = [&](double time_left) {
    app.shell.time_left = time_left;
    return Pixels::of_frame(app);
  };
  const Pixels zero = shown(0);
  // Truncated toward zero: the last fraction of a second and the wait after the time-out read 0.
  for (double t : {0.99, -0.01, -0.5}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(differing(shown(t), zero, countdown), 0);
  }
  EXPECT_GT(differing(shown(1.0), zero, countdown), 0);
  EXPECT_EQ(differing(shown(140.99), shown(140), countdown), 0);
  EXPECT_GT(differing(shown(146), shown(140), countdown), 0);
}

}  // namespace
}  // namespace buzz
