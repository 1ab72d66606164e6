// The game's command line: what the player asked for, read without side effects so that a table
// of argument lists can test it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data_dir.hpp"

namespace buzz {

struct CommandLine {
  enum class Action { Play, Help, Version, Error };
  Action action = Action::Play;
  std::optional<std::filesystem::path> data_dir;  // --data DIR
  bool fullscreen = false;
  std::optional<std::filesystem::path> frame_log;  // --frame-log FILE
  bool verify = true;  // --no-verify skips the data check, for hand-edited pictures
  std::optional<std::filesystem::path> record_file;  // --record FILE: the whole session
  std::optional<std::filesystem::path> replay_file;  // --replay FILE: watch a recording
  std::string error;                                 // what was wrong, for Action::Error
};

// Reads the arguments after the program's name, left to right: --help and --version answer at
// once, the first wrong argument is the error.
CommandLine parse_command_line(std::span<const std::string_view> args);
CommandLine parse_command_line(int argc, char** argv);

// The two usage lines, ending in a newline.
std::string usage_text();

// The whole --help page: usage, options, controls, and the folders the game reads its data from
// in the order it tries them, the one it would use marked.
std::string help_text(const std::vector<DataPlace>& places,
                      const std::optional<std::filesystem::path>& in_use);

}  // namespace buzz
