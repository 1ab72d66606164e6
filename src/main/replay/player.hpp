// Watching a recording in the real window (`buzzabout --replay FILE`): the recorded frames at
// their recorded pace, the recorded pointer drawn where it was, the player's own keyboard and
// mouse kept away from the game; Escape or closing the window ends it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame_observer.hpp"
#include "replay/script.hpp"

namespace buzz::replay {

inline constexpr const char* REPLAY_TITLE = "Buzzabout — повтор";

struct Recording {
  script::ScriptHeader header;
  std::vector<script::Command> commands;
};

// Reads and parses the whole file before anything is shown: a line that cannot be run is a
// ScriptError ("line N: reason"), a file that cannot be read a std::runtime_error naming it.
Recording load_recording(const std::filesystem::path& file);

// How a replay ended.
enum class ReplayEnd { Finished, Stopped };

class ReplayPlayer : public FrameObserver {
 public:
  explicit ReplayPlayer(App& app);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  // Plays the commands at their pace; `stop` is asked between frames (a signal). The last frame
  // stays up for `hold_seconds` after the end.
  ReplayEnd play(const std::vector<script::Command>& commands, const std::function<bool()>& stop,
                 double hold_seconds = 1.5);

  // The recorded pointer over the frame.
  void frame_drawn(App& app) override;

  // Called by SDL for every event put into its queue, before SDL's own watchers.
  int filter(SDL_Event& event);

 private:
  bool wait_until(Uint64 deadline, const std::function<bool()>& stop);

  App& app_;
  bool pushing_ = false;  // our own events pass the filter
  bool stopped_ = false;  // Escape or the window's close
  bool toggle_fullscreen_ = false;
};

}  // namespace buzz::replay
