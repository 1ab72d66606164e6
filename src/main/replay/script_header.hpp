// The header of a recording: the comment lines at its top that say what made it.
//   # Buzzabout replay: game 3 of the session, 2026-12-16 12:31:05
//   # version: 0.1
//   # seed: 2203373187
//   # data: <the SHA-256 of the data folder's MANIFEST>
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "replay/script_reader.hpp"

namespace buzz::script {

// How a recording's first line starts.
inline constexpr std::string_view REPLAY_MARK = "# Buzzabout replay";
// The header is looked for in this many lines at most; a script's later comments are only
// comments.
inline constexpr int HEADER_LINES = 16;

struct ScriptHeader {
  bool replay = false;  // the first line is REPLAY_MARK's: a recording the game made
  std::optional<std::string> version;
  std::optional<std::uint32_t> seed;
  std::optional<std::string> data;
};

// Reads the header from the blank and comment lines at the top of the script, and gives the
// first other line back to the reader: what follows runs from there.
ScriptHeader read_header(LineReader& reader);

// What differs between a recording's header and the program about to play it, one line each
// ("recorded with version 0.1, this is 0.2"); empty when nothing known differs.
std::vector<std::string> header_mismatches(const ScriptHeader& header, const std::string& version,
                                           const std::string& data);

// The SHA-256 of the data folder's MANIFEST, which stands for the whole data set; "unknown"
// when there is none (a folder used with --no-verify).
std::string manifest_sha256(const std::filesystem::path& data_dir);

}  // namespace buzz::script
