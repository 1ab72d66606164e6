// The script language of buzzabout-script, shared by the driver and by the game's own replay
// (`buzzabout --replay`): one command per line, read here once, so a recording plays the same
// through either front end. docs/scripting.md describes the language. The lines come from the
// reader (script_reader.hpp), the words and numbers from script_text.hpp, the `set` fields from
// game_set_up.hpp; this file gives each command its meaning.
#pragma once

#include <cstdint>
#include <string>

#include "input.hpp"
#include "replay/game_set_up.hpp"
#include "replay/script_reader.hpp"
#include "replay/script_text.hpp"

namespace buzz {
struct App;
}

namespace buzz::script {

// One parsed line.
struct Command {
  enum class Kind {
    Nothing,  // blank or a comment
    Dt,       // seconds
    Frames,   // count
    Event,    // input, handed to the game for the next frame's event phase
    Shot,     // file
    State,
    SetUp,  // set_up: writes the state directly (set, seed, lower)
    Check,  // a recording's check of the state: check_frame and hash (replay/drift.hpp)
  };
  Kind kind = Kind::Nothing;
  int line = 0;
  double seconds = 0;
  int count = 0;
  Input input{Input::Kind::Close};
  std::string file;
  SetUp set_up;
  std::string text;  // a set-up's words, as a recording writes them again
  std::uint64_t check_frame = 0;
  std::uint64_t hash = 0;
  // Filled in by the stream for a check: the frames the script ran before it, and their time.
  std::uint64_t played_frames = 0;
  double played_seconds = 0;
};

// Parses one line (its number for the messages); throws ScriptError.
Command parse_command(const std::string& raw, int line);

// Who reads the script, which decides what it may hold: a recording (a file a player may have
// been sent) can only play, so it takes no `shot`.
enum class ScriptUse { Driver, Replay };

// The commands of a script as they are read, each checked on its own and against the ones
// before it: at most MAX_EVENTS_PER_FRAME events before a frame, no `shot` in a replay.
// A recording whose writing stopped in the middle of a line (a full disk, a game killed as it
// wrote) ends at its last whole line: a last line with no end that does not read as a command
// is where a replay stops, said by cut_line(). Anywhere else, and in a driver's script, such a
// line is an error as any other.
class CommandStream {
 public:
  CommandStream(LineReader& reader, ScriptUse use);
  // The next command that does something (blanks and comments are passed over); nothing at the
  // end. Throws ScriptError for the first line that cannot be run.
  std::optional<Command> next();
  ScriptUse use() const { return use_; }
  // The number of the cut last line a replay stopped before, once the stream has reached it.
  std::optional<int> cut_line() const { return cut_line_; }

 private:
  LineReader& reader_;
  ScriptUse use_;
  int events_ = 0;  // queued since the last frame
  double dt_ = 1.0 / 60.0;
  std::uint64_t frames_ = 0;  // run so far
  double seconds_ = 0;
  std::optional<int> cut_line_;
};

// What a program says of a replay that stopped before its cut last line, after its name:
// "this replay ends early: its last line (451) is cut".
std::string ends_early_text(int cut_line);

}  // namespace buzz::script
