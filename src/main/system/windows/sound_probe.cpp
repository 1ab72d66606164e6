// Windows' sound back ends print nothing of their own while SDL looks for a device.
#include "system/sound_probe.hpp"

namespace buzz {

void quiet_sound_probing() {}

}  // namespace buzz
