#include "web_replays.hpp"

#include <system_error>

#include "shell.hpp"

namespace buzz::web {

namespace fs = std::filesystem;

namespace {

// The recording's reader, refused before a byte is read when it is larger than the page keeps.
script::LineReader open_replay(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (!ec && size > MAX_REPLAY_BYTES) {
    throw script::ScriptReadError("larger than " + std::to_string(MAX_REPLAY_BYTES >> 20) +
                                  " MB; no game's recording is that long");
  }
  return script::LineReader::from_file(file);
}

}  // namespace

std::string result_words(GameState state) {
  switch (state) {
    case GameState::Win:
      return "победа";
    case GameState::Lose:
      return "поражение";
    case GameState::Menu:
    case GameState::Game:
      break;
  }
  return "не окончена";
}

script::ScriptHeader check_replay(const fs::path& file) {
  script::LineReader reader = open_replay(file);
  const script::ScriptHeader header = script::read_header(reader);
  script::CommandStream commands(reader, script::ScriptUse::Replay);
  while (commands.next()) {
  }
  return header;
}

double replay_seconds(const fs::path& file) {
  script::LineReader reader = open_replay(file);
  script::read_header(reader);
  script::CommandStream commands(reader, script::ScriptUse::Replay);
  double dt = 1.0 / 60.0, seconds = 0;
  while (const std::optional<script::Command> command = commands.next()) {
    if (command->kind == script::Command::Kind::Dt) dt = command->seconds;
    if (command->kind == script::Command::Kind::Frames) seconds += dt * command->count;
  }
  return seconds;
}

PageReplay::PageReplay(const PlatformOptions& options, const fs::path& file,
                       std::function<void(const std::string&)> warn, double hold_seconds)
    : reader_(open_replay(file)),
      header_(script::read_header(reader_)),
      app_(options, header_.seed.value_or(1)),
      commands_(reader_, script::ScriptUse::Replay),
      hold_seconds_(hold_seconds) {
  start_up(app_, StartUp::MenuFirst);
  player_.emplace(app_);
  player_->warn = std::move(warn);
  deadline_ = SDL_GetPerformanceCounter();
}

bool PageReplay::finish(replay::ReplayEnd how) {
  end_ = how;
  return false;
}

// Runs the commands up to the next frames, handing their events and set-up to the game; false at
// the end of the recording.
bool PageReplay::next_frames() {
  while (frames_left_ == 0) {
    const std::optional<script::Command> next = commands_.next();
    if (!next) return false;
    frames_left_ = player_->take(*next, dt_);
  }
  return true;
}

bool PageReplay::step() {
  // The page's events: its Escape (the watcher's keys and mouse never reach the recorded game).
  dispatch_window_events(app_);
  if (player_->stopped() || stop_asked_) return finish(replay::ReplayEnd::Stopped);
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 now = SDL_GetPerformanceCounter();
  if (hold_until_) return now < *hold_until_ || finish(replay::ReplayEnd::Finished);
  // Every frame whose recorded time has come, as the desktop's replay runs them; one that fell
  // behind (a slow page) does not rush to catch up. A page frame runs a handful at most, so that
  // the page answers meanwhile.
  for (int run = 0; run < 8; ++run) {
    if (!next_frames()) {
      hold_until_ = now + static_cast<Uint64>(hold_seconds_ * static_cast<double>(freq));
      return true;
    }
    Uint64 due = deadline_ + static_cast<Uint64>(dt_ * static_cast<double>(freq));
    if (now > due + freq / 4) due = now;
    if (now < due) break;
    deadline_ = due;
    run_frame(app_, dt_);
    --frames_left_;
    if (!app_.running) return finish(replay::ReplayEnd::Finished);  // the recorded close
    now = SDL_GetPerformanceCounter();
  }
  return true;
}

}  // namespace buzz::web
