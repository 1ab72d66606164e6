#include "replay/recorder.hpp"

#include <cerrno>
#include <cstdlib>
#include <ostream>

#include "app.hpp"
#include "system/files.hpp"
#include "system/local_time.hpp"
#include "system/paths.hpp"
#include "system/user_folders.hpp"
#include "replay/drift.hpp"
#include "replay/game_set_up.hpp"
#include "replay/script.hpp"
#include "replay/script_header.hpp"
#include "replay/state_hash.hpp"

namespace buzz::replay {

namespace fs = std::filesystem;

namespace {

// A key as the driver names it, or nothing for a key whose name does not lead back to it (the
// game reacts to none of those) or that a script could not hold.
std::optional<std::string> key_text(SDL_Scancode key) {
  const std::string name = SDL_GetScancodeName(key);
  if (name.empty() || name.find('#') != std::string::npos || name.front() == ' ' ||
      name.back() == ' ' || SDL_GetScancodeFromName(name.c_str()) != key) {
    return std::nullopt;
  }
  return name;
}

std::string local_time_text(std::time_t t) {
  const std::tm tm = local_time(t);
  char text[64];
  // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so that case
  // gives an empty string.
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm) ? text : "";
}

// The header's line of the seed the player starts from. (Appended, not "…" + std::string: GCC 12
// takes that for an overlapping copy.)
std::string seed_header_line(std::uint32_t seed) {
  std::string line = "\n# seed: ";
  line += std::to_string(seed);
  return line;
}

// `seed_line`: the header's `# seed:` line, or nothing when a `seed` line of the recording gives
// the seed the player starts from.
std::string header_text(const std::string& what, const RecorderOptions& o, std::time_t when,
                        const std::string& seed_line) {
  return std::string(script::REPLAY_MARK) + ": " + what + ", " + local_time_text(when) +
         "\n# version: " + o.version + seed_line + "\n# data: " + o.data_sha256 +
         "\n# Watch it with `buzzabout --replay FILE`; buzzabout-script FILE replays it "
         "headless.";
}

// The one recorder that finishes at exit(); see Recorder::finish_at_exit.
Recorder* finishing_at_exit = nullptr;

}  // namespace

Recorder::Recorder(RecorderOptions options, std::ostream& errors)
    : options_(std::move(options)), errors_(errors) {
  bytes_.reserve(64 * 1024);
  if (!options_.session_file) return;
  // The player named this file: a new one. One that is there (a replay typed for --replay) stays.
  session_out_.fd = create_new_file(*options_.session_file, 0644);
  if (session_out_.fd < 0 && errno == EEXIST) throw SessionFileExists(*options_.session_file);
  if (session_out_.fd < 0) {
    say_once(session_said_, "cannot write " + session_words() + ": " + errno_text(errno) +
                                " (the game goes on unrecorded)");
    return;
  }
  recording_session_ = true;
  session_.line(header_text("the whole session", options_, options_.now(),
                            seed_header_line(options_.seed)) + "\n");
  write_session_out();
}

Recorder::~Recorder() {
  finish();
  // The exit handler must not reach a recorder that is gone.
  if (finishing_at_exit == this) finishing_at_exit = nullptr;
}

// Registers one handler however often this is called; the handler reads the pointer at exit, so
// the recorder that asked last is the one finished. It matters when exit() is called, which does
// not destroy the objects on the stack.
void Recorder::finish_at_exit() {
  static const bool registered = [] {
    return std::atexit([] {
             if (finishing_at_exit) finishing_at_exit->finish();
           }) == 0;
  }();
  if (registered) finishing_at_exit = this;
}

void Recorder::say_once(bool& said, const std::string& message) {
  if (said) return;
  said = true;
  errors_ << options_.program << ": " << message << std::endl;
}

std::string Recorder::session_words() const {
  return "the recording " + utf8_of(options_.session_file.value_or(""));
}

void Recorder::each_writer(const std::function<void(script::ScriptWriter&)>& write) {
  if (recording_session_) write(session_);
  if (recording_game()) write(game_);
}

void Recorder::frame_starts(const App& app, double dt) {
  // The seed line goes before the frame, and only when the value differs from the last one seen. A
  // seed that was withdrawn is remembered too, but has no line.
  if (app.next_game_seed != seed_written_) {
    seed_written_ = app.next_game_seed;
    if (seed_written_) {
      const std::string line = "seed " + std::to_string(*seed_written_);
      each_writer([&](script::ScriptWriter& w) { w.line(line); });
    }
  }
  each_writer([dt](script::ScriptWriter& w) { w.frame_starts(dt); });
}

void Recorder::dispatched(const App&, const Input& input) {
  std::string line;
  switch (input.kind) {
    case Input::Kind::KeyDown:
    case Input::Kind::KeyUp: {
      const auto name = key_text(input.key);
      if (!name) return;
      line = (input.kind == Input::Kind::KeyDown ? "key down " : "key up ") + *name;
      break;
    }
    case Input::Kind::Move:
      line = "move " + std::to_string(input.pos.x) + " " + std::to_string(input.pos.y);
      break;
    case Input::Kind::Click:
      // The game answers the left button only; buttons beyond the third a script cannot name.
      if (input.button < 1 || input.button > 3) return;
      line = "click " + std::to_string(input.pos.x) + " " + std::to_string(input.pos.y);
      // (Appended in two steps: GCC 12's -Wrestrict misreads `" " + std::string` here at -O3.)
      if (input.button != 1) {
        line += ' ';
        line += std::to_string(input.button);
      }
      break;
    case Input::Kind::Close:
      line = "close";
      break;
    case Input::Kind::Pause:
      line = "pause";
      break;
    case Input::Kind::Resume:
      line = "resume";
      break;
  }
  each_writer([&](script::ScriptWriter& w) { w.event(line); });
}

// Parses the line before using it, so one that is malformed or of another kind throws with neither
// the game nor the recordings touched. The change is made first and recorded after, so one that
// throws is not recorded.
void Recorder::set_up(App& app, const std::string& line) {
  const script::Command command = script::parse_command(line, 1);
  if (command.kind != script::Command::Kind::SetUp) {
    throw script::ScriptError(1, "not a set-up line: " + script::quote(line));
  }
  command.set_up(app);
  each_writer([&](script::ScriptWriter& w) { w.line(line); });
}

bool Recorder::recording_game() const {
  return recording_ != GameRecording::None && recording_ != GameRecording::Lowered;
}

bool Recorder::game_file_begun() const {
  return recording_ == GameRecording::Playing || recording_ == GameRecording::Over ||
         recording_ == GameRecording::Ending;
}

void Recorder::curtain_lowered(const App&, GameState leads_to) {
  if (options_.keep_games && leads_to == GameState::Game && recording_ == GameRecording::None) {
    recording_ = GameRecording::Lowered;
  }
}

void Recorder::screen_changed(const App&, GameState now) {
  if (!recording_game()) return;
  if (now == GameState::Game) {
    recording_ = GameRecording::Playing;
    open_game_file();
  } else if (recording_ == GameRecording::Playing) {
    recording_ = GameRecording::Over;
  }
}

void Recorder::curtain_rested(const App&) {
  if (recording_ == GameRecording::Over) recording_ = GameRecording::Ending;
}

void Recorder::frame_ends(const App& app) {
  each_writer([](script::ScriptWriter& w) { w.frame_ends(); });
  // The checks, after the frames they follow.
  const bool session_check = recording_session_ && ++session_frames_ % CHECK_EVERY == 0;
  bool game_check = false;
  if (recording_game()) game_check = ++game_frames_ % CHECK_EVERY == 0 && game_file_begun();
  if (session_check || game_check) {
    const std::uint64_t hash = state_hash(app);
    if (session_check) session_.line(check_line(session_frames_, hash));
    if (game_check) game_.line(check_line(game_frames_, hash));
  }
  if (recording_ == GameRecording::Ending) {
    end_game();
    write_all_out();
  } else if (++frames_since_write_ >= FRAMES_BETWEEN_WRITES) {
    write_all_out();
  }
  if (recording_ == GameRecording::Lowered) {
    begin_game(app);
  }
}

// The game's file opens with the state the game starts from that a fresh start-up does not
// have (the set-up, game_set_up.hpp); then the curtain is lowered as it was. It is kept in
// memory until the game screen comes up: a game never started leaves no file.
void Recorder::begin_game(const App& app) {
  recording_ = GameRecording::Opening;
  ++game_number_;
  game_time_ = options_.now();
  game_.restart();
  game_frames_ = 0;
  // The game's seed is written once: as its `seed` line when the game has a seed of its own,
  // else in the header.
  const std::string seed_line =
      app.next_game_seed ? std::string() : seed_header_line(options_.seed);
  game_.line(header_text("game " + std::to_string(game_number_) + " of the session", options_,
                         game_time_, seed_line) +
             "\n# The set-up: the state the game starts from");
  if (app.next_game_seed) game_.line("seed " + std::to_string(*app.next_game_seed));
  for (const std::string& line : script::set_up_lines(app)) game_.line(line);
  game_.line("lower\n# The game, frame by frame");
  game_head_bytes_ = game_.held();
}

void Recorder::open_game_file() {
  game_out_ = Output{};
  game_file_.clear();
  if (!options_.ring) {
    say_once(ring_said_,
             "no folder to keep replays in (" + std::string(state_home_words().not_found) + ")");
    return;
  }
  try {
    RingFile file = create_ring_file(*options_.ring, game_time_, game_number_);
    game_out_.fd = file.fd;
    game_file_ = std::move(file.name);
  } catch (const std::exception& e) {
    say_once(ring_said_, "cannot keep replays in " + options_.ring->string() + ": " + e.what() +
                             " (the game goes on; this is said once)");
  }
}

void Recorder::end_game() {
  write_game_out();
  if (game_out_.fd >= 0) {
    const int fd = game_out_.fd;
    game_out_.fd = -1;
    if (const int error = close_file(fd); error != 0) {
      say_ring_write_failure(error);  // a write that failed late says so here
    } else {
      // This run's last games stay whatever the times of the files around them say (a clock
      // set back a little makes the new ones look older than the last ones before it).
      played_.push_back(game_file_);
      if (played_.size() > options_.ring_size) played_.erase(played_.begin());
      if (options_.kept) options_.kept(game_file_);
      try {
        prune_ring(*options_.ring, options_.ring_size, played_);
      } catch (const std::exception&) {
        // The folder cannot be read through: the old files stay; the new one is written.
      }
    }
  }
  recording_ = GameRecording::None;
}

// Appends what the writer holds. A write that fails is cut back to the file's last whole line and
// the file closed (nothing more is tried on it); false then, with the error kept.
bool Recorder::write_out(script::ScriptWriter& writer, Output& output) {
  if (output.fd < 0) return true;
  bytes_.clear();
  writer.drain_to(bytes_);
  if (bytes_.empty()) return true;
  if (const int error = options_.write(output.fd, bytes_); error != 0) {
    cut_file(output.fd, output.written);
    close_file(output.fd);
    output.fd = -1;
    output.error = error;
    return false;
  }
  output.written += bytes_.size();
  return true;
}

void Recorder::write_session_out() {
  if (!write_out(session_, session_out_)) {
    say_once(session_said_, "cannot write " + session_words() + ": " +
                                errno_text(session_out_.error) + " (the game goes on)");
  }
}

// A game's file that could not be written whole was cut back to its last whole line; one that
// holds no more than the game's header plays nothing, and goes. The next game tries a file of its
// own again (a disk may have room by then), and says nothing more.
void Recorder::write_game_out() {
  if (write_out(game_, game_out_)) return;
  if (game_out_.written <= game_head_bytes_) {
    std::error_code ec;
    fs::remove(*options_.ring / path_from_utf8(game_file_), ec);
  }
  say_ring_write_failure(game_out_.error);
}

void Recorder::say_ring_write_failure(int error) {
  say_once(ring_said_, "cannot write the replay in " + utf8_of(*options_.ring) + ": " +
                           errno_text(error) + " (the game goes on; this is said once)");
}

void Recorder::write_all_out() {
  frames_since_write_ = 0;
  if (recording_session_) write_session_out();
  if (game_file_begun()) write_game_out();
}

void Recorder::finish() {
  if (finished_) return;
  finished_ = true;
  if (game_file_begun()) end_game();
  recording_ = GameRecording::None;
  write_all_out();
  if (session_out_.fd >= 0) {
    if (const int error = close_file(session_out_.fd); error != 0) {
      say_once(session_said_, "cannot write " + session_words() + ": " + errno_text(error));
    }
  }
  session_out_.fd = -1;
}

}  // namespace buzz::replay
