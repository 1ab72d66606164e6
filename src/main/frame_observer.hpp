// What watches the frames from outside the game: the recorder writes down every frame's time and
// every event the game dispatched, the replay draws its pointer over the picture. A plain run has
// none; the game runs the same with one or without. The shell tells its watcher where each frame
// and each change of screen happens, so nobody outside it needs to guess them from the state;
// every call has a default that does nothing, so a watcher overrides only what it needs.
#pragma once

#include <SDL.h>

#include "platform/geometry.hpp"

namespace buzz {

struct App;
enum class GameState;

// One event as the game dispatched it: pointer positions in the picture's coordinates. Pause is
// a pause the window caused (its focus lost, minimised) or a script asked for, Resume a script's
// own; the keys and clicks that pause or go on are keys and clicks.
struct DispatchedInput {
  enum class Kind { KeyDown, KeyUp, Move, Click, Close, Pause, Resume };
  Kind kind;
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  Point pos{0, 0};
  int button = 0;
};

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // Before the frame's update, with its time.
  virtual void frame_starts(const App&, double /*dt*/) {}
  // Each event just before the game handles it.
  virtual void dispatched(const App&, const DispatchedInput&) {}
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
