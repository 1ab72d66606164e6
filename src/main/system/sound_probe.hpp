// What SDL's search for a sound device prints on its own. On Linux SDL tries ALSA, and alsa-lib
// reports every step of a failed search (no card, no "default" device) on stderr through its
// error handler: two dozen lines before the game's own "no audio device". One implementation per
// system (system/posix/: alsa-lib's handler quietened where there is one; system/windows/:
// nothing to quieten).
#pragma once

namespace buzz {

// Keeps the sound libraries SDL loads from printing on stderr while SDL looks for a device. Call
// it before SDL's audio starts; it is cheap to call again. Whether a device opens, and the
// game's own line when none does, are left as they are.
void quiet_sound_probing();

}  // namespace buzz
