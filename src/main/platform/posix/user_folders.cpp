/*
 * Hands XDG_STATE_HOME and HOME, null when unset, to xdg_state_home.
 */
#include "platform/user_folders.hpp"

#include <cstdlib>

namespace buzz {

std::optional<std::filesystem::path> user_state_home() {
  return xdg_state_home(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

}  // namespace buzz
