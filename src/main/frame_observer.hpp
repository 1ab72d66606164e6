// What watches the frames from outside the game: the recorder writes down every frame's time and
// every input the game took, the replay draws its pointer over the picture. A plain run has
// none; the game runs the same with one or without. The shell tells its watcher where each frame
// and each change of screen happens, so nobody outside it needs to guess them from the state;
// every call has a default that does nothing, so a watcher overrides only what it needs.
#pragma once

#include "input.hpp"

namespace buzz {

struct App;
enum class GameState;

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // Before the frame's update, with its time.
  virtual void frame_starts(const App&, double /*dt*/) {}
  // Each input just before the game takes it, whoever gave it (the window or a script).
  virtual void dispatched(const App&, const Input&) {}
  // An input of the window's own, before it reaches the game: true keeps it from the game (the
  // watcher of a replay, whose keys and mouse are not the recorded player's).
  virtual bool keeps_window_input(const Input&) { return false; }
  // The curtain starts to close over the screen; `leads_to` is the screen it will open on.
  virtual void curtain_lowered(const App&, GameState /*leads_to*/) {}
  // The screen changed behind the closed curtain; `now` is the new one.
  virtual void screen_changed(const App&, GameState /*now*/) {}
  // The curtain came to rest, open on the screen.
  virtual void curtain_rested(const App&) {}
  // Over the drawn frame, before it is presented.
  virtual void frame_drawn(App&) {}
  // After the frame's events; the frame counter already counts it.
  virtual void frame_ends(const App&) {}
};

}  // namespace buzz
