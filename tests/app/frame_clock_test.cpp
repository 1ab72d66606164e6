// The game's frame clock on a timer that moves only when told to: even deadlines that do not
// drift, the cap on lag, and when presents are trusted to wait for the display.
#include "frame_clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace buzz {
namespace {

// A clock that moves only when the test says time has passed, or when the frame clock sleeps
// (waking `oversleep` after the deadline, as a busy machine does).
class StepTimer final : public FrameTimer {
 public:
  explicit StepTimer(Clock::duration oversleep = {}) : oversleep_(oversleep) {}
  Clock::time_point now() override { return now_; }
  void sleep_until(Clock::time_point deadline) override {
    ++sleeps;
    now_ = std::max(now_, deadline + oversleep_);
  }
  void pass(double ms) {
    now_ +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
  }
  std::int64_t since_start_ns() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now_ - start_).count();
  }
  double since_start_ms() const {
    return std::chrono::duration<double, std::milli>(now_ - start_).count();
  }
  int sleeps = 0;

 private:
  const Clock::duration oversleep_;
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

TEST(FrameClock, DeadlinesDoNotDriftOverMinutesOfFrames) {
  // 6000 frames at 60 a second are 100 s. Each frame wakes n/60 s after the start to the
  // nanosecond (plus the timer's lateness, once): neither a period rounded to the nanosecond nor
  // a wake that comes late may add up frame after frame.
  using std::chrono::microseconds;
  struct Case {
    const char* name;
    bool vsync;
    bool presented;
    microseconds oversleep;
  };
  const Case cases[] = {
      {"no vsync", false, true, microseconds(0)},
      {"no vsync, waking late", false, true, microseconds(300)},
      {"vsync, frames held back", true, false, microseconds(300)},
      {"vsync, presents that do not wait", true, true, microseconds(300)},
  };
  constexpr int FRAMES = 6000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepTimer timer(c.oversleep);
    FrameClock clock(c.vsync, timer);
    double total_s = 0;
    for (std::int64_t n = 1; n <= FRAMES; ++n) {
      timer.pass(2);
      total_s += clock.tick(c.presented);
      const std::int64_t due_ns = (n * 1'000'000'000 + 59) / 60 + c.oversleep.count() * 1000;
      if (std::abs(timer.since_start_ns() - due_ns) > 1) {
        ADD_FAILURE() << "frame " << n << " woke " << timer.since_start_ns() - due_ns
                      << " ns off its deadline";
        break;
      }
    }
    EXPECT_NEAR(total_s, 100.0, 1e-6) << "whole milliseconds that add up to the time passed";
  }
}

TEST(FrameClock, APresentBackWithinThreeQuartersOfAFrameDidNotWaitForTheDisplay) {
  // With vsync, a present that comes back at 0.7 of a frame did not wait: the clock waits out
  // the rest of the frame, and after enough of them in a row takes the pacing over. One at 0.8
  // of a frame is the display's pace (a refresh a little early on the clock), left alone.
  struct Case {
    double of_a_frame;
    bool quick;
  };
  for (const Case c : {Case{0.7, true}, Case{0.8, false}}) {
    SCOPED_TRACE(c.of_a_frame);
    StepTimer timer;
    FrameClock clock(true, timer);
    timer.pass(c.of_a_frame * PERIOD_MS);
    clock.tick();
    EXPECT_EQ(timer.sleeps, c.quick ? 1 : 0);
    EXPECT_NEAR(clock.interval_ms(), c.quick ? PERIOD_MS : c.of_a_frame * PERIOD_MS, 1e-3);
    for (int i = 0; i < 40; ++i) {
      timer.pass(c.of_a_frame * PERIOD_MS);
      clock.tick();
    }
    EXPECT_EQ(clock.vsync(), !c.quick);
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

TEST(FrameClock, TimeAwayFromTheFramesBelongsToNoFrameAfterARestart) {
  // A minute minimised: the clock restarts as the window comes back, and the next frame takes a
  // frame's time on an even schedule from there, not the minute (nor the quarter second a stall
  // would be cut to).
  StepTimer timer;
  FrameClock clock(false, timer);
  for (int i = 0; i < 3; ++i) {
    timer.pass(5);
    clock.tick();
  }
  timer.pass(60'000);
  clock.restart();
  double total = 0;
  for (int i = 0; i < 6; ++i) {
    const double before = timer.since_start_ms();
    timer.pass(4);
    const double dt = clock.tick();
    total += dt;
    EXPECT_GE(dt, 0.016) << "frame " << i;
    EXPECT_LE(dt, 0.017) << "frame " << i;
    EXPECT_NEAR(timer.since_start_ms() - before, PERIOD_MS, 1e-3) << "frame " << i;
  }
  // Whole milliseconds that add up to the time since the restart.
  EXPECT_NEAR(total, 0.100, 0.0011);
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
