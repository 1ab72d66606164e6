#include "replay/recorder.hpp"

#include <cerrno>
#include <cstdlib>
#include <ostream>

#include "app.hpp"
#include "platform/files.hpp"
#include "platform/local_time.hpp"
#include "platform/paths.hpp"
#include "platform/user_folders.hpp"
#include "replay/game_set_up.hpp"
#include "replay/script.hpp"
#include "replay/script_header.hpp"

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
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm) ? text : "";
}

std::string header_text(const std::string& what, const RecorderOptions& o, std::time_t when,
                        std::uint32_t seed) {
  return std::string(script::REPLAY_MARK) + ": " + what + ", " + local_time_text(when) +
         "\n# version: " + o.version + "\n# seed: " + std::to_string(seed) +
         "\n# data: " + o.data_sha256 +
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
    fail(session_out_, "cannot write the recording " + utf8_of(*options_.session_file) + ": " +
                           errno_text(errno) + " (the game goes on unrecorded)");
    return;
  }
  recording_session_ = true;
  session_.line(header_text("the whole session", options_, options_.now(), options_.seed) + "\n");
  write_out(session_, session_out_, "the recording " + utf8_of(*options_.session_file));
}

Recorder::~Recorder() {
  finish();
  if (finishing_at_exit == this) finishing_at_exit = nullptr;
}

void Recorder::finish_at_exit() {
  static const bool registered = [] {
    return std::atexit([] {
             if (finishing_at_exit) finishing_at_exit->finish();
           }) == 0;
  }();
  if (registered) finishing_at_exit = this;
}

void Recorder::fail(Output& output, const std::string& message) {
  if (output.fd >= 0) close_file(output.fd);
  output.fd = -1;
  if (output.failed) return;
  output.failed = true;
  errors_ << options_.program << ": " << message << std::endl;
}

void Recorder::each_writer(const std::function<void(script::ScriptWriter&)>& write) {
  if (recording_session_) write(session_);
  if (recording_game_) write(game_);
}

void Recorder::frame_starts(const App& app, double dt) {
  if (app.next_game_seed != seed_written_) {
    seed_written_ = app.next_game_seed;
    if (seed_written_) {
      const std::string line = "seed " + std::to_string(*seed_written_);
      each_writer([&](script::ScriptWriter& w) { w.line(line); });
    }
  }
  each_writer([dt](script::ScriptWriter& w) { w.frame_starts(dt); });
}

void Recorder::dispatched(const App&, const DispatchedInput& input) {
  std::string line;
  switch (input.kind) {
    case DispatchedInput::Kind::KeyDown:
    case DispatchedInput::Kind::KeyUp: {
      const auto name = key_text(input.key);
      if (!name) return;
      line = (input.kind == DispatchedInput::Kind::KeyDown ? "key down " : "key up ") + *name;
      break;
    }
    case DispatchedInput::Kind::Move:
      line = "move " + std::to_string(input.pos.x) + " " + std::to_string(input.pos.y);
      break;
    case DispatchedInput::Kind::Click:
      // The game answers the left button only; buttons beyond the third a script cannot name.
      if (input.button < 1 || input.button > 3) return;
      line = "click " + std::to_string(input.pos.x) + " " + std::to_string(input.pos.y);
      // (Appended in two steps: GCC 12's -Wrestrict misreads `" " + std::string` here at -O3.)
      if (input.button != 1) {
        line += ' ';
        line += std::to_string(input.button);
      }
      break;
    case DispatchedInput::Kind::Close:
      line = "close";
      break;
    case DispatchedInput::Kind::Pause:
      line = "pause";
      break;
    case DispatchedInput::Kind::Resume:
      line = "resume";
      break;
  }
  each_writer([&](script::ScriptWriter& w) { w.event(line); });
}

void Recorder::set_up(App& app, const std::string& line) {
  const script::Command command = script::parse_command(line, 1);
  if (command.kind != script::Command::Kind::SetUp) {
    throw script::ScriptError(1, "not a set-up line: " + script::quote(line));
  }
  command.set_up(app);
  each_writer([&](script::ScriptWriter& w) { w.line(line); });
}

void Recorder::curtain_lowered(const App&, GameState leads_to) {
  if (leads_to == GameState::Game && !recording_game_) game_pending_ = true;
}

void Recorder::screen_changed(const App&, GameState now) {
  if (!recording_game_) return;
  if (now == GameState::Game) {
    game_started_ = true;
    open_game_file();
  } else if (game_started_) {
    game_over_ = true;
  }
}

void Recorder::curtain_rested(const App&) {
  if (recording_game_ && game_over_) keep_game_ = true;
}

void Recorder::frame_ends(const App& app) {
  each_writer([](script::ScriptWriter& w) { w.frame_ends(); });
  if (keep_game_) {
    end_game();
    write_all_out();
  } else if (++frames_since_write_ >= FRAMES_BETWEEN_WRITES) {
    write_all_out();
  }
  if (game_pending_) {
    game_pending_ = false;
    begin_game(app);
  }
}

// The game's file opens with the state the game starts from that a fresh start-up does not
// have (the set-up, game_set_up.hpp); then the curtain is lowered as it was. It is kept in
// memory until the game screen comes up: a game never started leaves no file.
void Recorder::begin_game(const App& app) {
  recording_game_ = true;
  game_started_ = game_over_ = keep_game_ = false;
  ++game_number_;
  game_time_ = options_.now();
  game_.restart();
  const std::uint32_t seed = app.next_game_seed.value_or(options_.seed);
  game_.line(header_text("game " + std::to_string(game_number_) + " of the session", options_,
                         game_time_, seed) +
             "\n# The set-up: the state the game starts from");
  if (app.next_game_seed) game_.line("seed " + std::to_string(*app.next_game_seed));
  for (const std::string& line : script::set_up_lines(app)) game_.line(line);
  game_.line("lower\n# The game, frame by frame");
}

void Recorder::open_game_file() {
  game_out_ = Output{};
  if (!options_.ring) {
    game_out_.failed = true;
    if (!ring_failed_) {
      ring_failed_ = true;
      errors_ << options_.program
              << ": no folder to keep replays in (" << state_home_words().not_found << ")"
              << std::endl;
    }
    return;
  }
  try {
    game_out_.fd = create_ring_file(*options_.ring, game_time_, game_number_);
  } catch (const std::exception& e) {
    game_out_.failed = true;
    if (!ring_failed_) {
      ring_failed_ = true;
      errors_ << options_.program << ": cannot keep replays in " << options_.ring->string() << ": "
              << e.what() << " (the game goes on; this is said once)" << std::endl;
    }
  }
}

void Recorder::end_game() {
  write_out(game_, game_out_, "the replay in " + utf8_of(options_.ring.value_or("")));
  if (game_out_.fd >= 0) {
    if (close_file(game_out_.fd) != 0) ring_failed_ = true;
    game_out_.fd = -1;
    try {
      prune_ring(*options_.ring, options_.ring_size);
    } catch (const std::exception&) {
      // An old file that cannot go stays; the new one is written.
    }
  }
  recording_game_ = game_started_ = game_over_ = keep_game_ = false;
}

void Recorder::write_out(script::ScriptWriter& writer, Output& output, const std::string& what) {
  if (output.fd < 0) return;
  bytes_.clear();
  writer.drain_to(bytes_);
  if (const int error = write_all(output.fd, bytes_); error != 0) {
    fail(output, "cannot write " + what + ": " + errno_text(error) + " (the game goes on)");
  }
}

void Recorder::write_all_out() {
  frames_since_write_ = 0;
  if (recording_session_) {
    write_out(session_, session_out_, "the recording " + utf8_of(*options_.session_file));
  }
  if (recording_game_ && game_started_) {
    write_out(game_, game_out_, "the replay in " + utf8_of(options_.ring.value_or("")));
  }
}

void Recorder::finish() {
  if (finished_) return;
  finished_ = true;
  if (recording_game_ && game_started_) end_game();
  recording_game_ = false;
  write_all_out();
  if (session_out_.fd >= 0 && close_file(session_out_.fd) != 0) {
    fail(session_out_, "cannot write the recording " + utf8_of(*options_.session_file) + ": " +
                           errno_text(errno));
  }
  session_out_.fd = -1;
}

}  // namespace buzz::replay
