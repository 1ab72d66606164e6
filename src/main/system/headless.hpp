// SDL without a display or a sound card: the dummy video and audio drivers and
// the software renderer. The scenario driver, every test program and the
// benchmarks run this way, so their pixels are the same everywhere.
#pragma once

#include <SDL_stdinc.h>

namespace buzz {

// Set before SDL starts. Overrides what the environment asked for (SDL_setenv: setenv on POSIX
// systems, the environment SDL reads on Windows).
inline void use_headless_drivers() {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
}

}  // namespace buzz
