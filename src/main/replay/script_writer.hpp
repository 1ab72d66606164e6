// Writing a script as a game runs: what the recorder hears, frame by frame, in the words the
// reader takes back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace buzz::script {

// The script's frames, written as they run: `dt` only when the frame time changes, each frame's
// events, then its frame, with frames that bring no events joined into one `frames N`.
class ScriptWriter {
 public:
  ScriptWriter();
  // A line of its own (a comment, a set-up command); the frames before it are written out first.
  void line(std::string_view text);
  void frame_starts(double dt);
  void event(std::string_view text);
  void frame_ends();
  // Everything so far, the run of frames in progress included, appended to `out`; then forgotten
  // (the buffer keeps its room). Frames joined later simply follow as a `frames N` of their own.
  void drain_to(std::string& out);
  // The bytes drain_to would give now, the run of frames in progress not counted.
  std::size_t held() const { return text_.size(); }
  // Forgets everything, the frame time too: what follows starts a script of its own.
  void restart();

 private:
  void end_run();

  std::string text_;
  std::optional<double> dt_;  // the frame time the script holds now
  int run_ = 0;               // frames not written yet, the first of them with the events before
  bool events_ = false;       // the frame in progress has events
};

}  // namespace buzz::script
