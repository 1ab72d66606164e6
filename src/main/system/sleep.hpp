// Sleeping to a deadline of the steady clock, for the frame clock. One implementation per system
// (system/posix/: clock_nanosleep to an absolute time; system/windows/: a high-resolution
// waitable timer).
#pragma once

#include <chrono>

namespace buzz {

enum class Woke { AtDeadline, Interrupted };

// Returns at the deadline or a little after it (at once when it has passed), or early with
// Interrupted when a signal came in, so that the caller can look at stop_signal() and sleep on.
Woke sleep_until(std::chrono::steady_clock::time_point deadline);

}  // namespace buzz
