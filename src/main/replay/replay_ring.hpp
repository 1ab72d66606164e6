// The ring of the last games' recordings in the player's state folder: where it is, what its
// files are called, how a new one is made (never over another file, never through a link,
// marked as being written) and how the oldest go (never one that is being written, by this game
// or another one sharing the folder).
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

struct RingFile {
  int fd = -1;
  std::string name;  // within the ring's folder
};

// A new ring file for the game: the folder made when missing (0700), the name's first free
// variant taken, locked for writing until its descriptor closes (lock_for_writing). Throws
// std::runtime_error with the reason.
RingFile create_ring_file(const std::filesystem::path& dir, std::time_t started, int game);

// A file whose time of writing lies this far ahead of the clock was written under another
// clock (one since set back): it counts as older than every file written under this one.
inline constexpr int AHEAD_MINUTES = 10;

// The oldest ring files beyond `keep` removed, oldest by their time of writing (not by their
// names, which follow the local clock of the game that made them): only names the ring makes,
// only regular files, never a file another game is still writing. `spare` names the games just
// played, the last of them last: they go only when nothing else can, and the last one never.
// Files in use count toward `keep`; one that cannot be removed is passed over.
void prune_ring(const std::filesystem::path& dir, std::size_t keep,
                const std::vector<std::string>& spare = {});

}  // namespace buzz::replay
