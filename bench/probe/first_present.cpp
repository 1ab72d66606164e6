// Loaded into the game with LD_PRELOAD by bench/startup_launches.py: writes to the file named by
// BUZZ_PROBE_FILE the CLOCK_MONOTONIC time (ns) at which the first present returned ("present"),
// the window was first shown ("shown"), and the first present after that returned ("seen"): the
// present that puts a picture in the shown window. It changes nothing else: every call goes on to
// SDL as it was.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void stamp(const char* what) {
  const char* file = std::getenv("BUZZ_PROBE_FILE");
  if (!file) return;
  if (std::FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s %lld\n", what, now_ns());
    std::fclose(f);
  }
}

// SDL's own function of that name, behind this one.
template <typename F>
F next_symbol(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  F f = nullptr;
  static_assert(sizeof f == sizeof symbol);
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}

bool presented = false;
bool shown = false;
bool seen = false;

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = next_symbol<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  real(renderer);
  if (!presented) {
    presented = true;
    stamp("present");
  }
  if (shown && !seen) {
    seen = true;
    stamp("seen");
  }
}

extern "C" void SDL_ShowWindow(SDL_Window* window) {
  static const auto real = next_symbol<void (*)(SDL_Window*)>("SDL_ShowWindow");
  real(window);
  if (!shown) {
    shown = true;
    stamp("shown");
  }
}
