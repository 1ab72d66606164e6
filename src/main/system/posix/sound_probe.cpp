// alsa-lib quietened before SDL looks for a sound device. SDL loads libasound.so.2 itself (or is
// linked to it); loading it here first, and keeping it loaded for the whole run, makes SDL's
// dlopen hand back the same library, with the quiet error handler already set. No link-time
// dependency on alsa-lib: a system without it has nothing to quieten.
#include "system/sound_probe.hpp"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace buzz {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// alsa-lib's snd_lib_error_handler_t, declared here so that no ALSA header is needed to build.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

void* quieten_alsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (alsa == nullptr) return nullptr;
  // A function pointer out of dlsym's void*: the one cast POSIX defines for it.
  const auto set_handler =
      reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(say_nothing);
  return alsa;  // never closed: SDL's own handle to the library shares the handler
}

}  // namespace

void quiet_sound_probing() { [[maybe_unused]] static void* const alsa = quieten_alsa(); }

#else

void quiet_sound_probing() {}

#endif

}  // namespace buzz
