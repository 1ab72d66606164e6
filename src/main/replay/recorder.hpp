// The recorder: what the game was given, frame by frame, written in the driver's own script
// language so that a recording runs in buzzabout-script as it is and plays the same there. It
// keeps the whole session for --record FILE, and each game by itself (from the curtain that
// closes over the menu to the result screen) in a small ring of files in the player's state
// folder. Everything is buffered in memory and written at the end of a game and at exit; a failed
// write is said once on stderr and never stops the game.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "frame_observer.hpp"

namespace buzz::replay {

// How many of the last games the ring keeps.
inline constexpr std::size_t RING_SIZE = 20;

// A number as the script reads it back to the very same double: a frame time in whole
// milliseconds as "17/1000" (how the game's clock measures it), anything else as the shortest
// decimal that round-trips.
std::string seconds_text(double seconds);
std::string number_text(double value);

// The script's frames, written as they run: `dt` only when the frame time changes, each frame's
// events, then its frame, with frames that bring no events joined into one `frames N`.
class ScriptWriter {
 public:
  ScriptWriter();
  // A line of its own (a comment, a set-up command); the frames before it are written out first.
  void line(std::string_view text);
  void frame_starts(double dt);
  void event(std::string_view text);
  void frame_ends();
  // Everything so far, the run of frames in progress included, appended to `out`; then forgotten
  // (the buffer keeps its room).
  void drain_to(std::string& out);
  // Forgets everything, the frame time too: what follows starts a script of its own.
  void restart();

 private:
  void end_run();

  std::string text_;
  std::optional<double> dt_;  // the frame time the script holds now
  int run_ = 0;               // frames not written yet, the first of them with the events before
  bool events_ = false;       // the frame in progress has events
};

// The folder of the ring: $XDG_STATE_HOME/buzzabout/replays, else
// $HOME/.local/state/buzzabout/replays; relative or empty variables do not count (XDG's rule).
std::optional<std::filesystem::path> ring_folder(const char* xdg_state_home, const char* home);

// "2026-12-16T12-31-05-game-003.buzz": sorts by time, then by game.
std::string ring_file_name(std::time_t started, int game);
// True for the names ring_file_name makes (and nothing else is ever removed from the folder).
bool is_ring_file_name(const std::string& name);

struct RecorderOptions {
  std::optional<std::filesystem::path> session_file;  // --record FILE
  std::optional<std::filesystem::path> ring;          // where the last games are kept
  std::size_t ring_size = RING_SIZE;
  std::string version;
  std::string data_sha256;
  std::uint32_t seed = 1;  // the seed the session started with
  std::string program = "buzzabout";
  std::function<std::time_t()> now = [] { return std::time(nullptr); };
};

class Recorder : public FrameObserver {
 public:
  // Messages go to `errors` (stderr in the game), each kind of failure once.
  Recorder(RecorderOptions options, std::ostream& errors);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void frame_starts(const App& app, double dt) override;
  void dispatched(const App& app, const DispatchedInput& input) override;
  void frame_ends(const App& app) override;
  // A set-up line of the driver's (`set time_left 59`) run on the game and written down where it
  // happens, for tests and tools that shorten a game the way driver scripts do. Throws
  // script::ScriptError for a line that is not a set-up.
  void set_up(App& app, const std::string& line);
  // At exit: the rest of the session, and the game in progress if one had started.
  void finish();

  // The games written to the ring so far (whether or not the write succeeded).
  int games() const { return game_number_; }

 private:
  void each_writer(const std::function<void(ScriptWriter&)>& write);
  void start_game_file(const App& app);
  void keep_game();
  void write_session();
  void report(bool& reported, const std::string& message);

  RecorderOptions options_;
  std::ostream& errors_;
  ScriptWriter session_;
  ScriptWriter game_;
  std::string out_;  // the bytes on their way to a file
  std::FILE* session_file_ = nullptr;
  bool recording_game_ = false;
  bool game_started_ = false;  // the game screen came up (not only the curtain over the menu)
  int game_number_ = 0;
  std::time_t game_time_ = 0;
  std::optional<std::uint32_t> seed_written_;
  bool session_failed_ = false;
  bool ring_failed_ = false;
};

}  // namespace buzz::replay
