// The script language of buzzabout-script, shared by the driver and by the game's own replay
// (`buzzabout --replay`): one command per line, parsed here once, so a recording plays the same
// through either front end. docs/scripting.md describes the language.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace buzz {
struct App;
}

namespace buzz::script {

// Limits on what one line may ask for: a frame time beyond MAX_DT seconds is no frame the game
// can have, and MAX_FRAMES keeps one line from holding a run for hours.
inline constexpr double MAX_DT = 10.0;
inline constexpr int MAX_FRAMES = 10'000'000;

// The text with every control byte and every byte that is not valid UTF-8 shown as \xNN, so that
// a script's bytes reach no terminal raw. Valid UTF-8 text (Cyrillic file names) is kept.
std::string printable(const std::string& text);

// A script line that cannot be run: reported as "line N: reason", exit status 2.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason)
      : std::runtime_error("line " + std::to_string(line) + ": " + printable(reason)) {}
};

// One parsed line.
struct Command {
  enum class Kind {
    Nothing,  // blank or a comment
    Dt,       // seconds
    Frames,   // count
    Event,    // event, queued for the next frame's event phase
    Shot,     // file
    State,
    SetUp,  // set_up: writes the state directly (set, seed, lower)
  };
  Kind kind = Kind::Nothing;
  int line = 0;
  double seconds = 0;
  int count = 0;
  SDL_Event event{};
  std::string file;
  std::function<void(App&)> set_up;
};

// Parses one line (its number for the messages); throws ScriptError.
Command parse_command(const std::string& raw, int line);

// Pushes a parsed event into SDL's queue, addressed to the game's window.
void queue_event(App& app, const Command& command);

// The leading comment lines of a recording: `# version: V`, `# seed: N`, `# data: SHA256`.
struct ScriptHeader {
  std::optional<std::string> version;
  std::optional<std::uint32_t> seed;
  std::optional<std::string> data;
};
// Takes the lines from the start of a script up to and with the first that is neither blank nor a
// comment: the header, read before the game starts (its seed may be the one to start with).
std::vector<std::string> read_header_lines(std::istream& script);
// Reads the header from the first lines of a script; stops at the first line that is not a
// comment or blank.
ScriptHeader read_header(const std::vector<std::string>& lines);

// What differs between a recording's header and the program about to play it, one line each
// ("recorded with version 0.1, this is 0.2"); empty when nothing known differs.
std::vector<std::string> header_mismatches(const ScriptHeader& header, const std::string& version,
                                           const std::string& data);

// The SHA-256 of the data folder's MANIFEST, which stands for the whole data set; "unknown"
// when there is none (a folder used with --no-verify).
std::string manifest_sha256(const std::filesystem::path& data_dir);

}  // namespace buzz::script
