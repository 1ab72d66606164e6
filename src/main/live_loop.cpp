#include "live_loop.hpp"

#include <algorithm>

#include "frame_log.hpp"
#include "shell.hpp"
#include "start_up_errors.hpp"

namespace buzz {

LiveLoop::LiveLoop(App& app, std::function<std::uint32_t()> new_seed, FrameLog* frame_log,
                   FrameTimer& timer)
    : app_(app),
      new_seed_(std::move(new_seed)),
      frame_log_(frame_log),
      clock_(app.platform.vsync(), timer),
      dt_(clock_.tick()) {
  // The live window holds back a picture that has not changed since the last present (an idle
  // menu) instead of drawing and presenting it again.
  app_.gfx.hold_frames(true);
}

void out_of_sight_frame(App& app) {
  // The events come inside a frame of no time, as every event of the game does, so that its
  // recording holds them where a replay plays them (the window closed while minimised).
  frame_work(app, 0.0);
  end_frame(app);
}

bool LiveLoop::step() {
  if (!app_.running || stop_signal() != 0) return false;
  if (!app_.next_game_seed) app_.next_game_seed = new_seed_();
  if (app_.platform.out_of_sight()) {
    // Nobody can see the window: no time passes on any screen (a game has paused on the way
    // out); the game sleeps until the window's events wake it, and the frame after it comes back
    // takes a frame's time, not the time spent away.
    if (SDL_WaitEventTimeout(nullptr, OUT_OF_SIGHT_WAKE_MS) == 1) out_of_sight_frame(app_);
    clock_.restart();
    app_.gfx.redraw();
    return app_.running && stop_signal() == 0;
  }
  const Uint64 work_start = SDL_GetPerformanceCounter();
  const bool presented = frame_work(app_, dt_);
  const Uint64 work_end = SDL_GetPerformanceCounter();
  // The wait comes before the event phase, so a key pressed while the game waits reaches the
  // very next update.
  dt_ = std::min(clock_.tick(presented), LONGEST_FRAME);
  if (frame_log_) {
    frame_log_->frame(app_.frame, clock_.interval_ms(),
                      static_cast<double>(work_end - work_start) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency()));
  }
  end_frame(app_);
  return app_.running && stop_signal() == 0;
}

}  // namespace buzz
