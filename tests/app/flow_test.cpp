// Screen flow: the curtain's passes, the change of screen behind it, the
// progress check of a running game, and the input rules around them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/session.hpp"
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
    std::vector<GameState> seen{app.game_state};
    for (int i = 0; i < max_frames && app.curtain.direction() != 0; ++i) {
      update(app, dt);
      if (app.game_state != seen.back()) seen.push_back(app.game_state);
    }
    return seen;
  }

  // A game in progress with the curtain at rest, as after the opening pass.
  void enter_game() {
    start_game(app);
    app.game_state = GameState::Game;
  }

  std::vector<Gnatling>& swarm() { return app.session->gnatlings; }

  // The progress check of the game in progress, closing the curtain when it ends, as the update
  // does.
  void progress(double dt) {
    if (check_game_progress(*app.session, app.gfx, app.random, dt)) app.curtain.lower();
  }

  // Puts every gnatling at an offset from Zumi's position.
  void place_swarm_at(Vec2 offset) {
    const Vec2 z = app.session->zumi.get_position();
    for (Gnatling& g : swarm()) {
      g.x = z.x + offset.x;
      g.y = z.y + offset.y;
    }
  }
};

TEST_F(FlowTest, EvenFramesCloseInAboutTwoSecondsAndChangeTheScreenOnce) {
  app.curtain.lower();
  ASSERT_EQ(app.curtain.direction(), -1);

  int frames = 0;
  while (app.curtain.direction() == -1) {
    update(app, FRAME);
    ++frames;
    ASSERT_LT(frames, 1000);
  }
  // Slowing from 500 px/s by 200 px/s², the closing reaches 400 after about 2 s, close to the least
  // speed.
  EXPECT_NEAR(frames * FRAME, 2.0, 0.1);
  EXPECT_GT(app.curtain.speed, 100.0);
  EXPECT_LT(app.curtain.speed, 110.0);
  EXPECT_LE(app.curtain.position_x, 400.0);
  EXPECT_EQ(app.game_state, GameState::Game);

  const auto seen = run_curtain_pass(FRAME);
  EXPECT_EQ(seen, std::vector<GameState>{GameState::Game});
  EXPECT_EQ(app.curtain.position_x, 1000.0);
  EXPECT_EQ(app.curtain.speed, 500.0);
  EXPECT_EQ(app.curtain.direction(), 0);
}

TEST_F(FlowTest, CurtainMovesWithTheSpeedFromBeforeEachStep) {
  app.curtain.lower();
  update(app, 0.1);
  EXPECT_DOUBLE_EQ(app.curtain.position_x, 1000 - 0.1 * 500);
  EXPECT_DOUBLE_EQ(app.curtain.speed, 500 - 0.1 * 200);
  update(app, 0.1);
  EXPECT_DOUBLE_EQ(app.curtain.position_x, 950 - 0.1 * 480);
}

TEST_F(FlowTest, ALongFrameLateInAClosingStillChangesTheScreenOnce) {
  app.curtain.lower();
  while (app.curtain.position_x > 450) update(app, FRAME);
  ASSERT_EQ(app.game_state, GameState::Menu);

  // One frame of 2 s: far past the turning point, the speed held at its least value.
  update(app, 2.0);
  EXPECT_EQ(app.game_state, GameState::Game);
  EXPECT_EQ(app.curtain.direction(), 1);
  EXPECT_EQ(app.curtain.speed, 100.0);
  EXPECT_LT(app.curtain.position_x, 400.0);

  // The opening starts from below the turning point and never turns the screen again.
  const auto seen = run_curtain_pass(FRAME);
  EXPECT_EQ(seen, std::vector<GameState>{GameState::Game});
}

TEST_F(FlowTest, ACurtainRequestWhileItMovesIsDropped) {
  app.curtain.lower();
  update(app, FRAME);
  const double x = app.curtain.position_x;
  app.curtain.lower();
  EXPECT_EQ(app.curtain.direction(), -1);
  app.curtain.phase = CurtainPhase::Opening;
  app.curtain.lower();
  EXPECT_EQ(app.curtain.direction(), 1);
  EXPECT_EQ(app.curtain.position_x, x);
}

TEST_F(FlowTest, StartingAGameSetsItUpAndHidesThePages) {
  app.menu.settings.show_instruction = true;
  app.menu.settings.instruction_page = 4;
  app.engine.score = 70;
  app.engine.easy_add = 10;
  enter_game();
  EXPECT_EQ(time_left(app), 146.0);
  EXPECT_FALSE(is_win(app));
  EXPECT_FALSE(app.menu.settings.show_instruction);
  EXPECT_EQ(app.menu.settings.instruction_page, 4);
  EXPECT_EQ(app.engine.score, 0.0);
  EXPECT_EQ(app.engine.easy_add, 10);
  ASSERT_TRUE(app.session.has_value());
  EXPECT_EQ(app.session->zumi.get_position(), (Vec2{500, 500}));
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
    app.session->is_win = c.is_win;
    app.menu.settings.autoplay = true;
    app.menu.settings.volume = 0.3;
    sounds.clear();
    change_screen(app);
    EXPECT_EQ(app.game_state, c.result);
    EXPECT_FALSE(app.session.has_value());
    EXPECT_FALSE(app.menu.settings.autoplay);
    EXPECT_EQ(app.menu.buttons.at("AUTO_PLAY").text, AUTO_PLAY_TEXTS.off);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, c.sound);
    EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Play);
    EXPECT_EQ(sounds[0].volume, 0.3);
    change_screen(app);
    EXPECT_EQ(app.game_state, GameState::Menu);
  }
}

TEST_F(FlowTest, WavesComeAtTheirWholeSecondsWhileAboveSixty) {
  struct Case {
    double time_left;
    double dt;
    bool wave;
  };
  const Case cases[] = {
      {140.5, FRAME, true},  {120.0, FRAME, true},  {100.9, FRAME, true}, {80.2, FRAME, true},
      {60.5, FRAME, true},   {60.0, FRAME, false},  {40.5, FRAME, false}, {20.5, FRAME, false},
      {141.5, FRAME, false}, {139.9, FRAME, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_left);
    enter_game();
    set_time_left(app, c.time_left);
    progress(c.dt);
    EXPECT_EQ(swarm().size(), c.wave ? 20u : 10u);
    const double expected = c.time_left - (c.wave ? 1.0 : 0.0) - c.dt;
    EXPECT_DOUBLE_EQ(time_left(app), expected);
    EXPECT_EQ(app.curtain.direction(), 0);
  }
}

TEST_F(FlowTest, AFrameLongerThanASecondCanSkipAWave) {
  enter_game();
  set_time_left(app, 141.2);
  progress(1.5);  // 141.2 → 139.7: no check ever sees 140
  progress(FRAME);
  EXPECT_EQ(swarm().size(), 10u);
}

TEST_F(FlowTest, AnEmptySwarmWinsEvenWhenAWaveRefillsIt) {
  enter_game();
  swarm().clear();
  set_time_left(app, 140.5);
  progress(FRAME);
  EXPECT_TRUE(is_win(app));
  EXPECT_EQ(app.curtain.direction(), -1);
  EXPECT_EQ(swarm().size(), 10u);
}

TEST_F(FlowTest, AtTheTimeOutTheGameWaitsOnlyForAGatheredLowSwarm) {
  struct Case {
    const char* what;
    Vec2 offset;   // of every gnatling from Zumi
    bool one_far;  // the last gnatling sent far away
    double zumi_y;
    bool ends;
  };
  const Case cases[] = {
      {"all near and low", {5, 5}, false, 650, false},
      {"all near but one at the waiting line",
       {0, -50},
       false,
       650,
       true},  // y = 600 is not below it
      {"all low but one far", {5, 5}, true, 650, true},
      {"exactly 250 away", {150, 200}, false, 650, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enter_game();
    app.session->zumi.y = c.zumi_y;
    place_swarm_at(c.offset);
    if (c.one_far) swarm().back().x += 400;
    set_time_left(app, 0);
    progress(FRAME);
    EXPECT_EQ(app.curtain.direction(), c.ends ? -1 : 0);
    EXPECT_EQ(time_left(app), 0.0);  // the countdown stands after the time-out
    app.curtain.phase = CurtainPhase::Resting;
  }
}

TEST_F(FlowTest, ALeavingGnatlingFarFromZumiLosesAtTheTimeOut) {
  enter_game();
  app.session->zumi.x = 100;
  app.session->zumi.y = 650;
  place_swarm_at({5, 5});
  swarm().front().x = 900;  // low, on its way out through the bottom, but far from her
  swarm().front().y = 760;
  set_time_left(app, -0.01);
  progress(FRAME);
  EXPECT_EQ(app.curtain.direction(), -1);
}

TEST_F(FlowTest, EscapeAndClicksActOnlyWithTheCurtainAtRest) {
  enter_game();
  app.curtain.phase = CurtainPhase::Opening;  // still opening on the game
  on_key_down(app, SDL_SCANCODE_ESCAPE);
  on_mouse_down(app, 1, {500, 400});
  EXPECT_EQ(app.curtain.direction(), 1);
  EXPECT_FALSE(app.session->zumi.moving);

  app.curtain.phase = CurtainPhase::Resting;
  on_mouse_down(app, 3, {500, 400});
  EXPECT_FALSE(app.session->zumi.moving);
  on_mouse_down(app, 1, {500, 400});
  EXPECT_TRUE(app.session->zumi.moving);
  on_mouse_down(app, 1, {500, 400});
  EXPECT_FALSE(app.session->zumi.moving);
  on_key_down(app, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(app.curtain.direction(), -1);
}

TEST_F(FlowTest, EscapeInTheMenuClosesThePagesAndLowersNoCurtain) {
  app.menu.settings.show_instruction = true;
  app.menu.settings.instruction_page = 4;
  app.curtain.phase = CurtainPhase::Opening;  // the pages stay while the curtain moves
  on_key_down(app, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(app.menu.settings.show_instruction);
  app.curtain.phase = CurtainPhase::Resting;
  on_key_down(app, SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app.menu.settings.show_instruction);
  EXPECT_EQ(app.menu.settings.instruction_page, 4);  // they open again where they were
  on_key_down(app, SDL_SCANCODE_ESCAPE);             // and with them closed it does nothing at all
  EXPECT_FALSE(app.menu.settings.show_instruction);
  EXPECT_EQ(app.curtain.direction(), 0);
  EXPECT_EQ(app.game_state, GameState::Menu);
}

TEST_F(FlowTest, EnterSpaceAndEscapeGoOnFromBothResultScreensWithTheCurtainAtRest) {
  struct Case {
    SDL_Scancode key;
    bool goes_on;
  };
  const Case cases[] = {{SDL_SCANCODE_RETURN, true}, {SDL_SCANCODE_KP_ENTER, true},
                        {SDL_SCANCODE_SPACE, true},  {SDL_SCANCODE_ESCAPE, true},
                        {SDL_SCANCODE_A, false},     {SDL_SCANCODE_Q, false}};
  for (GameState state : {GameState::Win, GameState::Lose}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(game_state_name(state)) + " " + SDL_GetScancodeName(c.key));
      app.game_state = state;
      app.curtain = Curtain{};
      app.curtain.phase = CurtainPhase::Opening;  // still opening on the result
      on_key_down(app, c.key);
      EXPECT_EQ(app.curtain.direction(), 1);
      app.curtain.phase = CurtainPhase::Resting;
      on_key_down(app, c.key);
      if (!c.goes_on) {
        EXPECT_EQ(app.curtain.direction(), 0);
        continue;
      }
      EXPECT_EQ(app.curtain.direction(), -1);
      const auto seen = run_curtain_pass(FRAME);
      EXPECT_EQ(seen, (std::vector<GameState>{state, GameState::Menu}));
    }
  }
}

TEST_F(FlowTest, TheLineSayingHowToGoOnComesTwoSecondsAfterTheCurtainOpened) {
  // The line's box, under the result's text.
  const Rect line{250, 715, 500, 40};
  for (GameState state : {GameState::Win, GameState::Lose}) {
    SCOPED_TRACE(std::string(game_state_name(state)));
    enter_game();
    app.session->is_win = state == GameState::Win;
    app.curtain.lower();
    ASSERT_EQ(run_curtain_pass(FRAME), (std::vector<GameState>{GameState::Game, state}));
    // Two seconds of opening have passed, which do not count.
    const Pixels bare = Pixels::of_frame(app);
    for (int i = 0; i < 110; ++i) update(app, FRAME);  // 1.83 s at rest
    const Pixels still_bare = Pixels::of_frame(app);
    for (int i = 0; i < 12; ++i) update(app, FRAME);  // 2.03 s
    const Pixels prompted = Pixels::of_frame(app);
    EXPECT_EQ(differing(bare, still_bare, {0, 0, WIDTH, HEIGHT}), 0);
    EXPECT_GT(differing(bare, prompted, line), 1000);
    // Nothing else changes: the line lies wholly in its box.
    EXPECT_EQ(differing(bare, prompted, {0, 0, WIDTH, HEIGHT}), differing(bare, prompted, line));
    // The next result screen starts without it.
    enter_game();
    app.session->is_win = state == GameState::Win;
    change_screen(app);
    EXPECT_EQ(differing(bare, Pixels::of_frame(app), {0, 0, WIDTH, HEIGHT}), 0);
  }
}

TEST_F(FlowTest, AClickAnywhereOnAResultScreenBringsTheMenuBack) {
  app.game_state = GameState::Lose;
  on_mouse_down(app, 1, {999, 799});
  EXPECT_EQ(app.curtain.direction(), -1);
  const auto seen = run_curtain_pass(FRAME);
  EXPECT_EQ(seen, (std::vector<GameState>{GameState::Lose, GameState::Menu}));
}

TEST_F(FlowTest, AutoplayIsCarriedIntoAGameAndOffAfterIt) {
  app.menu.settings.autoplay = true;
  tonerain::reset_tonerain(app.engine);
  tonerain::create_tonerain(app.engine);
  app.curtain.lower();
  run_curtain_pass(FRAME);
  ASSERT_EQ(app.game_state, GameState::Game);
  EXPECT_TRUE(app.menu.settings.autoplay);
  EXPECT_EQ(app.engine.melody.size(), 155u);
  update(app, FRAME);
  EXPECT_EQ(app.engine.score, 100.0);

  // Keys stay shut out while autoplay plays.
  const auto lines_before = app.engine.playing_note;
  on_key_down(app, SDL_SCANCODE_S);
  EXPECT_EQ(app.engine.playing_note, lines_before);

  on_key_down(app, SDL_SCANCODE_ESCAPE);
  run_curtain_pass(FRAME);
  EXPECT_EQ(app.game_state, GameState::Lose);
  EXPECT_FALSE(app.menu.settings.autoplay);
  EXPECT_EQ(app.menu.buttons.at("AUTO_PLAY").text, AUTO_PLAY_TEXTS.off);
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
    app.curtain.phase = static_cast<CurtainPhase>(c.direction);
    app.curtain.position_x = c.position;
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
    app.curtain.phase = CurtainPhase::Resting;
    const Pixels rest = Pixels::of_frame(app);
    EXPECT_GT(differing(frame, rest, {0, 0, WIDTH, HEIGHT}), WIDTH * HEIGHT / 2);
  }
}

TEST_F(FlowTest, TheGameScreenLaysGnatlingsOverZumiAndTheTrackOverBoth) {
  enter_game();
  Zumi& zumi = app.session->zumi;
  std::vector<Gnatling> one{swarm().front()};
  const Vec2 spot{300, 300};
  auto frame_with = [&](bool with_zumi, bool with_gnatling, Vec2 at) {
    zumi.x = with_zumi ? at.x : 2000;
    zumi.y = at.y;
    app.session->gnatlings = with_gnatling ? one : std::vector<Gnatling>{};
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
    set_time_left(app, time_left);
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
