// SDL's search for a sound device on Linux, with no device to find: alsa-lib says nothing of its
// own, and the game says once that it plays silently.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sound/sound.hpp"

namespace buzz {
namespace {

namespace fs = std::filesystem;

bool sdl_has_driver(const std::string& name) {
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    if (name == SDL_GetAudioDriver(i)) return true;
  }
  return false;
}

// What the process writes on stderr (the descriptor, as alsa-lib writes it) while `run` runs.
template <typename Run>
std::string stderr_of(const fs::path& file, Run run) {
  std::fflush(stderr);
  const int saved = dup(2);
  const int into = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved < 0 || into < 0) return "cannot catch stderr";
  dup2(into, 2);
  close(into);
  run();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SoundProbe, AlsaFindingNoDeviceIsQuietAndTheGameSaysItOnce) {
  if (!sdl_has_driver("alsa")) GTEST_SKIP() << "this SDL has no ALSA driver";
  const fs::path dir = fs::temp_directory_path() / ("buzz-sound-probe-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // An ALSA set-up that knows no device, not even "default": every machine searches in vain,
  // sound card or not, and alsa-lib has its whole failed search to report.
  std::ofstream(dir / "asound.conf") << "# no devices\n";
  setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
  SDL_setenv("SDL_AUDIODRIVER", "alsa", 1);

  bool device = true;
  const std::string said = stderr_of(dir / "stderr", [&] {
    Audio audio;
    device = audio.has_device();
  });
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("ALSA_CONFIG_PATH");
  fs::remove_all(dir);

  EXPECT_FALSE(device);
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  EXPECT_EQ(said.rfind("buzzabout: no audio device (ALSA: ", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

}  // namespace
}  // namespace buzz

#endif
