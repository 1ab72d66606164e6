// A whole headless game in the menu, with every sound it starts written down.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app.hpp"
#include "system/headless.hpp"
#include "shell.hpp"

namespace buzz::menu_testing {

inline PlatformOptions headless_options() {
  // So that the binary also runs by hand, outside CTest.
  use_headless_drivers();
  return PlatformOptions{BUZZ_DATA_DIR, /*headless=*/true, /*quiet_audio=*/true};
}

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() : app(headless_options(), 1) {
    start_up(app);
    app.audio.set_observer([this](const SoundEvent& e) { sounds.push_back(e); });
  }

  // The sounds started since the last call, by name, and forgets them.
  std::vector<std::string> take_plays() {
    std::vector<std::string> names;
    for (const SoundEvent& e : sounds) {
      if (e.kind == SoundEvent::Kind::Play) names.push_back(e.name);
    }
    sounds.clear();
    return names;
  }

  App app;
  std::vector<SoundEvent> sounds;
};

}  // namespace buzz::menu_testing
