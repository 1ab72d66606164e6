// The frame log (--frame-log FILE): how evenly the frames came and how soon a key was heard.
// One line per frame with the time since the previous frame and the frame's own work (update,
// draw, present), and one line per note sound started, with the timestamp of the key event that
// started it. Lines are buffered and reach the file in large writes; a failed write is reported
// once and the game goes on.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace buzz {

class FrameLog {
 public:
  // Opens (truncates) the file; throws std::runtime_error naming it when it cannot.
  explicit FrameLog(const std::filesystem::path& file);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Times in milliseconds.
  void frame(std::uint64_t number, double interval_ms, double work_ms);
  // A note sound started now; key_ms is SDL's timestamp of the key event behind it (SDL's
  // milliseconds since start-up), none for the autoplay's notes.
  void note(std::uint64_t frame, std::string_view note, std::optional<Uint32> key_ms);

  // A line of its own, as a comment (the renderer, the pacing, the audio device).
  void comment(const std::string& text);

  // Milliseconds since SDL started, on the same scale as event timestamps but finer.
  double now_ms() const;

  // What is buffered, written to the file now (a page reads its log while the game runs).
  void flush();

 private:
  void write(const char* line, int length);

  std::filesystem::path file_;
  std::FILE* out_;
  bool failed_ = false;
  Uint64 count_at_start_ = 0;  // the performance counter as SDL's ticks turned to ticks_at_start_
  Uint64 ticks_at_start_ = 0;
  double ms_per_count_;
};

struct App;
class FrameClock;

// The frame log of one live run, attached to the game while it lives: its first line names the
// renderer, the pacing and the audio device, its last sums up the audio callbacks.
class FrameLogSession {
 public:
  FrameLogSession(App& app, FrameLog& log, const FrameClock& clock);
  ~FrameLogSession();
  FrameLogSession(const FrameLogSession&) = delete;
  FrameLogSession& operator=(const FrameLogSession&) = delete;

 private:
  App& app_;
  FrameLog& log_;
  const FrameClock& clock_;
};

}  // namespace buzz
