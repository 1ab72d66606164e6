// What stops the real game before or while it plays: no display to show it on, and the
// signals that end it.
#pragma once

#include <optional>
#include <string>

namespace buzz {

// The environment that decides where SDL puts the window.
struct DisplayEnv {
  const char* video_driver = nullptr;     // SDL_VIDEODRIVER: a name or a comma-separated list
  const char* display = nullptr;          // DISPLAY
  const char* wayland_display = nullptr;  // WAYLAND_DISPLAY
};

// Why the game cannot show its window, or nothing when it can. `current_driver` is the video
// driver SDL started (null when video did not start, with `video_error` saying why). SDL falls
// back to its invisible offscreen driver when no display answers; the game would then play
// unseen forever, so offscreen and dummy count only when SDL_VIDEODRIVER names them.
std::optional<std::string> display_problem(const char* current_driver, const char* video_error,
                                           const DisplayEnv& env);

// SIGINT, SIGTERM and SIGHUP set a flag the frame loop reads (SDL is told to keep its own
// handlers out, which would turn them into a quit event that a message box never reads).
void catch_stop_signals();
// The stop signal caught so far, or 0: the one question the frame loop and start-up ask.
int stop_signal();
// Gives the stop signals back their default action, so they end the program wherever it is
// waiting; a signal already caught ends it now.
void let_stop_signals_kill();

// Shows an error box and waits for the player to close it. A stop signal, before or while it is
// up, closes the box and ends the program by that signal; so does one caught earlier (no box).
void show_error_box(const std::string& message);

}  // namespace buzz
