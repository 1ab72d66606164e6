// The recorder: what the game was given, frame by frame, written in the driver's own script
// language so that a recording runs in buzzabout-script as it is and plays the same there. It
// keeps the whole session for --record FILE, and each game by itself (from the curtain that
// closes over the menu to the result screen) in a small ring of files in the player's state
// folder (replay_ring.hpp). Both files are written as the game goes: appended about once a
// second, at the end of every game, and on every way out (the window closed, a stop signal, an
// error, the display lost), so what was played is never lost. What reaches a file is whole lines:
// a write that fails (a full disk) is cut back to the last whole one, and a game's file left
// with nothing but its header is removed. Once a second of play each file gets a check line, the
// hash of the game's state, which its replay compares with its own (replay/drift.hpp). A failure is
// said once a run on stderr, for the recording and for the ring, and never stops the game.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame_observer.hpp"
#include "system/files.hpp"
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
  // Each game in a file of its own in the ring; the driver's --record keeps only its one file.
  bool keep_games = true;
  std::string program = "buzzabout";
  std::function<std::time_t()> now = [] { return std::time(nullptr); };
  // How bytes reach a file (write_all; a test's own stands in for a disk that fills up).
  std::function<int(int fd, std::string_view bytes)> write = write_all;
  // Told the name of each game's file in the ring once it is whole and closed (the browser's
  // page keeps a copy in its own storage then); not for a file whose writing failed.
  std::function<void(const std::string& name)> kept = {};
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
  void dispatched(const App& app, const Input& input) override;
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
    std::uint64_t written = 0;  // what the file holds: whole lines
    int error = 0;              // of the write that failed; the file is then closed
  };
  void each_writer(const std::function<void(script::ScriptWriter&)>& write);
  void begin_game(const App& app);
  void open_game_file();
  void end_game();
  bool write_out(script::ScriptWriter& writer, Output& output);
  void write_session_out();
  void write_game_out();
  void say_ring_write_failure(int error);
  void write_all_out();
  void say_once(bool& said, const std::string& message);
  std::string session_words() const;

  RecorderOptions options_;
  std::ostream& errors_;
  script::ScriptWriter session_;
  script::ScriptWriter game_;
  Output session_out_;
  Output game_out_;
  std::string game_file_;              // its name in the ring's folder
  std::vector<std::string> played_;    // the files of this run's last games, the newest last
  std::uint64_t game_head_bytes_ = 0;  // its header: the state the game starts from
  std::string bytes_;                  // on their way to a file
  bool recording_session_ = false;
  // Where the game being recorded is, followed from the shell's calls: the curtain lowered
  // toward a game, the screen changed behind it, the curtain at rest.
  enum class GameRecording {
    None,
    Lowered,  // the curtain was lowered toward a game this frame: its recording begins at the end
    Opening,  // the curtain closes over the menu: the game's lines are held in memory
    Playing,  // the game screen came up: the game's file exists
    Over,     // the result screen came up
    Ending,   // the curtain rested on the result: the file ends with this frame
  };
  // The game's lines are being written (into memory, and into its file once it has one).
  bool recording_game() const;
  bool game_file_begun() const;
  GameRecording recording_ = GameRecording::None;
  bool session_said_ = false;  // a failure of the recording, said
  bool ring_said_ = false;     // a failure of the ring, said: once a run
  int game_number_ = 0;
  std::time_t game_time_ = 0;
  std::optional<std::uint32_t> seed_written_;
  int frames_since_write_ = 0;
  // The frames each file holds, for its check lines (replay/drift.hpp).
  std::uint64_t session_frames_ = 0;
  std::uint64_t game_frames_ = 0;
  bool finished_ = false;
};

}  // namespace buzz::replay
