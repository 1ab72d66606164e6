// The shell: start-up, the frame's phases, the change of screen behind the
// curtain, the one place that routes input to the screen it belongs to, and the
// keyboard bridge to the note engine with its sounds.
#pragma once

#include <chrono>
#include <cstdint>

#include "app.hpp"

namespace buzz {

// Start-up after the platform is up: pictures, sounds, the menu, the spotlight. A stop signal
// stops it between two files with StartUpStopped (platform/preload.hpp); the App can then be
// dropped as it is.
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
// The frame's work: update, draw, present. False when the picture was held back unchanged and
// nothing was presented.
bool frame_work(App& app, double dt);
// The frame's event phase, which ends it.
void end_frame(App& app);
// One whole frame, as the driver runs it: the work, then the events. The game waits for the
// next frame's deadline between the two, so that input arriving meanwhile still reaches the next
// update.
void run_frame(App& app, double dt);

// The game's frame clock (the driver takes its frame times from the script instead). Frames come
// at most 60 times a second, at even intervals: each waits for its own deadline, one 1/60 s after
// the one before, asleep until then. With vsync the present itself waits for the display and the
// clock only steps in when presents turn out not to wait at all (a driver that ignores vsync).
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
  // The exact time between the last two ticks, in milliseconds, for the frame log.
  double interval_ms() const { return interval_ms_; }
  bool vsync() const { return vsync_; }

 private:
  using Clock = FrameTimer::Clock;

  FrameTimer& timer_;
  bool vsync_;
  int quick_presents_ = 0;  // presents in a row that came back well within a frame
  Clock::time_point start_;
  Clock::time_point deadline_;
  Clock::time_point last_wake_;
  double interval_ms_ = 0;
  std::int64_t last_ms_ = 0;  // whole milliseconds from the start to the previous frame
};

}  // namespace buzz
