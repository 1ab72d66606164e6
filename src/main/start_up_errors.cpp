/*
 * Decides from SDL's driver, its error text and three environment values whether the game can be
 * seen, and words the reason when it cannot. A driver that started is accepted first, unless it is
 * headless and was not asked for. The remaining cases split on whether a driver started and which
 * variables are set; an empty variable counts as unset.
 */
#include "start_up_errors.hpp"

#include <SDL_stdinc.h>

#include <string_view>

namespace buzz {

namespace {

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

bool is_headless(std::string_view driver) {
  return SDL_strcasecmp(std::string(driver).c_str(), "offscreen") == 0 ||
         SDL_strcasecmp(std::string(driver).c_str(), "dummy") == 0;
}

// Whether the comma-separated list names the driver (SDL compares names without case).
bool names(const char* list, std::string_view driver) {
  if (!is_set(list)) return false;
  std::string_view rest = list;
  while (true) {
    const auto comma = rest.find(',');
    // Without a comma the length is npos, so substr takes all that is left. Spaces are kept: "x11,
    // dummy" yields " dummy", which does not match.
    const std::string item(rest.substr(0, comma));
    if (SDL_strcasecmp(item.c_str(), std::string(driver).c_str()) == 0) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

// Which display did not answer, as the player set it.
std::string unanswered(const DisplayEnv& env) {
  // At least one display must be set: the last return appends wayland_display unchecked, and a
  // null there is undefined behaviour.
  if (is_set(env.display) && is_set(env.wayland_display)) {
    return std::string("the displays ") + env.display + " (DISPLAY) and " + env.wayland_display +
           " (WAYLAND_DISPLAY) did not answer";
  }
  if (is_set(env.display)) return std::string("the display ") + env.display + " did not answer";
  return std::string("the Wayland display ") + env.wayland_display + " did not answer";
}

}  // namespace

std::optional<std::string> display_problem(const char* current_driver, const char* video_error,
                                           const DisplayEnv& env) {
  // With SDL_VIDEODRIVER as "x11,dummy", a started dummy passes; with it unset, dummy goes on to
  // the display messages.
  if (current_driver != nullptr &&
      (!is_headless(current_driver) || names(env.video_driver, current_driver))) {
    return std::nullopt;
  }
  const bool no_display_set = !is_set(env.display) && !is_set(env.wayland_display);
  if (current_driver == nullptr) {
    const std::string why = is_set(video_error) ? video_error : "unknown reason";
    if (is_set(env.video_driver)) {
      return std::string("cannot start the video driver ") + env.video_driver + ": " + why;
    }
    if (no_display_set) return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return unanswered(env) + " (" + why + ")";
  }
  if (no_display_set) return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
  return unanswered(env);
}

}  // namespace buzz
