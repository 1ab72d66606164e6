#include "frame_clock.hpp"

#include "system/sleep.hpp"
#include "system/stop_signals.hpp"

namespace buzz {

namespace {

constexpr std::int64_t FRAMES_PER_SECOND = 60;

// How long after a schedule's start its frame `n` is due: n/60 s, to the nanosecond above.
constexpr std::chrono::nanoseconds after_frames(std::int64_t n) {
  return std::chrono::nanoseconds((n * 1'000'000'000 + FRAMES_PER_SECOND - 1) / FRAMES_PER_SECOND);
}

constexpr std::chrono::nanoseconds FRAME_PERIOD = after_frames(1);
// Presents that come back this soon, this many times in a row, are not waiting for the display.
constexpr std::chrono::nanoseconds QUICK_PRESENT = FRAME_PERIOD * 3 / 4;
constexpr int QUICK_PRESENTS_TO_GIVE_UP_VSYNC = 30;

// The system's steady clock, asleep to an absolute deadline (system/sleep.hpp), so that the
// time spent before the call does not add up frame after frame.
class SystemFrameTimer final : public FrameTimer {
 public:
  Clock::time_point now() override { return Clock::now(); }

  void sleep_until(Clock::time_point deadline) override {
    while (buzz::sleep_until(deadline) == Woke::Interrupted) {
      if (stop_signal() != 0) return;
    }
  }
};

}  // namespace

FrameTimer& system_frame_timer() {
  static SystemFrameTimer timer;
  return timer;
}

FrameClock::FrameClock(bool vsync, FrameTimer& timer)
    : timer_(timer),
      vsync_(vsync),
      start_(timer.now()),
      schedule_start_(start_),
      last_wake_(start_) {}

void FrameClock::restart() {
  const Clock::time_point now = timer_.now();
  schedule_start_ = now;
  frames_ = 0;
  last_wake_ = now;
  last_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
}

double FrameClock::tick(bool presented) {
  const Clock::time_point now = timer_.now();
  const bool quick = now - last_wake_ < QUICK_PRESENT;
  if (vsync_ && presented && !quick) {
    // The present waited for the display, which keeps the time: the schedule starts here.
    quick_presents_ = 0;
    schedule_start_ = now;
    frames_ = 0;
  } else {
    // No vsync; or a present that did not wait for the display, which waits here instead, as
    // the cap demands; or no present at all, which waits out its refresh and says nothing about
    // whether presents wait.
    if (vsync_ && presented && ++quick_presents_ >= QUICK_PRESENTS_TO_GIVE_UP_VSYNC) {
      vsync_ = false;
    }
    ++frames_;
    const Clock::time_point deadline = schedule_start_ + after_frames(frames_);
    if (now > deadline + FRAME_PERIOD) {
      schedule_start_ =
          now;  // after a stall the frames start afresh instead of rushing to catch up
      frames_ = 0;
    } else {
      timer_.sleep_until(deadline);
    }
  }
  const Clock::time_point wake = timer_.now();
  interval_ms_ = std::chrono::duration<double, std::milli>(wake - last_wake_).count();
  last_wake_ = wake;

  const std::int64_t now_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(wake - start_).count();
  const double dt = static_cast<double>(now_ms - last_ms_) / 1000;
  last_ms_ = now_ms;
  return dt;
}

}  // namespace buzz
