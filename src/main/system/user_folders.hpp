// Where the game keeps what it writes for the player.
#pragma once

#include <filesystem>
#include <optional>

namespace buzz {

// The folder for a user's state by XDG's rule: $XDG_STATE_HOME, else $HOME/.local/state;
// relative or empty variables do not count.
std::optional<std::filesystem::path> xdg_state_home(const char* xdg_state_home, const char* home);

// This system's folder for a program's state kept per user: XDG's on POSIX systems (from the
// environment), %LOCALAPPDATA% on Windows. Nothing when the system does not say.
std::optional<std::filesystem::path> user_state_home();

// Where user_state_home() looks, in the player's words: for --help ("... kept in " + this) and
// for the message when it finds nothing.
struct StateHomeWords {
  const char* replays;     // the replay folder, with the fallback if there is one
  const char* not_found;   // why there is no folder, when user_state_home() gives nothing
};
StateHomeWords state_home_words();

}  // namespace buzz
