#include "page_pacer.hpp"

#include <algorithm>

namespace buzz {

bool PagePacer::due(double now_ms) {
  if (!started_) {
    started_ = true;
    last_ms_ = now_ms;
    return true;
  }
  const double since = std::max(now_ms - last_ms_, 0.0);
  last_ms_ = now_ms;
  owed_ms_ = since > 2 * PERIOD_MS ? PERIOD_MS : owed_ms_ + since;
  if (owed_ms_ < PERIOD_MS - EARLY_MS) return false;
  // An animation frame that came a little early owes nothing to the next one: the schedule
  // follows the display, and never drifts into skipping one of a 60 Hz display's frames.
  owed_ms_ = std::clamp(owed_ms_ - PERIOD_MS, 0.0, CARRY_MS);
  return true;
}

}  // namespace buzz
