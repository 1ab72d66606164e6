/*
 * Formats frame timings, note starts and free remarks as lines of text for one buffered stdio
 * stream. The lines go through write(), and the failed_ flag it shares with flush() and the
 * destructor keeps a broken file from being reported twice. FrameLogSession brackets a run with an
 * opening and a closing remark, so the log, the app and the clock must outlive it.
 */
#include "frame_log.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "app.hpp"
#include "frame_clock.hpp"
#include "system/files.hpp"
#include "system/paths.hpp"

namespace buzz {

FrameLog::FrameLog(const std::filesystem::path& file)
    : file_(file),
      out_(open_stream(file, "w")),
      ms_per_count_(1000.0 / static_cast<double>(SDL_GetPerformanceFrequency())) {
  // SDL's millisecond ticks and its performance counter run on one clock: catching the instant
  // the ticks turn over ties the two together to within microseconds (at most a millisecond's
  // wait, once).
  const Uint64 before = SDL_GetTicks64();
  do {
    ticks_at_start_ = SDL_GetTicks64();
    // Read right after the tick, so the pass that sees the tick change leaves a pair from nearly
    // the same instant.
    count_at_start_ = SDL_GetPerformanceCounter();
  } while (ticks_at_start_ == before);
  if (!out_) {
    throw std::runtime_error("cannot write the frame log " + utf8_of(file) + ": " +
                             std::strerror(errno));
  }
  // Large buffered writes: the file is touched every few thousand frames, not every frame.
  std::setvbuf(out_, nullptr, _IOFBF, 1 << 16);
  const char header[] =
      "# frame N interval_ms work_ms | note N NAME key_event_ms note_start_ms (SDL's clock)\n";
  write(header, static_cast<int>(sizeof header - 1));
}

FrameLog::~FrameLog() {
  // Closing writes out what is still buffered, so an error can surface here for the first time.
  if (std::fclose(out_) != 0 && !failed_) {
    std::fprintf(stderr, "buzzabout: the frame log %s is incomplete: %s\n", utf8_of(file_).c_str(),
                 std::strerror(errno));
  }
}

// Counts since the anchor are subtracted as integers, then scaled: with an anchor tick of 250 and
// a 10 MHz counter, 5,000 counts later gives 250 + 5,000 × 0.0001 = 250.5.
double FrameLog::now_ms() const {
  return static_cast<double>(ticks_at_start_) +
         static_cast<double>(SDL_GetPerformanceCounter() - count_at_start_) * ms_per_count_;
}

void FrameLog::frame(std::uint64_t number, double interval_ms, double work_ms) {
  char line[96];
  const int n = std::snprintf(line, sizeof line, "frame %llu %.3f %.3f\n",
                              static_cast<unsigned long long>(number), interval_ms, work_ms);
  write(line, n);
}

void FrameLog::note(std::uint64_t frame, std::string_view note, std::optional<Uint32> key_ms) {
  char line[128];
  // The dash fills the key column when no key event started the note, so the start time stays in
  // its place.
  char key[24] = "-";
  if (key_ms) std::snprintf(key, sizeof key, "%u", static_cast<unsigned>(*key_ms));
  const int n = std::snprintf(line, sizeof line, "note %llu %.*s %s %.3f\n",
                              static_cast<unsigned long long>(frame), static_cast<int>(note.size()),
                              note.data(), key, now_ms());
  write(line, n);
}

void FrameLog::comment(const std::string& text) {
  const std::string line = "# " + text + "\n";
  write(line.data(), static_cast<int>(line.size()));
}

void FrameLog::flush() {
  if (!failed_ && std::fflush(out_) != 0) {
    failed_ = true;
    std::fprintf(stderr, "buzzabout: cannot write the frame log %s: %s; going on without it\n",
                 utf8_of(file_).c_str(), std::strerror(errno));
  }
}

void FrameLog::write(const char* line, int length) {
  // A negative length is snprintf's error return; that line is dropped without marking the log as
  // failed.
  if (failed_ || length <= 0) return;
  if (std::fwrite(line, 1, static_cast<std::size_t>(length), out_) !=
      static_cast<std::size_t>(length)) {
    failed_ = true;
    std::fprintf(stderr, "buzzabout: cannot write the frame log %s: %s; going on without it\n",
                 utf8_of(file_).c_str(), std::strerror(errno));
  }
}

FrameLogSession::FrameLogSession(App& app, FrameLog& log, const FrameClock& clock)
    : app_(app), log_(log), clock_(clock) {
  app_.frame_log = &log_;
  app_.audio.watch_callbacks();
  log_.comment("renderer " + app_.platform.renderer_name() +
               (clock_.vsync() ? ", vsync" : ", no vsync") + ", audio at " +
               std::to_string(app_.audio.rate()) + " Hz");
}

FrameLogSession::~FrameLogSession() {
  const AudioCallbackStats audio = app_.audio.stats();
  // Vsync is asked again because the clock gives it up after 30 quick presents in a row: a run can
  // open with "vsync" and close with "timer".
  log_.comment("audio " + std::to_string(audio.rate) + " Hz, buffer " +
               std::to_string(audio.buffer_frames) + " frames, callbacks " +
               std::to_string(audio.callbacks) + ", late " + std::to_string(audio.late) +
               ", longest gap " + std::to_string(audio.max_gap_ms) + " ms; pacing " +
               (clock_.vsync() ? "vsync" : "timer"));
  app_.frame_log = nullptr;
}

}  // namespace buzz
