// The game's frame clock (the driver takes its frame times from the script instead). Frames come
// at most 60 times a second, at even intervals: frame n of a schedule is due n/60 s after the
// schedule's start, asleep until then, so that no rounding adds up however long the game runs.
// A frame more than a whole frame late starts the schedule afresh from itself instead of rushing
// to catch up. With vsync the present itself waits for the display and the clock only steps in
// for frames that present nothing and when presents turn out not to wait at all (a driver that
// ignores vsync).
#pragma once

#include <chrono>
#include <cstdint>

namespace buzz {

// Where the frame clock reads the time and how it waits for a deadline: the system's monotonic
// clock and an absolute sleep in the game, a clock that only moves when told to in tests.
class FrameTimer {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~FrameTimer() = default;
  virtual Clock::time_point now() = 0;
  // Returns no sooner than the deadline (or at once when it has passed).
  virtual void sleep_until(Clock::time_point deadline) = 0;
};

// The system's: CLOCK_MONOTONIC, asleep with clock_nanosleep to an absolute deadline.
FrameTimer& system_frame_timer();

class FrameClock {
 public:
  explicit FrameClock(bool vsync = false, FrameTimer& timer = system_frame_timer());
  // Waits for the frame's turn; the time since the previous frame, in whole milliseconds counted
  // from the clock's start, as seconds (so the frame times add up to the time that has passed).
  // `presented`: whether the frame just ended was presented (with vsync, only a present waits
  // for the display).
  double tick(bool presented = true);
  // Starts afresh from now, as after a time that belongs to no frame (a minimised window): the
  // next tick's frame time is counted from here.
  void restart();
  // The exact time between the last two ticks, in milliseconds, for the frame log.
  double interval_ms() const { return interval_ms_; }
  bool vsync() const { return vsync_; }

 private:
  using Clock = FrameTimer::Clock;

  FrameTimer& timer_;
  bool vsync_;
  int quick_presents_ = 0;  // presents in a row that came back well within a frame
  Clock::time_point start_;
  Clock::time_point schedule_start_;
  std::int64_t frames_ = 0;  // frames of the schedule so far
  Clock::time_point last_wake_;
  double interval_ms_ = 0;
  std::int64_t last_ms_ = 0;  // whole milliseconds from the start to the previous frame
};

}  // namespace buzz
