// Watching a recording in the real window (`buzzabout --replay FILE`): the recorded frames at
// their recorded pace, the recorded pointer drawn where it was, the player's own keyboard and
// mouse kept away from the game; Escape or closing the window ends it.
#pragma once

#include <functional>
#include <string>

#include "frame_observer.hpp"
#include "replay/drift.hpp"
#include "replay/script.hpp"

namespace buzz::replay {

inline constexpr const char* REPLAY_TITLE = "Buzzabout — повтор";

// How a replay ended.
enum class ReplayEnd { Finished, Stopped };

class ReplayPlayer : public FrameObserver {
 public:
  explicit ReplayPlayer(App& app);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Plays the commands at their pace as they are read; `stop` is asked between frames (a
  // signal). The last frame stays up for `hold_seconds` after the end. A line that cannot be run
  // throws script::ScriptError (the caller checked the file before the window opened, so only a
  // file changed since can).
  ReplayEnd play(script::CommandStream& commands, const std::function<bool()>& stop,
                 double hold_seconds = 1.5);

  // The recorded pointer over the frame.
  void frame_drawn(App& app) override;

  // The watcher's own keys and mouse never reach the recorded game: Escape and the window's
  // close end the replay.
  bool keeps_window_input(const Input& input) override;
  // Escape or the window's close was heard (a host that runs the frames itself asks).
  bool stopped() const { return stopped_; }
  // One command of the recording, done as play() does it: a frame time kept in `dt`, an event
  // handed to the game for its next frame, a set-up run, a check compared (warn says the first
  // that fails); the driver's instruments passed over. Returns the number of frames a `frames`
  // command asks for, which the caller runs at their pace (a host that owns the loop, the page),
  // else 0.
  int take(const script::Command& command, double& dt);

  // Where a warning goes as the replay plays on (the first check it does not pass): stderr in
  // the game.
  std::function<void(const std::string&)> warn = [](const std::string&) {};

 private:
  bool wait_until(Uint64 deadline, const std::function<bool()>& stop);

  App& app_;
  bool stopped_ = false;  // Escape or the window's close
  replay::DriftCheck drift_;
};

}  // namespace buzz::replay
