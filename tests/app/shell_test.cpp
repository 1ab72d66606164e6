// The keyboard bridge and the note sounds: which keys reach the engine in
// which states, and what every press and release sounds.
#include "shell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "game/session.hpp"
#include "menu_fixture.hpp"

namespace buzz {
namespace {

class ShellTest : public menu_testing::MenuFixture {
 protected:
  std::vector<std::pair<std::string, SoundEvent::Kind>> take_events() {
    std::vector<std::pair<std::string, SoundEvent::Kind>> out;
    for (const SoundEvent& e : sounds) out.emplace_back(e.name, e.kind);
    sounds.clear();
    return out;
  }
};

TEST_F(ShellTest, KeysReachTheEngineOnlyWithTheCurtainAtRestOutsideResultsAndAutoplay) {
  struct Case {
    const char* what;
    GameState state;
    int curtain;
    bool autoplay;
    bool reaches;
  };
  const Case cases[] = {
      {"menu", GameState::Menu, 0, false, true},
      {"game", GameState::Game, 0, false, true},
      {"win screen", GameState::Win, 0, false, false},
      {"lose screen", GameState::Lose, 0, false, false},
      {"curtain closing", GameState::Menu, -1, false, false},
      {"curtain opening", GameState::Game, 1, false, false},
      {"autoplay", GameState::Menu, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tonerain::reset_tonerain(app.engine);
    app.game_state = c.state;
    app.curtain.phase = static_cast<CurtainPhase>(c.curtain);
    app.menu.settings.autoplay = c.autoplay;
    sounds.clear();
    on_key_down(app, SDL_SCANCODE_A);
    on_key_up(app, SDL_SCANCODE_A);
    EXPECT_EQ(app.engine.playing_bars, c.reaches ? tonerain::Group::bars1 : tonerain::Group::none);
    EXPECT_EQ(sounds.size(),
              c.reaches ? 4u : 0u);  // fade + play on the press, fade + play on the release
  }
}

TEST_F(ShellTest, OtherKeysDoNothing) {
  for (SDL_Scancode key :
       {SDL_SCANCODE_Q, SDL_SCANCODE_SPACE, SDL_SCANCODE_F, SDL_SCANCODE_RETURN}) {
    on_key_down(app, key);
    on_key_up(app, key);
  }
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(app.engine.score, 0.0);
  EXPECT_TRUE(app.engine.melody.empty());
}

TEST_F(ShellTest, APressStartsItsNoteAfterFadingTheLastAndAReleaseFadesIt) {
  app.menu.settings.volume = 0.7;
  on_key_down(app, SDL_SCANCODE_A);
  ASSERT_EQ(sounds.size(), 2u);
  const std::string first{tonerain::note_name(app.engine.melody.at(0).note)};
  EXPECT_EQ(sounds[0].name, "pause");
  EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Fade);
  EXPECT_EQ(sounds[0].ms, 100);
  EXPECT_EQ(sounds[1].name, first);
  EXPECT_EQ(sounds[1].kind, SoundEvent::Kind::Play);
  EXPECT_EQ(sounds[1].volume, 0.7);
  EXPECT_EQ(tonerain::note_name(app.current_note), first);
  sounds.clear();

  // Releasing a key that is not the entry's own still fades the sounding note.
  on_key_up(app, SDL_SCANCODE_D);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].name, first);
  EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Fade);
  EXPECT_EQ(sounds[0].ms, 100);
  EXPECT_EQ(sounds[1].name, "pause");
  EXPECT_EQ(app.current_note, tonerain::Note::Pause);
}

TEST_F(ShellTest, TheNoteAlreadySoundingIsFadedAndStruckAgain) {
  play_note(app, tonerain::Note::C4);
  sounds.clear();
  play_note(app, tonerain::Note::C4);
  const auto events = take_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(std::string("c4"), SoundEvent::Kind::Fade));
  EXPECT_EQ(events[1], std::make_pair(std::string("c4"), SoundEvent::Kind::Play));
}

TEST_F(ShellTest, AutoplayStrikesEachEntryOnceAndFadesItOnThePauseFrame) {
  app.menu.settings.autoplay = true;
  tonerain::create_tonerain(app.engine);
  const std::string first{tonerain::note_name(app.engine.melody.at(0).note)};
  update(app, 1.0 / 60);
  update(app, 1.0 / 60);
  auto events = take_events();
  ASSERT_EQ(events.size(), 2u);  // struck on the first frame only
  EXPECT_EQ(events[1], std::make_pair(first, SoundEvent::Kind::Play));
  // Run to the end of the first entry: its pause frame fades it.
  while (app.engine.playing_note == 0) update(app, 1.0 / 60);
  events = take_events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(first, SoundEvent::Kind::Fade));
  EXPECT_EQ(events[1], std::make_pair(std::string("pause"), SoundEvent::Kind::Play));
}

TEST_F(ShellTest, TheEngineStandsStillWhileTheCurtainMoves) {
  on_key_down(app, SDL_SCANCODE_A);
  const double score = app.engine.score;
  const double waiting = app.engine.waiting;
  app.curtain.lower();
  update(app, 0.5);
  EXPECT_EQ(app.engine.score, score);
  EXPECT_EQ(app.engine.waiting, waiting);
}

TEST_F(ShellTest, AHeldMenuIsDrawnAndPresentedOnlyWhenItChanges) {
  // The live window holds its frames; the driver (and every other test) does not.
  app.gfx.hold_frames(true);
  const auto frame = [this] { return frame_work(app, 1.0 / 60); };
  EXPECT_TRUE(frame()) << "the first frame";
  EXPECT_FALSE(frame()) << "an idle menu";
  EXPECT_FALSE(frame());

  on_mouse_move(app, {200, 80});  // over "Играть"
  EXPECT_TRUE(frame()) << "the hovered button";
  EXPECT_FALSE(frame());

  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  dispatch_events(app);
  EXPECT_TRUE(frame()) << "the window lost what it showed";
  EXPECT_FALSE(frame());

  on_key_down(app, SDL_SCANCODE_A);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(frame()) << "the note's line grows, frame " << i;
  app.gfx.hold_frames(false);
}

TEST(ShellWithoutSound, NoAudioDeviceMeansASilentGameThatStillPlays) {
  // A driver that does not exist stands for a machine without a sound card.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    App app(PlatformOptions{BUZZ_DATA_DIR, false, true}, 1);
    EXPECT_FALSE(app.audio.has_device());
    start_up(app);
    std::vector<SoundEvent> heard;
    app.audio.set_observer([&](const SoundEvent& e) { heard.push_back(e); });
    on_key_down(app, SDL_SCANCODE_A);
    update(app, 1.0 / 60);
    on_key_up(app, SDL_SCANCODE_A);
    EXPECT_EQ(app.engine.playing_bars, tonerain::Group::bars1);
    EXPECT_EQ(heard.size(), 4u);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A clock that moves only when the test says time has passed, or when the frame clock sleeps.
class StepTimer final : public FrameTimer {
 public:
  Clock::time_point now() override { return now_; }
  void sleep_until(Clock::time_point deadline) override {
    ++sleeps;
    now_ = std::max(now_, deadline);
  }
  void pass(double ms) {
    now_ +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
  }
  double since_start_ms() const {
    return std::chrono::duration<double, std::milli>(now_ - start_).count();
  }
  int sleeps = 0;

 private:
  const Clock::time_point start_{std::chrono::hours(100)};
  Clock::time_point now_ = start_;
};

constexpr double PERIOD_MS = 1000.0 / 60;

TEST(FrameClock, KeepsEvenDeadlinesWhateverEachFrameCosts) {
  // Frame work of 5 ms, then one of 20 ms (a frame late by 3.3 ms), then 5 ms again. The
  // deadlines stay 1/60 s apart from the start: the late frame is followed by a shorter wait, not
  // by a shifted schedule. Every frame time is whole milliseconds, and they add up to the time
  // that has passed.
  struct Case {
    const char* name;
    std::vector<double> work_ms;
  };
  const Case cases[] = {
      {"light frames", std::vector<double>(60, 5.0)},
      {"one late frame",
       [] {
         std::vector<double> w(60, 5.0);
         w[20] = 20.0;
         return w;
       }()},
      {"frames of no work", std::vector<double>(60, 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepTimer timer;
    FrameClock clock(false, timer);
    double total_s = 0;
    for (std::size_t i = 0; i < c.work_ms.size(); ++i) {
      timer.pass(c.work_ms[i]);
      const double work_done = timer.since_start_ms();
      const double dt = clock.tick();
      EXPECT_DOUBLE_EQ(dt * 1000, std::round(dt * 1000));
      if (c.work_ms[i] < PERIOD_MS && (i == 0 || c.work_ms[i - 1] < PERIOD_MS)) {
        EXPECT_GE(dt, 0.016) << "frame " << i;
        EXPECT_LE(dt, 0.017) << "frame " << i;
      }
      total_s += dt;
      // Woken at the frame's own deadline, or at once when the work ran past it.
      EXPECT_NEAR(timer.since_start_ms(), std::max(work_done, (i + 1) * PERIOD_MS), 1e-3)
          << "frame " << i;
    }
    EXPECT_NEAR(total_s * 1000, std::floor(timer.since_start_ms()), 1e-6);
  }
}

TEST(FrameClock, AStallStartsTheScheduleAfreshInsteadOfRushingToCatchUp) {
  StepTimer timer;
  FrameClock clock(false, timer);
  timer.pass(5);
  clock.tick();
  timer.pass(250);  // a frame that took a quarter of a second
  const int sleeps_before = timer.sleeps;
  const double stalled = clock.tick();
  EXPECT_EQ(timer.sleeps, sleeps_before) << "a frame that is already late does not wait";
  EXPECT_NEAR(stalled, 0.250, 0.0011) << "the game is told the time that passed";
  for (int i = 0; i < 5; ++i) {
    const double before = timer.since_start_ms();
    timer.pass(1);
    clock.tick();
    EXPECT_NEAR(timer.since_start_ms() - before, PERIOD_MS, 1e-3) << "frame " << i;
    EXPECT_NEAR(clock.interval_ms(), PERIOD_MS, 1e-3);
  }
}

TEST(FrameClock, LeavesThePacingToPresentsThatWaitForTheDisplay) {
  // Each present takes a whole refresh: the clock never sleeps and keeps to vsync.
  StepTimer timer;
  FrameClock clock(true, timer);
  for (int i = 0; i < 200; ++i) {
    timer.pass(PERIOD_MS);
    EXPECT_NEAR(clock.tick(), PERIOD_MS / 1000, 0.0011);
  }
  EXPECT_EQ(timer.sleeps, 0);
  EXPECT_TRUE(clock.vsync());
}

TEST(FrameClock, PacesItselfWhenPresentsDoNotWaitForTheDisplay) {
  // Told the present waits for a 60 Hz display, but every present comes back at once: each such
  // frame still waits out its 1/60 s, and after 30 in a row the clock takes the pacing over.
  StepTimer timer;
  FrameClock clock(true, timer);
  for (int i = 1; i <= 29; ++i) {
    timer.pass(0.5);
    clock.tick();
    EXPECT_TRUE(clock.vsync()) << "after " << i << " quick presents";
    EXPECT_NEAR(clock.interval_ms(), PERIOD_MS, 1e-3);
  }
  // A present that does wait resets the count.
  timer.pass(PERIOD_MS);
  clock.tick();
  for (int i = 1; i <= 30; ++i) {
    timer.pass(0.5);
    clock.tick();
    EXPECT_EQ(clock.vsync(), i < 30) << "after " << i << " quick presents";
  }
  for (int i = 0; i < 10; ++i) {
    timer.pass(3);
    clock.tick();
    EXPECT_NEAR(clock.interval_ms(), PERIOD_MS, 1e-3);
  }
}

TEST(FrameClock, FramesNotPresentedWaitOutTheirRefreshWithoutEndingVsync) {
  // A held frame presents nothing, so nothing waited for the display: the clock waits instead,
  // and however long the window shows the same picture, vsync stays.
  StepTimer timer;
  FrameClock clock(true, timer);
  for (int i = 0; i < 100; ++i) {
    timer.pass(0.3);
    clock.tick(false);
    EXPECT_NEAR(clock.interval_ms(), PERIOD_MS, 1e-3) << "frame " << i;
  }
  EXPECT_TRUE(clock.vsync());
  // Presents that wait for the display take the pacing back.
  const int sleeps = timer.sleeps;
  for (int i = 0; i < 10; ++i) {
    timer.pass(PERIOD_MS);
    clock.tick(true);
  }
  EXPECT_EQ(timer.sleeps, sleeps);
  EXPECT_TRUE(clock.vsync());
}

TEST(FrameClock, TheSystemTimerNeverWakesBeforeItsDeadline) {
  FrameTimer& timer = system_frame_timer();
  for (const auto wait : {std::chrono::microseconds(0), std::chrono::microseconds(300),
                          std::chrono::microseconds(2000)}) {
    const auto deadline = timer.now() + wait;
    timer.sleep_until(deadline);
    EXPECT_GE(timer.now(), deadline);
  }
}

}  // namespace
}  // namespace buzz
