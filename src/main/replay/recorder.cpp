#include "replay/recorder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "app.hpp"
#include "replay/script.hpp"

namespace buzz::replay {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BUFFER_RESERVE = 64 * 1024;

std::string reason_now() { return std::strerror(errno); }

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

std::string local_time_text(std::time_t t, const char* format) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  return std::strftime(text, sizeof text, format, &tm) ? text : "";
}

std::string header_text(const char* what, const RecorderOptions& o, std::time_t when,
                        std::uint32_t seed) {
  return std::string("# Buzzabout replay: ") + what + ", " +
         local_time_text(when, "%Y-%m-%d %H:%M:%S") + "\n# version: " + o.version +
         "\n# seed: " + std::to_string(seed) + "\n# data: " + o.data_sha256 +
         "\n# Watch it with `buzzabout --replay FILE`; buzzabout-script FILE replays it "
         "headless.\n";
}

// Every folder of the path that is missing, made with 0700 (the state folder is the player's).
void make_folders(const fs::path& dir) {
  fs::path at;
  for (const fs::path& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
      throw std::runtime_error(reason_now());
    }
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw std::runtime_error("not a folder");
}

// Writes a new file with these bytes; never follows a link nor replaces a file. Returns the
// reason of a failure, empty when all of it was written; a file cut short is removed.
std::string write_new_file(const fs::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return reason_now();
  std::size_t done = 0;
  std::string reason;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = reason_now();
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && reason.empty()) reason = reason_now();
  if (!reason.empty()) ::unlink(file.c_str());
  return reason;
}

// The oldest ring files beyond `keep`, removed; only names the ring makes, only regular files.
void prune_ring(const fs::path& dir, std::size_t keep) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    std::error_code ec;
    if (is_ring_file_name(name) && entry.symlink_status(ec).type() == fs::file_type::regular) {
      names.push_back(name);
    }
  }
  if (names.size() <= keep) return;
  std::sort(names.begin(), names.end());
  for (std::size_t i = 0; i + keep < names.size(); ++i) fs::remove(dir / names[i]);
}

}  // namespace

std::string number_text(double value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc{} ? std::string(text, end) : std::string("0");
}

std::string seconds_text(double seconds) {
  const double ms = std::round(seconds * 1000);
  if (ms >= 0 && ms <= 1e9 && ms / 1000 == seconds) {
    const long long whole = static_cast<long long>(ms);
    return whole % 1000 == 0 ? std::to_string(whole / 1000) : std::to_string(whole) + "/1000";
  }
  return number_text(seconds);
}

ScriptWriter::ScriptWriter() { text_.reserve(BUFFER_RESERVE); }

void ScriptWriter::end_run() {
  if (run_ > 0) {
    text_ += "frames ";
    text_ += std::to_string(run_);
    text_ += '\n';
  }
  run_ = 0;
}

void ScriptWriter::line(std::string_view text) {
  end_run();
  text_ += text;
  text_ += '\n';
}

void ScriptWriter::frame_starts(double dt) {
  events_ = false;
  if (dt_ && *dt_ == dt) return;
  end_run();
  text_ += "dt ";
  text_ += seconds_text(dt);
  text_ += '\n';
  dt_ = dt;
}

void ScriptWriter::event(std::string_view text) {
  // The events of a frame are queued before the frame that dispatches them.
  if (!events_) end_run();
  events_ = true;
  text_ += text;
  text_ += '\n';
}

void ScriptWriter::frame_ends() {
  ++run_;
  if (run_ >= script::MAX_FRAMES) end_run();
  events_ = false;
}

void ScriptWriter::drain_to(std::string& out) {
  end_run();
  out += text_;
  text_.clear();
}

void ScriptWriter::restart() {
  text_.clear();
  dt_.reset();
  run_ = 0;
  events_ = false;
}

std::optional<fs::path> ring_folder(const char* xdg_state_home, const char* home) {
  if (xdg_state_home && xdg_state_home[0] == '/') {
    return fs::path(xdg_state_home) / "buzzabout" / "replays";
  }
  if (home && home[0] == '/') return fs::path(home) / ".local/state/buzzabout/replays";
  return std::nullopt;
}

std::string ring_file_name(std::time_t started, int game) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", game);
  return local_time_text(started, "%Y-%m-%dT%H-%M-%S") + "-game-" + number + ".buzz";
}

bool is_ring_file_name(const std::string& name) {
  // YYYY-MM-DDTHH-MM-SS-game-NNN[-K].buzz: 'd' stands for a digit, the rest for itself.
  constexpr std::string_view stamp = "dddd-dd-ddTdd-dd-dd-game-";
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (name.size() < stamp.size()) return false;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    if (stamp[i] == 'd' ? !digit(name[i]) : name[i] != stamp[i]) return false;
  }
  std::string_view rest(name);
  rest.remove_prefix(stamp.size());
  if (!rest.ends_with(".buzz")) return false;
  rest.remove_suffix(std::string_view(".buzz").size());
  std::size_t digits = 0;
  while (digits < rest.size() && digit(rest[digits])) ++digits;
  if (digits < 3) return false;
  rest.remove_prefix(digits);
  return rest.empty() || (rest.size() == 2 && rest[0] == '-' && digit(rest[1]));
}

Recorder::Recorder(RecorderOptions options, std::ostream& errors)
    : options_(std::move(options)), errors_(errors) {
  out_.reserve(BUFFER_RESERVE);
  if (options_.session_file) {
    errno = 0;
    session_file_ = std::fopen(options_.session_file->c_str(), "wb");
    if (session_file_ == nullptr) {
      report(session_failed_, "cannot write the recording " + options_.session_file->string() +
                                  ": " + reason_now() + " (the game goes on unrecorded)");
    } else {
      session_.line(header_text("the whole session", options_, options_.now(), options_.seed));
    }
  }
}

Recorder::~Recorder() {
  if (session_file_) std::fclose(session_file_);
}

void Recorder::report(bool& reported, const std::string& message) {
  if (reported) return;
  reported = true;
  errors_ << options_.program << ": " << message << std::endl;
}

void Recorder::each_writer(const std::function<void(ScriptWriter&)>& write) {
  if (session_file_) write(session_);
  if (recording_game_) write(game_);
}

void Recorder::frame_starts(const App& app, double dt) {
  if (app.next_game_seed != seed_written_) {
    seed_written_ = app.next_game_seed;
    if (seed_written_) {
      const std::string line = "seed " + std::to_string(*seed_written_);
      each_writer([&](ScriptWriter& w) { w.line(line); });
    }
  }
  each_writer([dt](ScriptWriter& w) { w.frame_starts(dt); });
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
      if (input.button != 1) line += " " + std::to_string(input.button);
      break;
    case DispatchedInput::Kind::Close:
      line = "close";
      break;
  }
  each_writer([&](ScriptWriter& w) { w.event(line); });
}

void Recorder::set_up(App& app, const std::string& line) {
  const script::Command command = script::parse_command(line, 1);
  if (command.kind != script::Command::Kind::SetUp) {
    throw script::ScriptError(1, "not a set-up line: " + line);
  }
  command.set_up(app);
  each_writer([&](ScriptWriter& w) { w.line(line); });
}

void Recorder::frame_ends(const App& app) {
  each_writer([](ScriptWriter& w) { w.frame_ends(); });
  if (recording_game_) {
    if (app.session) game_started_ = true;
    const bool result = app.game_state == GameState::Win || app.game_state == GameState::Lose;
    if (game_started_ && result && app.curtain.resting()) {
      keep_game();
      write_session();
    }
  } else if (app.game_state == GameState::Menu && app.curtain.phase == CurtainPhase::Closing) {
    start_game_file(app);
  }
}

// The game's file opens with the state the game starts from that a fresh start-up does not
// have: the seed, the menu's settings and pointer, the last note, the last game's record and
// the spotlight, which runs on from game to game; then the curtain is lowered as it was.
void Recorder::start_game_file(const App& app) {
  recording_game_ = true;
  game_started_ = false;
  ++game_number_;
  game_time_ = options_.now();
  game_.restart();
  const std::uint32_t seed = app.next_game_seed.value_or(options_.seed);
  game_.line(header_text(("game " + std::to_string(game_number_) + " of the session").c_str(),
                         options_, game_time_, seed) +
             "# The set-up: the state the game starts from");
  if (app.next_game_seed) game_.line("seed " + std::to_string(*app.next_game_seed));
  const MenuSettings& m = app.menu.settings;
  const auto on = [](bool b) { return b ? "1" : "0"; };
  game_.line(std::string("set easy ") + on(app.engine.easy_add != 0));
  game_.line(std::string("set one_key ") + on(app.engine.one_key_mode));
  game_.line(std::string("set autoplay ") + on(m.autoplay));
  game_.line("set volume " + number_text(m.volume));
  game_.line(std::string("set instructions ") + on(m.show_instruction));
  game_.line("set page " + std::to_string(m.instruction_page));
  game_.line("set pointer " + std::to_string(app.mouse_pos.x) + " " +
             std::to_string(app.mouse_pos.y));
  for (const ButtonTable* table : {&app.menu.buttons, &app.menu.instruction_buttons}) {
    for (const auto& [key, button] : *table) {
      if (button.hover) game_.line("set hover " + key + " 1");
    }
  }
  std::string note{tonerain::note_name(app.current_note)};
  std::replace(note.begin(), note.end(), '#', 's');  // `#` would start a comment
  game_.line("set note " + note);
  game_.line("set time_left " + number_text(app.last_game.time_left));
  game_.line(std::string("set is_win ") + on(app.last_game.is_win));
  if (app.spotlight) {
    const std::pair<const char*, const Animation*> parts[] = {
        {"loop", &app.spotlight->vignette},
        {"push", &app.spotlight->vignette_push},
        {"shrink", &app.spotlight->vignette_shrink}};
    for (const auto& [name, a] : parts) {
      game_.line(std::string("set spotlight ") + name + " " + std::to_string(a->state) + " " +
                 number_text(a->time_count) + " " + on(a->end_of_animation));
    }
  }
  game_.line("lower\n# The game, frame by frame");
}

void Recorder::keep_game() {
  recording_game_ = false;
  out_.clear();
  game_.drain_to(out_);
  if (!options_.ring) {
    report(ring_failed_, "no folder to keep replays in (neither XDG_STATE_HOME nor HOME is set)");
    return;
  }
  const fs::path& dir = *options_.ring;
  try {
    make_folders(dir);
    const std::string stem = ring_file_name(game_time_, game_number_);
    std::string reason;
    for (int attempt = 1; attempt <= 9; ++attempt) {
      // "-N" goes before the ".buzz". Built by appends: g++ 12 at -O3 warns (wrongly) of an
      // overlapping copy in a string insert here.
      const std::string_view base(stem);
      std::string name(base.substr(0, base.size() - 5));
      if (attempt > 1) name.append("-").append(std::to_string(attempt));
      name.append(base.substr(base.size() - 5));
      reason = write_new_file(dir / name, out_);
      if (reason != std::strerror(EEXIST)) break;
    }
    if (!reason.empty()) throw std::runtime_error(reason);
    prune_ring(dir, options_.ring_size);
  } catch (const std::exception& e) {
    report(ring_failed_, "cannot keep replays in " + dir.string() + ": " + e.what() +
                             " (the game goes on; this is said once)");
  }
}

void Recorder::write_session() {
  if (!session_file_) return;
  out_.clear();
  session_.drain_to(out_);
  errno = 0;
  if (std::fwrite(out_.data(), 1, out_.size(), session_file_) != out_.size() ||
      std::fflush(session_file_) != 0) {
    report(session_failed_, "cannot write the recording " + options_.session_file->string() + ": " +
                                reason_now() + " (the game goes on unrecorded)");
    std::fclose(session_file_);
    session_file_ = nullptr;
  }
}

void Recorder::finish() {
  if (recording_game_ && game_started_) keep_game();
  recording_game_ = false;
  write_session();
  if (session_file_ && std::fclose(session_file_) != 0) {
    report(session_failed_,
           "cannot write the recording " + options_.session_file->string() + ": " + reason_now());
  }
  session_file_ = nullptr;
}

}  // namespace buzz::replay
