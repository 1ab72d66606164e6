// The game: reads its command line, finds its data and a display, opens the window and runs
// frames at up to 60 a second until it is closed or stopped by a signal.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "cli.hpp"
#include "data_dir.hpp"
#include "frame_log.hpp"
#include "platform/manifest.hpp"
#include "replay/player.hpp"
#include "replay/recorder.hpp"
#include "shell.hpp"
#include "start_up_errors.hpp"

namespace {

constexpr const char* program = "buzzabout";

// Starts video and makes sure it shows on a real display; one line and false when it cannot.
bool start_video() {
  // Without XDG_RUNTIME_DIR, libwayland prints its own complaint while SDL merely probes for a
  // Wayland display; the player gets our one line below instead.
  const bool hush = std::getenv("XDG_RUNTIME_DIR") == nullptr;
  const int saved_stderr = hush ? dup(STDERR_FILENO) : -1;
  if (saved_stderr >= 0) {
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  const char* error = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) error = SDL_GetError();
  if (saved_stderr >= 0) {
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
  }
  const buzz::DisplayEnv env{SDL_GetHint(SDL_HINT_VIDEODRIVER), std::getenv("DISPLAY"),
                             std::getenv("WAYLAND_DISPLAY")};
  const auto problem =
      buzz::display_problem(error ? nullptr : SDL_GetCurrentVideoDriver(), error, env);
  if (problem) std::fprintf(stderr, "%s: %s\n", program, problem->c_str());
  return !problem;
}

// Ends the process by the signal that stopped the game, so whoever started it sees why.
void end_by_stop_signal() {
  if (const int signal = buzz::stop_signal(); signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace buzz;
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

  // A recording to watch is read whole before any window opens: a broken one is said at once.
  std::optional<replay::Recording> recording;
  if (line.replay_file) {
    try {
      recording = replay::load_recording(*line.replay_file);
    } catch (const script::ScriptError& e) {
      std::fprintf(stderr, "%s: %s: %s\n", program, line.replay_file->c_str(), e.what());
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", program, e.what());
      return 1;
    }
  }

  catch_stop_signals();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!start_video()) {
    SDL_Quit();
    return 1;
  }
  const DataSearch data = find_data_dir(lookup);
  if (!data.found) {
    const bool box = display_exists();
    SDL_Quit();
    report_fatal(program, data_not_found_message(data), box);
    return 1;
  }

  PlatformOptions options{*data.found, false, false};
  options.fullscreen = line.fullscreen;
  // A damaged installation is reported before the window opens; --no-verify is for hand edits.
  if (const auto problem = line.verify ? verify_data_dir(*data.found) : std::nullopt) {
    SDL_Quit();
    report_fatal(program, *problem, false);
    return 1;
  }

  // Asked while the window is up: by the time a failure is reported the platform is shut down.
  bool display = false;
  try {
    std::optional<FrameLog> frame_log;
    if (line.frame_log) frame_log.emplace(*line.frame_log);
    const std::string data_sha256 = script::manifest_sha256(*data.found);
    const std::uint32_t seed =
        recording ? recording->header.seed.value_or(1) : std::random_device{}();
    App app(options, seed);
    display = display_exists();
    start_up(app);
    if (recording) {
      for (const std::string& problem :
           script::header_mismatches(recording->header, BUZZ_VERSION, data_sha256)) {
        std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
      }
      replay::ReplayPlayer player(app);
      player.play(recording->commands, [] { return stop_signal() != 0; });
    } else {
      replay::Recorder recorder(
          {line.record_file,
           replay::ring_folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")),
           replay::RING_SIZE, BUZZ_VERSION, data_sha256, seed},
          std::cerr);
      app.observer = &recorder;
      FrameClock clock(app.platform.vsync());
      // The live window holds back a picture that has not changed since the last present (an idle
      // menu) instead of drawing and presenting it again.
      app.gfx.hold_frames(true);
      if (frame_log) {
        app.frame_log = &*frame_log;
        app.audio.watch_callbacks();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(app.gfx.renderer(), &info);
        frame_log->comment(std::string("renderer ") + (info.name ? info.name : "?") +
                           (clock.vsync() ? ", vsync" : ", no vsync") + ", audio at " +
                           std::to_string(app.audio.rate()) + " Hz");
      }
      double dt = clock.tick();
      while (app.running && stop_signal() == 0) {
        // Each game starts from a seed of its own, so that its recording replays by itself.
        if (!app.next_game_seed) app.next_game_seed = std::random_device{}();
        const Uint64 work_start = SDL_GetPerformanceCounter();
        const bool presented = frame_work(app, dt);
        const Uint64 work_end = SDL_GetPerformanceCounter();
        // The wait comes before the event phase, so a key pressed while the game waits reaches
        // the very next update.
        dt = clock.tick(presented);
        if (frame_log) {
          frame_log->frame(app.frame, clock.interval_ms(),
                           static_cast<double>(work_end - work_start) * 1000.0 /
                               static_cast<double>(SDL_GetPerformanceFrequency()));
        }
        end_frame(app);
      }
      if (frame_log) {
        const AudioCallbackStats audio = app.audio.stats();
        frame_log->comment("audio " + std::to_string(audio.rate) + " Hz, buffer " +
                           std::to_string(audio.buffer_frames) + " frames, callbacks " +
                           std::to_string(audio.callbacks) + ", late " +
                           std::to_string(audio.late) + ", longest gap " +
                           std::to_string(audio.max_gap_ms) + " ms; pacing " +
                           (clock.vsync() ? "vsync" : "timer"));
        app.frame_log = nullptr;
      }
      recorder.finish();
      app.observer = nullptr;
    }
  } catch (const AssetError& e) {
    // A failure while the platform starts (the icon) leaves video up, and asks here.
    report_fatal(program, e.what(), display || display_exists());
    SDL_Quit();
    return 1;
  } catch (const PlatformError& e) {
    report_fatal(program, e.what(), false);
    SDL_Quit();
    return 1;
  } catch (const std::exception& e) {
    // Anything else that stops the game still ends with one clear line.
    report_fatal(program, e.what(), display || display_exists());
    SDL_Quit();
    return 1;
  }
  SDL_Quit();
  end_by_stop_signal();
  return 0;
}
