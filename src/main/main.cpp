// The game: reads its command line, finds its data and a display, opens the window and runs
// frames at up to 60 a second until it is closed or stopped by a signal; or, with --replay,
// plays a recording in the window.
#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "cli.hpp"
#include "data_dir.hpp"
#include "frame_log.hpp"
#include "live_loop.hpp"
#include "system/error_box.hpp"
#include "system/files.hpp"
#include "data_check/manifest.hpp"
#include "system/paths.hpp"
#include "system/preload.hpp"
#include "sound/sound.hpp"
#include "system/user_folders.hpp"
#include "replay/player.hpp"
#include "replay/recorder.hpp"
#include "replay/script_header.hpp"
#include "shell.hpp"
#include "start_up_errors.hpp"

namespace {

namespace fs = std::filesystem;
using namespace buzz;

constexpr const char* program = "buzzabout";

// Without a terminal (a windowed program on Windows) a failed start that only went to stderr
// would be seen by nobody, so every one is shown in a box too.
const bool NO_TERMINAL = game_has_no_terminal();

// Starts video and makes sure it shows on a real display; one line and false when it cannot.
bool start_video() {
  // Without XDG_RUNTIME_DIR, libwayland prints its own complaint while SDL merely probes for a
  // Wayland display; the player gets our one line below instead.
  std::optional<QuietStandardError> quiet;
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) quiet.emplace();
  const char* error = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) error = SDL_GetError();
  quiet.reset();
  const DisplayEnv env{SDL_GetHint(SDL_HINT_VIDEODRIVER), std::getenv("DISPLAY"),
                       std::getenv("WAYLAND_DISPLAY")};
  const auto problem = display_problem(error ? nullptr : SDL_GetCurrentVideoDriver(), error, env);
  if (problem) std::fprintf(stderr, "%s: %s\n", program, problem->c_str());
  return !problem;
}

// The check of the data folder against its manifest (--no-verify is for hand edits), run on
// threads of its own while SDL's video starts. Its answer is awaited before any file is decoded
// (a damaged PNG would have libpng complain first) and before any other failure is said, so a
// damaged installation is named as such, and before anything of it can reach the screen.
class DataCheck {
 public:
  DataCheck(const fs::path& data, bool verify) {
    if (verify) {
      answer_ = std::async(std::launch::async, [data] {
        return verify_data_dir(data, PreloaderOptions::default_workers() + 1);
      });
    }
  }
  // The damage found, once the check has ended.
  const std::optional<std::string>& damage() {
    if (answer_.valid()) damage_ = answer_.get();
    return damage_;
  }

 private:
  std::future<std::optional<std::string>> answer_;
  std::optional<std::string> damage_;
};

// Said as the check before the window used to say it: one line, no box (but on Windows), status 1.
class DamagedData : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A replay that is not a file to read through and read again (a pipe, a device): status 2.
class NotAReplayFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What stopped the game, said once: the message (in a box when the window was up or video is),
// and the exit status: 2 for a replay that cannot be played, 1 for everything else; a stop
// signal during start-up ends the game quietly by that signal.
int report_failure(const std::exception& e, bool display, const CommandLine& line) {
  if (dynamic_cast<const StartUpStopped*>(&e)) {
    // A stop signal during start-up: nothing failed, the game ends by that signal.
    quit_sdl();
    let_stop_signals_kill();
    return 1;
  }
  if (dynamic_cast<const DamagedData*>(&e)) {
    report_fatal(program, e.what(), NO_TERMINAL);
    quit_sdl();
    return 1;
  }
  if (const auto* exists = dynamic_cast<const replay::SessionFileExists*>(&e)) {
    report_fatal(program,
                 "cannot record into " + script::printable(utf8_of(exists->file())) + ": " +
                     e.what(),
                 NO_TERMINAL);
    quit_sdl();
    return 2;
  }
  if (dynamic_cast<const script::ScriptError*>(&e) || dynamic_cast<const NotAReplayFile*>(&e)) {
    report_fatal(program,
                 script::printable(utf8_of(line.replay_file.value_or(""))) + ": " + e.what(),
                 NO_TERMINAL);
    quit_sdl();
    return 2;
  }
  // A platform that failed to start has no window to put a box in.
  const bool box =
      NO_TERMINAL || ((display || display_exists()) && !dynamic_cast<const PlatformError*>(&e));
  report_fatal(program, e.what(), box);
  quit_sdl();
  return 1;
}

// The recording to watch, opened once: it is read through to be checked, then read again from
// its start through the same descriptor to be played, so what plays is what was checked (a file
// renamed or replaced in between is not seen). Only a file can be read twice; a pipe or a device
// is refused, and is never waited on (a named pipe without a writer would hold the open).
class ReplayFile {
 public:
  explicit ReplayFile(const fs::path& file) : file_(file), fd_(open_to_reread(file)) {
    if (fd_ < 0 && errno == ESPIPE) {
      throw NotAReplayFile(
          "not a file but a pipe or a device; a replay plays from a file (save it to one first)");
    }
    if (fd_ < 0) {
      throw script::ScriptReadError("cannot read " + script::printable(utf8_of(file)) + ": " +
                                    errno_text(errno));
    }
  }
  ~ReplayFile() {
    if (fd_ >= 0) close_file(fd_);
  }
  ReplayFile(const ReplayFile&) = delete;
  ReplayFile& operator=(const ReplayFile&) = delete;

  // A reader from the file's first byte.
  script::LineReader from_start() {
    if (const int error = rewind_file(fd_); error != 0) {
      throw script::ScriptReadError("cannot read " + script::printable(utf8_of(file_)) +
                                    " again: " + errno_text(error));
    }
    return script::LineReader::from_fd(fd_, utf8_of(file_));
  }

 private:
  fs::path file_;
  int fd_ = -1;
};

// A recording to watch is read through before any window opens: every line that can be checked
// is, so a broken or hostile file is said at once, and nothing of it is kept.
script::ScriptHeader check_replay(ReplayFile& file) {
  script::LineReader reader = file.from_start();
  const script::ScriptHeader header = script::read_header(reader);
  script::CommandStream commands(reader, script::ScriptUse::Replay);
  while (commands.next()) {
  }
  return header;
}

// Plays the recording as it is read again, a few lines ahead of the frame on screen.
void run_replay(App& app, ReplayFile& file, const std::string& data_sha256) {
  script::LineReader reader = file.from_start();
  const script::ScriptHeader header = script::read_header(reader);
  for (const std::string& problem : script::header_mismatches(header, BUZZ_VERSION, data_sha256)) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
  }
  script::CommandStream commands(reader, script::ScriptUse::Replay);
  replay::ReplayPlayer player(app);
  player.warn = [](const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program, text.c_str());
  };
  player.play(commands, [] { return stop_signal() != 0; });
  if (const auto cut = commands.cut_line()) {
    std::fprintf(stderr, "%s: %s\n", program, script::ends_early_text(*cut).c_str());
  }
}

// The watcher of a live run, for as long as the run lasts.
class Watching {
 public:
  Watching(App& app, FrameObserver& observer) : app_(app) { app_.observer = &observer; }
  ~Watching() { app_.observer = nullptr; }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;

 private:
  App& app_;
};

replay::RecorderOptions recorder_options(const CommandLine& line, const std::string& data_sha256,
                                         std::uint32_t seed) {
  return {line.record_file,  replay::ring_folder_in(user_state_home()),
          replay::RING_SIZE, BUZZ_VERSION,
          data_sha256,       seed};
}

void run_live(App& app, replay::Recorder& recorder, FrameLog* frame_log) {
  const Watching watching(app, recorder);
  // Each game starts from a seed of its own, so that its recording replays by itself.
  LiveLoop loop(
      app, [] { return std::random_device{}(); }, frame_log);
  std::optional<FrameLogSession> logging;
  if (frame_log) logging.emplace(app, *frame_log, loop.clock());
  while (loop.step()) {
  }
  logging.reset();
  recorder.finish();
}

int play(const CommandLine& line, const DataLookup& lookup) {
  bool display = false;  // asked while the window is up: a failure is said after it is gone
  std::optional<DataCheck> check;
  try {
    std::optional<ReplayFile> replay_file;
    std::optional<script::ScriptHeader> replay;
    if (line.replay_file) {
      replay_file.emplace(*line.replay_file);
      replay = check_replay(*replay_file);
    }
    catch_stop_signals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On Windows the game draws in each monitor's own pixels (per-monitor aware, v2), so that on a
    // display scaled above 100 % Windows does not stretch the window's bitmap: the window is fitted
    // to the display in real pixels and takes the sharp pictures where it is that large. A hint
    // read as SDL starts video, in the code itself; elsewhere it does nothing.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    const DataSearch search = find_data_dir(lookup);
    if (search.found) check.emplace(*search.found, line.verify);
    if (!start_video()) {
      quit_sdl();
      return 1;
    }
    if (!search.found) {
      const bool box = display_exists();
      quit_sdl();
      report_fatal(program, data_not_found_message(search), box);
      return 1;
    }
    if (const auto& damage = check->damage()) throw DamagedData(*damage);
    const std::optional<fs::path> data = search.found;
    std::optional<FrameLog> frame_log;
    if (line.frame_log) frame_log.emplace(*line.frame_log);
    const std::string data_sha256 = script::manifest_sha256(*data);
    const std::uint32_t seed = replay ? replay->seed.value_or(1) : std::random_device{}();
    // The recording starts before the window: whatever stops the game, its file has a header.
    // A --record file that is there already stops the game here, untouched.
    std::optional<replay::Recorder> recorder;
    if (!replay) recorder.emplace(recorder_options(line, data_sha256, seed), std::cerr);
    if (recorder) recorder->finish_at_exit();
    App app(PlatformOptions{*data, false, line.fullscreen}, seed);
    display = display_exists();
    start_up(app, StartUp::MenuFirst);
    // The pads plugged in already come as the first frame's events.
    app.pads.start();
    if (replay) run_replay(app, *replay_file, data_sha256);
    if (recorder) run_live(app, *recorder, frame_log ? &*frame_log : nullptr);
  } catch (const std::exception& e) {
    // Whatever else failed, a damaged installation is said as such.
    const bool stopped = dynamic_cast<const StartUpStopped*>(&e) != nullptr;
    if (check && !stopped) {
      if (const auto& damage = check->damage()) {
        return report_failure(DamagedData(*damage), display, line);
      }
    }
    return report_failure(e, display, line);
  }
  quit_sdl();
  let_stop_signals_kill();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = parse_command_line(argc, argv);
  const DataLookup lookup = data_lookup_here(line.data_dir, BUZZ_INSTALLED_DATA_FROM_BIN,
                                             BUZZ_BUILD_ROOT_FROM_BIN, BUZZ_BUILD_DATA_FROM_ROOT);
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(help_text(data_places(lookup), find_data_dir(lookup).found).c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::printf("%s %s\n", program, BUZZ_VERSION);
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "%s: %s\n%s", program, line.error.c_str(), usage_text().c_str());
      return 2;
    case CommandLine::Action::Play:
      break;
  }
  return play(line, lookup);
}
