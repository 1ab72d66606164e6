// The recorder: what the game was given, frame by frame, written in the driver's own script
// language so that a recording runs in buzzabout-script as it is and plays the same there. It
// keeps the whole session for --record FILE, and each game by itself (from the curtain that
// closes over the menu to the result screen) in a small ring of files in the player's state
// folder (replay_ring.hpp). Both files are written as the game goes: appended about once a
// second, at the end of every game, and on every way out (the window closed, a stop signal, an
// error, the display lost), so what was played is never lost. A failed write is said once on
// stderr and never stops the game.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

#include "frame_observer.hpp"
#include "replay/replay_ring.hpp"
#include "replay/script_writer.hpp"

namespace buzz::replay {

// The files are appended to once this many frames have passed (about a second).
inline constexpr int FRAMES_BETWEEN_WRITES = 60;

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

// `--record FILE` names a file that is there already: nothing is written to it.
class SessionFileExists : public std::runtime_error {
 public:
  explicit SessionFileExists(const std::filesystem::path& file)
      : std::runtime_error("--record makes a new file, and this one exists (it is left as it is)"),
        file_(file) {}
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

class Recorder : public FrameObserver {
 public:
  // Messages go to `errors` (stderr in the game), each kind of failure once. Throws
  // SessionFileExists when the session's file is there already.
  Recorder(RecorderOptions options, std::ostream& errors);
  // Finishes the files when finish() was not called (an error unwinding the game).
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void frame_starts(const App& app, double dt) override;
  void dispatched(const App& app, const DispatchedInput& input) override;
  void curtain_lowered(const App& app, GameState leads_to) override;
  void screen_changed(const App& app, GameState now) override;
  void curtain_rested(const App& app) override;
  void frame_ends(const App& app) override;
  // A set-up line of the driver's (`set time_left 59`) run on the game and written down where it
  // happens, for tests and tools that shorten a game the way driver scripts do. Throws
  // script::ScriptError for a line that is not a set-up.
  void set_up(App& app, const std::string& line);
  // At exit: the rest of the session, and the game in progress if one had started. Safe to call
  // more than once.
  void finish();
  // Makes this recorder finish when the process exits through exit() — which is how Xlib ends a
  // program whose display went away — as long as it lives.
  void finish_at_exit();

  // The games whose files were begun so far (whether or not the writes succeeded).
  int games() const { return game_number_; }

 private:
  struct Output {
    int fd = -1;
    bool failed = false;  // said once; nothing more is tried
  };
  void each_writer(const std::function<void(script::ScriptWriter&)>& write);
  void begin_game(const App& app);
  void open_game_file();
  void end_game();
  void write_out(script::ScriptWriter& writer, Output& output, const std::string& what);
  void write_all_out();
  void fail(Output& output, const std::string& message);

  RecorderOptions options_;
  std::ostream& errors_;
  script::ScriptWriter session_;
  script::ScriptWriter game_;
  Output session_out_;
  Output game_out_;
  std::string bytes_;  // on their way to a file
  bool recording_session_ = false;
  bool recording_game_ = false;  // from the frame the curtain closes over the menu
  bool game_pending_ = false;    // the curtain was lowered toward a game this frame
  bool game_started_ = false;    // the game screen came up: the game's file exists
  bool game_over_ = false;       // the result screen came up
  bool keep_game_ = false;       // the curtain rested on the result: the file ends this frame
  bool ring_failed_ = false;
  int game_number_ = 0;
  std::time_t game_time_ = 0;
  std::optional<std::uint32_t> seed_written_;
  int frames_since_write_ = 0;
  bool finished_ = false;
};

}  // namespace buzz::replay
