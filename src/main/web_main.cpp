// The game in a browser tab. The page owns the loop: it calls one live frame per animation frame
// of its own (requestAnimationFrame), so nothing here waits. The data folder comes packed with
// the page and mounted at /data; it is checked against its manifest as on the desktop.
//
// The page's address may ask for a recording (?record, for tests; a player needs none): the
// whole session is recorded as the desktop's --record FILE records it, into the page's memory.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "app.hpp"
#include "live_loop.hpp"
#include "data_check/manifest.hpp"
#include "replay/recorder.hpp"
#include "replay/script_header.hpp"
#include "shared/game_data.hpp"
#include "shell.hpp"

namespace {

using namespace buzz;

constexpr const char* program = "buzzabout";
constexpr const char* data_dir = "/data";

// The page's animation frames pace the game: the frame clock measures the time between them and
// never sleeps, as a sleep would only hold the whole page up.
class PagePacedTimer final : public FrameTimer {
 public:
  Clock::time_point now() override { return Clock::now(); }
  void sleep_until(Clock::time_point /*deadline*/) override {}
};

struct Game {
  explicit Game(std::uint32_t seed)
      : app(PlatformOptions{.data_dir = data_dir, .page_canvas = true}, seed) {}
  // ?record. Made before the App that watches through it, so that the App is gone first.
  std::optional<replay::Recorder> recorder;
  App app;
  PagePacedTimer timer;
  std::optional<LiveLoop> loop;  // once start-up is done, as its clock starts then
};

// Says what stopped the game where the page shows it (its error output).
void report(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// Lives for as long as the page: the page's loop keeps calling frames after main has returned.
std::optional<Game> game;

void frame() {
  try {
    if (game->loop->step()) return;
  } catch (const std::exception& e) {
    report(e.what());
  }
  emscripten_cancel_main_loop();
  game.reset();
  std::fprintf(stderr, "%s: the game is over; reload the page to play again\n", program);
}

// ?record: the session's recording in a file of the page's memory. Module.recording() gives
// what it holds so far (written about once a second, as on the desktop), a script the driver
// plays as it is; Module.noteTrack() the note track as the engine has it now (the frames run, its
// score, each line pressed and failed), so that a test can put the two side by side.
constexpr const char* recording_file = "/session.script";

EM_JS(int, page_asks_for_recording, (),
      { return new URLSearchParams(location.search).has('record') ? 1 : 0; });

EM_JS(void, offer_recording, (const char* file), {
  var name = UTF8ToString(file);
  Module['recording'] = function() { return FS.readFile(name, {encoding : 'utf8'}); };
  Module['noteTrack'] = function() {
    return JSON.parse(UTF8ToString(Module['_buzz_note_track']()));
  };
});

void start_recording(Game& started, std::uint32_t seed) {
  started.recorder.emplace(replay::RecorderOptions{.session_file = recording_file,
                                                   .ring = std::nullopt,
                                                   .version = BUZZ_VERSION,
                                                   .data_sha256 = script::manifest_sha256(data_dir),
                                                   .seed = seed},
                           std::cerr);
  started.app.observer = &*started.recorder;
  offer_recording(recording_file);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* buzz_note_track() {
  static std::string text;
  if (!game) return "null";
  const tonerain::EngineState& engine = game->app.engine;
  char head[96];
  std::snprintf(head, sizeof head, "{\"frame\":%llu,\"score\":%.17g,\"lines\":[",
                static_cast<unsigned long long>(game->app.frame), engine.score);
  text = head;
  for (std::size_t i = 0; i < engine.note_lines.size(); ++i) {
    const tonerain::NoteLine& line = engine.note_lines[i];
    text += i ? "," : "";
    text += std::string("{\"pressed\":") + (line.pressed ? "true" : "false") +
            ",\"failed\":" + (line.failed ? "true" : "false") + "}";
  }
  text += "]}";
  return text.c_str();
}

int main() {
  // The page's data comes without the sharp pictures: its canvas shows the game at its own size.
  if (const auto problem = verify_data_dir(data_dir, 1, SHARP_IMAGES)) {
    report(*problem);
    return 1;
  }
  try {
    const std::uint32_t seed = std::random_device{}();
    game.emplace(seed);
    if (page_asks_for_recording()) start_recording(*game, seed);
    start_up(game->app);
    game->app.pads.start();  // the page's gamepads, as the desktop's
    // Each game starts from a seed of its own, as on the desktop.
    game->loop.emplace(
        game->app, [] { return std::random_device{}(); }, nullptr, game->timer);
  } catch (const std::exception& e) {
    report(e.what());
    game.reset();
    return 1;
  }
  // The page's own frame rate (0), and main returns at once: the page keeps the loop going.
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
