// The ring of the last games' recordings in the player's state folder: where it is, what its
// files are called, how a new one is made (never over another file, never through a link) and
// how the oldest go.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace buzz::replay {

// How many of the last games the ring keeps.
inline constexpr std::size_t RING_SIZE = 20;

// The folder of the ring inside the system's folder for a user's state (user_state_home():
// %LOCALAPPDATA%\buzzabout\replays on Windows): buzzabout/replays.
std::optional<std::filesystem::path> ring_folder_in(
    const std::optional<std::filesystem::path>& state_home);
// The folder of the ring by XDG's rule: $XDG_STATE_HOME/buzzabout/replays, else
// $HOME/.local/state/buzzabout/replays; relative or empty variables do not count.
std::optional<std::filesystem::path> ring_folder(const char* xdg_state_home, const char* home);

// "2026-12-16T12-31-05-game-003.buzz": sorts by time, then by game.
std::string ring_file_name(std::time_t started, int game);
// True for the names ring_file_name makes, with "-2" … "-9" before ".buzz" for a name that was
// taken (and nothing else is ever removed from the folder).
bool is_ring_file_name(const std::string& name);

// A new ring file for the game: the folder made when missing (0700), the name's first free
// variant taken. Returns the open descriptor; throws std::runtime_error with the reason.
int create_ring_file(const std::filesystem::path& dir, std::time_t started, int game);

// The oldest ring files beyond `keep`, removed; only names the ring makes, only regular files.
void prune_ring(const std::filesystem::path& dir, std::size_t keep);

}  // namespace buzz::replay
