/*
 * Takes the first value that starts with a slash, so null, empty and relative ones fall through
 * alike.
 */
#include "system/user_folders.hpp"

namespace buzz {

std::optional<std::filesystem::path> xdg_state_home(const char* xdg_state_home, const char* home) {
  if (xdg_state_home && xdg_state_home[0] == '/') return std::filesystem::path(xdg_state_home);
  if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "state";
  return std::nullopt;
}

}  // namespace buzz
