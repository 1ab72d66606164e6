// What stops the real game before or while it plays: no display to show it on, and the
// signals that end it.
#pragma once

#include <optional>
#include <string>

// The stop requests and the error box are the system's (system/).
#include "system/error_box.hpp"
#include "system/stop_signals.hpp"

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

}  // namespace buzz
