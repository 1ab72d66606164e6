// Where the game's pictures, sounds and font live.
#pragma once

#include <filesystem>

namespace buzz {

// The working directory when it holds the game's data (the game reads its
// files by relative names), else the installed data beside the program
// (<prefix>/share/buzzabout), else the data folder the build wrote.
std::filesystem::path find_data_dir(const std::filesystem::path& built_data_dir);

// Whether the player can see a message box: video is up on a real display, not a headless driver.
bool display_exists();

// Reports a failed start or a missing file: stderr, and a message box when a display exists.
void report_fatal(const char* program, const std::string& message, bool show_box);

}  // namespace buzz
