// Where the game's pictures, sounds and font live, and how a failed start is reported.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace buzz {

// What the search for the data folder starts from.
struct DataLookup {
  std::optional<std::filesystem::path> flag;  // --data DIR
  std::optional<std::filesystem::path> env;   // BUZZABOUT_DATA
  std::filesystem::path exe_dir;              // the program's own folder; empty when unknown
  // Relative to exe_dir: the installed data folder, and the build tree's root (a program run
  // from a build tree, told apart by the tree's CMakeCache.txt); relative to that root, the
  // data the build wrote.
  std::filesystem::path installed_from_bin;
  std::filesystem::path build_root_from_bin;
  std::filesystem::path build_data_from_root;
};

struct DataPlace {
  std::filesystem::path dir;
  std::string origin;                  // "--data", "BUZZABOUT_DATA", "installed", "build tree"
  std::optional<std::string> why_not;  // once tried: why it does not hold the game's data
};

// The folders to try, in order. A folder named by --data (else BUZZABOUT_DATA) is the only
// one: the player asked for it, so the game never plays from another behind their back.
std::vector<DataPlace> data_places(const DataLookup& lookup);

// Why a folder does not hold the game's data ("missing", "not a folder", "images/ is missing",
// "sounds/win.ogg is a folder, not a file", ...), or nothing when it does: its three folders and a
// few files every install has, so that an empty images/ sounds/ fonts/ set elsewhere never
// passes for it.
std::optional<std::string> why_not_game_data(const std::filesystem::path& dir);

struct DataSearch {
  std::optional<std::filesystem::path> found;
  std::vector<DataPlace> tried;
};
DataSearch find_data_dir(const DataLookup& lookup);

// One line for the player when nothing was found: every place tried, and why it would not do.
std::string data_not_found_message(const DataSearch& search);

// The lookup for this process: BUZZABOUT_DATA from the environment, the program's folder from
// SDL. The relative parts come from the build (see buzz_data_lookup in CMakeLists.txt).
DataLookup data_lookup_here(std::optional<std::filesystem::path> flag,
                            std::filesystem::path installed_from_bin,
                            std::filesystem::path build_root_from_bin,
                            std::filesystem::path build_data_from_root);

// Whether the player can see a message box: video is up on a real display, not a headless driver.
bool display_exists();

// Reports a failed start or a missing file: stderr, and a message box when a display exists.
// A stop signal (SIGINT, SIGTERM, SIGHUP) closes the box and ends the program by that signal.
void report_fatal(const char* program, const std::string& message, bool show_box);

}  // namespace buzz
