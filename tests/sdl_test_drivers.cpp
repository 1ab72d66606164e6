// Every test program runs SDL on its dummy video and audio drivers and the
// software renderer, whether CTest starts it or a person does: no display, no
// sound card, same pixels everywhere.
#include "main/system/headless.hpp"

namespace {

struct SdlTestDrivers {
  SdlTestDrivers() { buzz::use_headless_drivers(); }
};

const SdlTestDrivers drivers;

}  // namespace
