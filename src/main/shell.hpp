// The frame loop's phases, event dispatch and the keyboard bridge.
#pragma once

#include "app.hpp"

namespace buzz {

// Start-up after the platform is up: assets, buttons, spotlight, initial state.
void start_up(App& app);

void play_note(App& app, tonerain::Note note);
void tonerain_key_down_control(App& app, SDL_Scancode key);
void tonerain_key_up_control(App& app, SDL_Scancode key);
void on_key_down(App& app, SDL_Scancode key);
void on_key_up(App& app, SDL_Scancode key);
void tonerain_autoplay(App& app, double dt);

void update(App& app, double dt);
void draw(App& app);
// Takes every pending event from SDL's queue and dispatches it; a window close
// stops the loop at once and leaves the rest undispatched.
void dispatch_events(App& app);
// One whole frame: update, draw, present, events.
void run_frame(App& app, double dt);

// The game's frame clock (the driver takes its frame times from the script instead).
class FrameClock {
 public:
  FrameClock();
  // Waits so that frames come at most 60 times a second; the time since the previous frame, in
  // whole milliseconds, as seconds.
  double tick();

 private:
  Uint64 start_;       // the performance counter when the clock started
  Uint64 last_count_;  // ... at the previous frame, for the wait
  Uint64 last_ms_;  // whole milliseconds from the start to the previous frame, for the frame time
};

// Plays a hover or click sound the way the menu plays them: at `volume`, then faded over 200 ms.
void play_ui_sound(App& app, Sound& sound);

}  // namespace buzz
