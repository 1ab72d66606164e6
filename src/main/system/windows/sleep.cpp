// The frame clock's sleep on Windows: a high-resolution waitable timer (Windows 10 1803 and
// later), else a plain one with the system's timer period lowered to 1 ms.
#include "system/sleep.hpp"

#include <windows.h>

namespace buzz {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

class Timer {
 public:
  Timer()
      : handle_(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                       TIMER_ALL_ACCESS)) {
    if (handle_ == nullptr) {
      handle_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
      timeBeginPeriod(1);
      coarse_ = true;
    }
  }
  ~Timer() {
    if (handle_ != nullptr) CloseHandle(handle_);
    if (coarse_) timeEndPeriod(1);
  }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Waits `left` (in 100 ns units, rounded up); false when no timer could be made or set.
  bool wait(long long left) {
    LARGE_INTEGER due{};
    due.QuadPart = -left;  // negative: relative to now
    if (handle_ == nullptr || !SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE)) {
      return false;
    }
    return WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0;
  }

 private:
  HANDLE handle_;
  bool coarse_ = false;
};

}  // namespace

Woke sleep_until(std::chrono::steady_clock::time_point deadline) {
  using Ticks = std::chrono::duration<long long, std::ratio<1, 10'000'000>>;  // 100 ns
  static Timer timer;  // only the frame loop's thread sleeps here
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= left.zero()) return Woke::AtDeadline;
  if (!timer.wait(std::chrono::ceil<Ticks>(left).count())) {
    Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  // The timer and the steady clock may disagree by a hair; a few yields, never a spin.
  for (int i = 0; i < 8 && std::chrono::steady_clock::now() < deadline; ++i) SwitchToThread();
  return Woke::AtDeadline;
}

}  // namespace buzz
