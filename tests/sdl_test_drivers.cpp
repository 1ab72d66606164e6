// Every test program runs SDL on its dummy video and audio drivers and the
// software renderer, whether CTest starts it or a person does: no display, no
// sound card, same pixels everywhere.
#include <cstdlib>

namespace {

struct SdlTestDrivers {
  SdlTestDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
};

const SdlTestDrivers drivers;

}  // namespace
