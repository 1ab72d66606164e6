// Replays in the browser's page. The live game records each game into a ring folder of the page's
// own memory (the desktop's recorder and ring), and hands each finished file to the page, which
// keeps the last games in the browser's storage (IndexedDB) and lists them under the canvas. A
// recording the player gives the page (dropped on it, chosen with its button, or one of the list)
// is checked as `buzzabout --replay` checks one, then watched in the canvas at its recorded pace,
// frame by frame of the page's own loop (nothing here may wait: the page would stand still).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app.hpp"
#include "replay/player.hpp"
#include "replay/script.hpp"
#include "replay/script_header.hpp"

namespace buzz::web {

// Where the live game's ring lives in the page's memory (the page's storage holds the copies).
inline constexpr const char* STATE_HOME = "/state";
// A recording longer than this is refused before it is read: the page holds the whole file.
inline constexpr std::uintmax_t MAX_REPLAY_BYTES = 16u << 20;

// How a kept game ended, as the list says it.
std::string result_words(GameState state);

// The seconds a recording lasts when played: the sum of its frames' times. Throws
// script::ScriptError as the check does.
double replay_seconds(const std::filesystem::path& file);

// A recording checked through as `--replay` checks one, before anything of it is played: its
// header (with what differs from this game), or script::ScriptError for its first line that
// cannot be played (script::ScriptReadError when the file cannot be read, or is too large).
script::ScriptHeader check_replay(const std::filesystem::path& file);

// A recording played in the page: a fresh game (the replay's seed, started up as the desktop's
// `--replay` starts it), its frames run when their recorded time has come. step() is called once
// per frame of the page.
class PageReplay {
 public:
  // `warn` hears the first check of the recording that the replay does not pass.
  PageReplay(const PlatformOptions& options, const std::filesystem::path& file,
             std::function<void(const std::string&)> warn, double hold_seconds = 1.5);

  // False once the replay is over: played through (and its last frame held), or stopped by
  // Escape or stop().
  bool step();
  void stop() { stop_asked_ = true; }
  replay::ReplayEnd end() const { return end_; }
  const App& app() const { return app_; }
  App& app() { return app_; }
  // The number of the cut last line the recording stopped before, once it has come to it.
  std::optional<int> cut_line() const { return commands_.cut_line(); }

 private:
  bool next_frames();
  bool finish(replay::ReplayEnd how);

  script::LineReader reader_;
  script::ScriptHeader header_;
  App app_;
  script::CommandStream commands_;
  std::optional<replay::ReplayPlayer> player_;
  double hold_seconds_;
  double dt_ = 1.0 / 60.0;
  int frames_left_ = 0;
  Uint64 deadline_ = 0;
  std::optional<Uint64> hold_until_;
  bool stop_asked_ = false;
  replay::ReplayEnd end_ = replay::ReplayEnd::Finished;
};

}  // namespace buzz::web
