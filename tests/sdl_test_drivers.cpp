// Every test program runs SDL on its dummy video and audio drivers and the
// software renderer, whether CTest starts it or a person does: no display, no
// sound card, same pixels everywhere.
//
// Nor a session bus: with none named, libdbus (through SDL and the sound
// libraries) starts one of its own through X, forking a process that has
// threads. Under AddressSanitizer such a child can wait forever on a lock a
// thread of its parent held, and the game with it, before its window shows.
// The tests' programs, and the games they start (their environment is this
// one's), name a bus that is not there, which fails at once.
#include <SDL.h>

#include "main/system/headless.hpp"

namespace {

struct SdlTestDrivers {
  SdlTestDrivers() {
    buzz::use_headless_drivers();
    SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/buzzabout-tests-have-no-bus", 1);
  }
};

const SdlTestDrivers drivers;

}  // namespace
