// The frame clock's sleep on POSIX systems: clock_nanosleep to an absolute deadline of the
// monotonic clock (what steady_clock reads), so the time spent before the call does not add up.
#include "system/sleep.hpp"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace buzz {

Woke sleep_until(std::chrono::steady_clock::time_point deadline) {
  const auto since_boot = deadline.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_boot);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds.count());
  ts.tv_nsec = static_cast<long>((since_boot - seconds).count());
  if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    return Woke::Interrupted;
  }
  // The kernel never wakes a sleeper early, but a failed call must not turn into a spin: at
  // most a few yields.
  for (int i = 0; i < 8 && std::chrono::steady_clock::now() < deadline; ++i) sched_yield();
  return Woke::AtDeadline;
}

}  // namespace buzz
