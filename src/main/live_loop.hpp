// The live game's frame, as one step a host loop calls: on the desktop `main` calls it until it
// says stop; a host that owns the loop (a browser) can call it once per frame of its own.
#pragma once

#include <cstdint>
#include <functional>

#include "app.hpp"
#include "frame_clock.hpp"

namespace buzz {

class FrameLog;

// The longest frame time the game takes: a frame that lasted longer (the machine suspended, the
// process stopped, a debugger) counts as this long, so the swarm is not thrown across the screen
// and the recording holds only frames a replay can run.
inline constexpr double LONGEST_FRAME = 0.25;
// How long a minimised window sleeps at most between looks at the stop signal, in milliseconds.
inline constexpr int OUT_OF_SIGHT_WAKE_MS = 250;

// What a step does while the window is out of sight and events have come: a frame of no time
// around them, which a replay runs as it is.
void out_of_sight_frame(App& app);

class LiveLoop {
 public:
  // `new_seed` gives each game its seed (so that its recording replays by itself); `frame_log`
  // may be null; `timer` is the system's but in tests.
  LiveLoop(App& app, std::function<std::uint32_t()> new_seed, FrameLog* frame_log,
           FrameTimer& timer = system_frame_timer());

  // One frame: its work (update, draw, present), the wait for the next frame's turn, then its
  // events. False once the game is over (the window closed, a stop signal). While the window is
  // minimised the step sleeps until an event comes, and then runs a frame of no time for it.
  bool step();

  const FrameClock& clock() const { return clock_; }

 private:
  App& app_;
  std::function<std::uint32_t()> new_seed_;
  FrameLog* frame_log_;
  FrameClock clock_;
  double dt_;
};

}  // namespace buzz
