// The game: opens the window and runs frames at up to 60 a second until it is closed.
#include <SDL.h>

#include <cstdio>

#include "data_dir.hpp"
#include "shell.hpp"

namespace {

// Waits out the rest of a 1/60 s frame: a coarse sleep, then a spin on the
// performance counter for the last stretch, which SDL_Delay cannot hit.
double wait_for_next_frame(Uint64& last) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 period = freq / 60;
  const Uint64 spin = freq / 500;  // the last 2 ms are spun
  for (;;) {
    const Uint64 elapsed = SDL_GetPerformanceCounter() - last;
    if (elapsed >= period) break;
    const Uint64 left = period - elapsed;
    if (left > spin) SDL_Delay(static_cast<Uint32>((left - spin) * 1000 / freq));
  }
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt = static_cast<double>(now - last) / static_cast<double>(freq);
  last = now;
  return dt;
}

}  // namespace

int main(int, char**) {
  using namespace buzz;
  const PlatformOptions options{find_data_dir(BUZZ_DATA_DIR), false, false};
  try {
    App app(options);
    start_up(app);
    Uint64 last = SDL_GetPerformanceCounter();
    while (app.running) {
      run_frame(app, wait_for_next_frame(last));
    }
  } catch (const AssetError& e) {
    report_fatal("buzzabout", e.what(), SDL_WasInit(SDL_INIT_VIDEO) != 0);
    return 1;
  } catch (const PlatformError& e) {
    report_fatal("buzzabout", e.what(), false);
    return 1;
  }
  return 0;
}
