// The game in a browser tab. The page owns the loop: it calls one live frame per animation frame
// of its own (requestAnimationFrame), so nothing here waits. The data folder comes packed with
// the page and mounted at /data; it is checked against its manifest as on the desktop.
//
// The page's address may ask for (for tests and measuring; a player needs none of them):
//   ?record         a recording: the whole session is recorded as the desktop's --record FILE
//                   records it, into the page's memory
//   ?renderer=NAME  SDL's renderer by name (software, opengles2), as SDL_RENDER_DRIVER does on
//                   the desktop; otherwise the game chooses (software where WebGL is drawn on
//                   the CPU)
//   ?frame-log      the desktop's frame log, kept in the page's memory; Module.frameLog() gives
//                   its text so far
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "app.hpp"
#include "data_check/manifest.hpp"
#include "frame_log.hpp"
#include "live_loop.hpp"
#include "page_pacer.hpp"
#include "replay/recorder.hpp"
#include "replay/script_header.hpp"
#include "shared/game_data.hpp"
#include "shell.hpp"

namespace {

using namespace buzz;

constexpr const char* program = "buzzabout";
constexpr const char* data_dir = "/data";
constexpr const char* frame_log_file = "/frame-log.txt";

// What the page's WebGL draws with, asked of a canvas of its own and given up at once: the
// game's canvas must have no context before the renderer is chosen, as a canvas that had a
// WebGL context cannot take the 2D one the software renderer draws through.
EM_JS(void, ask_page_webgl, (char* out, int size), {
  var name = "";
  try {
    var gl = document.createElement("canvas").getContext("webgl");
    if (gl) {
      var info = gl.getExtension("WEBGL_debug_renderer_info");
      name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
      var lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
    }
  } catch (e) {
  }
  stringToUTF8(name, out, size);
});

// The software renderer's frames reach the canvas through a 2D context, which SDL asks for at its
// first present. Asked for here first, as opaque: every pixel of the picture is, and the page
// composites an opaque canvas without blending it. (Not willReadFrequently: where Chromium draws
// canvases on SwiftShader, that doubled its GPU process's time.)
EM_JS(void, prepare_canvas_2d, (), {
  Module["canvas"].getContext("2d", {alpha : false});
});

// A parameter of the page's address: 0 when absent, else 1 with its value in `out`.
EM_JS(int, ask_page_address, (const char* name, char* out, int size), {
  var value = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (value === null) return 0;
  stringToUTF8(value, out, size);
  return 1;
});

std::optional<std::string> page_address(const char* name) {
  char value[256] = "";
  if (!ask_page_address(name, value, sizeof value)) return std::nullopt;
  return std::string(value);
}

std::string page_webgl() {
  char name[512] = "";
  ask_page_webgl(name, sizeof name);
  return name;
}

// The page's animation frames pace the game: the frame clock measures the time between them and
// never sleeps, as a sleep would only hold the whole page up.
class PagePacedTimer final : public FrameTimer {
 public:
  Clock::time_point now() override { return Clock::now(); }
  void sleep_until(Clock::time_point /*deadline*/) override {}
};

struct Game {
  Game(std::uint32_t seed, std::string webgl, bool logged)
      : app(PlatformOptions{.data_dir = data_dir, .page_canvas = true, .page_webgl = webgl},
            seed) {
    if (logged) frame_log.emplace(frame_log_file);
  }
  // ?record. Made before the App that watches through it, so that the App is gone first.
  std::optional<replay::Recorder> recorder;
  App app;
  PagePacedTimer timer;
  PagePacer pacer;
  std::optional<FrameLog> frame_log;
  std::optional<LiveLoop> loop;  // once start-up is done, as its clock starts then
  std::optional<FrameLogSession> logging;
};

// Says what stopped the game where the page shows it (its error output).
void report(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// Lives for as long as the page: the page's loop keeps calling frames after main has returned.
std::optional<Game> game;

void frame() {
  // On a display faster than 60 Hz only some animation frames run a game frame.
  if (!game->pacer.due(emscripten_get_now())) return;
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

// Module.frameLog(): the frame log's text so far, for a test or a benchmark driving the page.
EM_JS(void, offer_frame_log, (const char* file), {
  var name = UTF8ToString(file);
  Module["frameLog"] = function() {
    Module["_buzz_flush_frame_log"]();
    return FS.readFile(name, {encoding : "utf8"});
  };
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void buzz_flush_frame_log() {
  if (game && game->frame_log) game->frame_log->flush();
}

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
    if (const auto renderer = page_address("renderer")) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer->c_str());
    }
    const std::uint32_t seed = std::random_device{}();
    game.emplace(seed, page_webgl(), page_address("frame-log").has_value());
    if (game->app.platform.software_renderer()) prepare_canvas_2d();
    if (page_asks_for_recording()) start_recording(*game, seed);
    start_up(game->app);
    game->app.pads.start();  // the page's gamepads, as the desktop's
    // Each game starts from a seed of its own, as on the desktop.
    FrameLog* log = game->frame_log ? &*game->frame_log : nullptr;
    game->loop.emplace(
        game->app, [] { return std::random_device{}(); }, log, game->timer);
    if (log) {
      game->logging.emplace(game->app, *log, game->loop->clock());
      offer_frame_log(frame_log_file);
    }
  } catch (const std::exception& e) {
    report(e.what());
    game.reset();
    return 1;
  }
  // The page's own frame rate (0), and main returns at once: the page keeps the loop going.
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
