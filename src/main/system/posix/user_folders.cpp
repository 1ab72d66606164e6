/*
 * Hands XDG_STATE_HOME and HOME, either null when unset, to xdg_state_home, and supplies the
 * wording that names those variables.
 */
#include "system/user_folders.hpp"

#include <cstdlib>

namespace buzz {

std::optional<std::filesystem::path> user_state_home() {
  return xdg_state_home(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

StateHomeWords state_home_words() {
  return {"$XDG_STATE_HOME/buzzabout/replays\n(or ~/.local/state/buzzabout/replays)",
          "neither XDG_STATE_HOME nor HOME is set"};
}

}  // namespace buzz
