// Which of a page's animation frames run a frame of the game. The page's animation frames follow
// the display: 60 a second on most, 120 or 144 on faster ones, where drawing every one would
// cost twice the work for no smoother motion than the desktop's 60. A display of 60 Hz or less
// runs a game frame on every animation frame, whatever the jitter of their timestamps.
#pragma once

namespace buzz {

class PagePacer {
 public:
  // The game's frame period; how early an animation frame may come and still run one (the
  // jitter of a 60 Hz display's frames); how much of the time past a period is carried to the
  // next: up to a period, so that a 75 Hz display runs four game frames of every five, and
  // animation frames that come in uneven pairs (Chromium's with its frame rate unlimited) still
  // run 60 a second. A stall (a hidden tab) carries nothing.
  static constexpr double PERIOD_MS = 1000.0 / 60;
  static constexpr double EARLY_MS = 2.5;
  static constexpr double CARRY_MS = PERIOD_MS;

  // `now_ms`: the page's clock at an animation frame. True when it runs a game frame.
  bool due(double now_ms);

 private:
  bool started_ = false;
  double last_ms_ = 0;
  double owed_ms_ = 0;  // time since the last game frame's turn
};

}  // namespace buzz
