// The game in a browser tab. The page owns the loop: it calls one live frame per animation frame
// of its own (requestAnimationFrame), so nothing here waits. The data folder comes packed with
// the page and mounted at /data; it is checked against its manifest as on the desktop. The sharp
// pictures (images@2x) are a package of their own, which the page fetches only for a canvas that
// WebGL draws at 1.5 times the picture's size or more, and hands over with
// buzz_sharp_pictures_mounted(): they are checked against the manifest too before any is drawn.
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
#include "web_replays.hpp"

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

std::optional<std::filesystem::path> session_file();

// What the page's WebGL draws with, asked once before the first game: every game of the page, and
// every replay watched, draws on the same canvas with the same renderer.
std::string page_webgl_name;

// The sharp pictures are in the data folder, checked (buzz_sharp_pictures_mounted).
bool sharp_pictures_here = false;

PlatformOptions page_options() {
  return {.data_dir = data_dir,
          .page_canvas = true,
          .page_webgl = page_webgl_name,
          .sharp_pictures = sharp_pictures_here};
}

// Tells the page how the canvas is drawn, whenever a game or a replay opens it: through WebGL
// (1: at the size the page shows it, where the sharp pictures can pay) or by the software
// renderer (0). Module.buzzCanvasDrawn(webgl) hears it.
EM_JS(void, tell_page_canvas_drawn, (int webgl), {
  Module["buzzWebGL"] = webgl != 0;
  if (Module["buzzCanvasDrawn"]) Module["buzzCanvasDrawn"](webgl != 0);
});

void tell_page_canvas(const App& app) {
  tell_page_canvas_drawn(app.platform.software_renderer() ? 0 : 1);
}

// Tells the page of a game kept in the ring (web/index.html copies it into the browser's storage).
void tell_page_kept(const std::string& name, const App& app);

struct Game {
  Game(std::uint32_t seed, bool logged)
      : recorder(recorder_options(seed), std::cerr), app(page_options(), seed) {
    app.observer = &recorder;
    if (logged) frame_log.emplace(frame_log_file);
  }
  // The game in progress is kept too when the page leaves it (for a replay), as on the desktop.
  ~Game() {
    app.observer = nullptr;
    recorder.finish();
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  replay::RecorderOptions recorder_options(std::uint32_t seed) {
    replay::RecorderOptions o{.session_file = session_file(),
                              .ring = replay::ring_folder_in(std::filesystem::path(web::STATE_HOME)),
                              .version = BUZZ_VERSION,
                              .data_sha256 = script::manifest_sha256(data_dir),
                              .seed = seed};
    o.kept = [this](const std::string& name) { tell_page_kept(name, app); };
    return o;
  }

  replay::Recorder recorder;  // before the game, so that whatever stops it, its file has a header
  App app;
  PagePacedTimer timer;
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
// The page's frames, whether the live game's or a replay's.
PagePacer pacer;

// Module.frameLog(): the frame log's text so far, for a test or a benchmark driving the page.
EM_JS(void, offer_frame_log, (const char* file), {
  var name = UTF8ToString(file);
  Module["frameLog"] = function() {
    Module["_buzz_flush_frame_log"]();
    return FS.readFile(name, {encoding : "utf8"});
  };
});

// The live game from its start-up; false (said) when it cannot start.
bool start_live_game() {
  try {
    game.emplace(std::random_device{}(), page_address("frame-log").has_value());
    if (game->app.platform.software_renderer()) prepare_canvas_2d();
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
    tell_page_canvas(game->app);
    return true;
  } catch (const std::exception& e) {
    report(e.what());
    game.reset();
    return false;
  }
}

bool step_watching();

void frame() {
  // On a display faster than 60 Hz only some animation frames run a game frame.
  if (!pacer.due(emscripten_get_now())) return;
  try {
    if (step_watching()) return;
    if (game->loop->step()) return;
  } catch (const std::exception& e) {
    report(e.what());
  }
  emscripten_cancel_main_loop();
  game.reset();
  std::fprintf(stderr, "%s: the game is over; reload the page to play again\n", program);
}

// ?record: the first live game's session, recorded as the desktop's --record does, into a file of
// the page's memory beside the ring. Module.recording() gives what it holds so far (written about
// once a second, as on the desktop), a script the driver plays as it is; Module.noteTrack() the
// note track as the engine has it now (the frames run, its score, each line pressed and failed),
// so that a test can put the two side by side. A live game started again after a replay records
// no session: the file is the first game's.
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

bool session_recorded = false;

std::optional<std::filesystem::path> session_file() {
  if (session_recorded || !page_asks_for_recording()) return std::nullopt;
  session_recorded = true;
  offer_recording(recording_file);
  return std::filesystem::path(recording_file);
}

// ---- Replays in the page (web_replays.hpp; the page's side is in web/index.html) ----

std::optional<web::PageReplay> watching;

// What the page is told about replays: Module.buzzReplay(what, text), what one of "refused",
// "note", "started", "ended" (then text is how, the screen and the frames run: "finished Lose 645").
EM_JS(void, page_replay_said, (const char* what, const char* text), {
  if (Module.buzzReplay) Module.buzzReplay(UTF8ToString(what), UTF8ToString(text));
});
// A game kept in the ring: Module.buzzKept(path, name, result, seconds).
EM_JS(void, page_game_kept, (const char* path, const char* name, const char* result,
                             double seconds), {
  if (Module.buzzKept) {
    Module.buzzKept(UTF8ToString(path), UTF8ToString(name), UTF8ToString(result), seconds);
  }
});

void tell_page(const char* what, const std::string& text) { page_replay_said(what, text.c_str()); }

// Before a game's sound closes for the next one's: SDL 2.26 disconnects its audio node on closing
// but leaves the node's handler, and an audio frame the page had already queued for it then runs
// the new device's turn on the closed device's freed memory (a divide by zero, then a crash).
EM_JS(void, silence_closing_audio, (), {
  var SDL2 = Module['SDL2'];
  if (SDL2 && SDL2.audio && SDL2.audio.scriptProcessorNode) {
    SDL2.audio.scriptProcessorNode['onaudioprocess'] = function(e) {};
  }
});

// The live game, or the replay watched, gone: its window and sound closed.
void drop_game() {
  silence_closing_audio();
  game.reset();
}
void drop_watching() {
  silence_closing_audio();
  watching.reset();
}

void tell_page_kept(const std::string& name, const App& app) {
  const std::filesystem::path file =
      *replay::ring_folder_in(std::filesystem::path(web::STATE_HOME)) / name;
  double seconds = 0;
  try {
    seconds = web::replay_seconds(file);
  } catch (const std::exception&) {
    // The game's own file always reads; its length is only for the list.
  }
  page_game_kept(file.c_str(), name.c_str(), web::result_words(app.game_state).c_str(), seconds);
}

// One page frame of the replay being watched; false when none is (the live game's turn). At its
// end the live game starts again from its menu.
bool step_watching() {
  if (!watching) return false;
  if (watching->step()) return true;
  const bool stopped = watching->end() == replay::ReplayEnd::Stopped;
  std::string said = stopped ? "stopped" : "finished";
  said += ' ';
  said += game_state_name(watching->app().game_state);
  said += ' ';
  said += std::to_string(watching->app().frame);
  if (const auto cut = watching->cut_line()) tell_page("note", script::ends_early_text(*cut));
  drop_watching();
  tell_page("ended", said);
  if (!start_live_game()) throw std::runtime_error("the game could not start again");
  return true;
}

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

extern "C" {

// Plays the recording at `path` (a file the page wrote into its memory) once it is checked, in
// place of the live game (whose game in progress is kept). A recording that cannot be played is
// refused with its line, and the live game goes on: 0 then, 1 when it plays.
EMSCRIPTEN_KEEPALIVE int buzz_watch(const char* path, const char* name) {
  std::optional<script::ScriptHeader> header;
  try {
    header = web::check_replay(path);
  } catch (const std::exception& e) {
    tell_page("refused", std::string(name) + ": " + e.what());
    return 0;
  }
  drop_watching();
  drop_game();
  try {
    watching.emplace(page_options(), path, [](const std::string& text) { tell_page("note", text); });
  } catch (const std::exception& e) {
    drop_watching();
    tell_page("refused", std::string(name) + ": " + e.what());
    if (!start_live_game()) emscripten_cancel_main_loop();
    return 0;
  }
  tell_page_canvas(watching->app());
  tell_page("started", name);
  for (const std::string& problem :
       script::header_mismatches(*header, BUZZ_VERSION, script::manifest_sha256(data_dir))) {
    tell_page("note", problem);
  }
  return 1;
}

// The page's canvas changed its box or the screen its pixel ratio (a resize, fullscreen, a zoom):
// a canvas drawn through WebGL follows it.
EMSCRIPTEN_KEEPALIVE void buzz_canvas_changed() {
  if (watching) watching->app().platform.fit_page_canvas();
  if (game) game->app.platform.fit_page_canvas();
}

// The page mounted the sharp pictures' package at /data/images@2x. They are checked against the
// manifest as the rest of the data was; then every game and replay may draw with them. A package
// that fails the check is taken out again, and the game goes on with its own pictures. Returns
// the check's line naming the damaged file, or "" when the pictures are in.
EMSCRIPTEN_KEEPALIVE const char* buzz_sharp_pictures_mounted() {
  static std::string problem;
  problem.clear();
  if (sharp_pictures_here) return problem.c_str();
  if (const auto damaged = verify_data_folder(data_dir, SHARP_IMAGES)) {
    problem = *damaged;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(data_dir) / SHARP_IMAGES, ignored);
    return problem.c_str();
  }
  sharp_pictures_here = true;
  for (App* app : {watching ? &watching->app() : nullptr, game ? &game->app : nullptr}) {
    if (!app) continue;
    app->sharp_pictures_here = true;
    if (app->frame_log) {
      std::string line = "pictures: the sharp set came in at frame ";
      line += std::to_string(app->frame);
      app->frame_log->comment(line);
    }
  }
  return problem.c_str();
}

// Ends the replay being watched (the page's button), as Escape does.
EMSCRIPTEN_KEEPALIVE void buzz_stop_watching() {
  if (watching) watching->stop();
}

// The screen up ("Menu", "Game", "Win", "Lose"), of the replay when one plays.
EMSCRIPTEN_KEEPALIVE const char* buzz_screen() {
  static std::string name;
  const App* app = watching ? &watching->app() : game ? &game->app : nullptr;
  name = app ? std::string(game_state_name(app->game_state)) : "";
  return name.c_str();
}

}  // extern "C"

int main() {
  // The page's data comes without the sharp pictures: its canvas shows the game at its own size.
  if (const auto problem = verify_data_dir(data_dir, 1, SHARP_IMAGES)) {
    report(*problem);
    return 1;
  }
  if (const auto renderer = page_address("renderer")) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer->c_str());
  }
  page_webgl_name = page_webgl();
  if (!start_live_game()) return 1;
  // The page's own frame rate (0), and main returns at once: the page keeps the loop going.
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
