/*
 * Builds the script in memory, holding back a count of finished frames that is written before any
 * line that must follow them. Three frames with an event in the third give "frames 2", the event,
 * then "frames 1".
 */
#include "replay/script_writer.hpp"

#include "replay/script_text.hpp"

namespace buzz::script {

namespace {
constexpr std::size_t BUFFER_RESERVE = 64 * 1024;
}

ScriptWriter::ScriptWriter() { text_.reserve(BUFFER_RESERVE); }

void ScriptWriter::end_run() {
  if (run_ > 0) {
    text_ += "frames ";
    text_ += std::to_string(run_);
    text_ += '\n';
  }
  run_ = 0;
}

void ScriptWriter::line(std::string_view text) {
  end_run();
  text_ += text;
  text_ += '\n';
}

void ScriptWriter::frame_starts(double dt) {
  events_ = false;
  if (dt_ && *dt_ == dt) return;
  // The frames still counted ran at the old dt, so they go out before the new one.
  end_run();
  text_ += "dt ";
  text_ += seconds_text(dt);
  text_ += '\n';
  dt_ = dt;
}

void ScriptWriter::event(std::string_view text) {
  // The events of a frame are queued before the frame that dispatches them.
  if (!events_) end_run();
  events_ = true;
  text_ += text;
  text_ += '\n';
}

void ScriptWriter::frame_ends() {
  ++run_;
  if (run_ >= MAX_FRAMES) end_run();
  events_ = false;
}

// Keeps dt_, so text drained later relies on the dt line already handed over.
void ScriptWriter::drain_to(std::string& out) {
  end_run();
  out += text_;
  text_.clear();
}

void ScriptWriter::restart() {
  text_.clear();
  dt_.reset();
  run_ = 0;
  events_ = false;
}

}  // namespace buzz::script
