// Where the start-up's time goes, phase by phase, up to the first presented frame, on the
// driver's headless platform (dummy video and audio, software renderer), started menu first as
// the game starts; then what each step loaded after the first frame costs the main thread (its
// own CPU time: on a busy machine the wall time also holds the waits for a core). One start per
// run; run it a few times and read the medians.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#include "system/headless.hpp"
#include "data_check/manifest.hpp"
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
  start_up(app, StartUp::MenuFirst);
  phase("the menu's picture");
  // The first frame alone, without the step a frame takes after its present.
  std::deque<LoadStep> later;
  later.swap(app.later);
  run_frame(app, 1.0 / 60);
  phase("first frame");
  std::printf("%-30s %7.1f ms wall %7.1f ms CPU\n", "total to the first frame",
              std::chrono::duration<double, std::milli>(Clock::now() - t0).count(),
              cpu_ms() - cpu0);

  // The steps left for later, one at a time as the frames after the first take them: a frame
  // apart, so that the preloader's workers decode ahead as they do in the game.
  app.later.swap(later);
  const auto thread_cpu_ms = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000 + static_cast<double>(ts.tv_nsec) / 1e6;
  };
  std::vector<double> wall, cpu;
  while (!app.later.empty()) {
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
    const auto w0 = Clock::now();
    const double c0 = thread_cpu_ms();
    load_later_step(app);
    cpu.push_back(thread_cpu_ms() - c0);
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - w0).count());
  }
  const auto median_max = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return std::pair(v[v.size() / 2], v.back());
  };
  const std::size_t dearest =
      static_cast<std::size_t>(std::max_element(cpu.begin(), cpu.end()) - cpu.begin());
  const auto [cpu_median, cpu_max] = median_max(cpu);
  const auto [wall_median, wall_max] = median_max(wall);
  std::printf(
      "%zu steps after the first frame: main thread CPU median %.1f ms, max %.1f ms; "
      "wall median %.1f ms, max %.1f ms; the dearest is step %zu\n",
      cpu.size(), cpu_median, cpu_max, wall_median, wall_max, dearest + 1);
}
