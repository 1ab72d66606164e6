// The shell: start-up, the frame's phases, the change of screen behind the
// curtain, the one place that routes input to the screen it belongs to, and the
// keyboard bridge to the note engine with its sounds.
#pragma once

#include "app.hpp"

namespace buzz {

// Start-up after the platform is up: pictures, sounds, the menu, the spotlight.
void start_up(App& app);

// The change of screen behind the closed curtain: menu to game, game to its
// result, result to menu.
void change_screen(App& app);
void start_game(App& app);
void stop_game(App& app);

// Notes and the keyboard bridge.
void play_note(App& app, tonerain::Note note);
void tonerain_key_down_control(App& app, SDL_Scancode key);
void tonerain_key_up_control(App& app, SDL_Scancode key);
void tonerain_autoplay(App& app, double dt);

// Input, routed by screen.
void on_key_down(App& app, SDL_Scancode key);
void on_key_up(App& app, SDL_Scancode key);
void on_mouse_move(App& app, Point pos);
void on_mouse_down(App& app, int button, Point pos);

void update(App& app, double dt);
void draw(App& app);
// Takes every pending event from SDL's queue and dispatches it; a window close
// stops the loop at once and leaves the rest undispatched.
void dispatch_events(App& app);
// F11, and Enter with Alt: the window's fullscreen switch, not the game's.
bool is_fullscreen_key(const SDL_Keysym& key);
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

}  // namespace buzz
