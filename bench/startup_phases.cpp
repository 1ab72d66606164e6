// Where the start-up's time goes, phase by phase, up to the first presented frame, on the
// driver's headless platform (dummy video and audio, software renderer). One start per run; run
// it a few times and read the medians.
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdio>

#include "platform/headless.hpp"
#include "platform/manifest.hpp"
#include "shell.hpp"

int main() {
  using namespace buzz;
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  auto last = t0;
  // The process's CPU time beside the wall time: on a shared machine the wall time also holds the
  // waits for a core, the CPU time only the work (of every thread).
  const auto cpu_ms = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000 + static_cast<double>(ts.tv_nsec) / 1e6;
  };
  double last_cpu = cpu_ms();
  const double cpu0 = last_cpu;
  const auto phase = [&](const char* name) {
    const auto now = Clock::now();
    const double cpu = cpu_ms();
    std::printf("%-30s %7.1f ms wall %7.1f ms CPU\n", name,
                std::chrono::duration<double, std::milli>(now - last).count(), cpu - last_cpu);
    last = now;
    last_cpu = cpu;
  };
  use_headless_drivers();
  if (const auto problem = verify_data_dir(BUZZ_DATA_DIR)) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    return 1;
  }
  phase("data check");
  App app(PlatformOptions{BUZZ_DATA_DIR, true, true}, 1);
  phase("SDL, window, renderer, mixer");
  start_up(app);
  phase("pictures, sounds, font");
  run_frame(app, 1.0 / 60);
  phase("first frame");
  std::printf("%-30s %7.1f ms wall %7.1f ms CPU\n", "total to the first frame",
              std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
              cpu_ms() - cpu0);
}
