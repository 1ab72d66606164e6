// The one headless game a fuzz target plays every input on: the pictures and sounds are loaded
// once, and each input then starts from buzz::soak::restart.
#pragma once

#include <memory>

#include "app.hpp"
#include "system/headless.hpp"
#include "shell.hpp"

namespace buzz::fuzzing {

inline App& the_app() {
  static std::unique_ptr<App> app = [] {
    use_headless_drivers();
    auto a = std::make_unique<App>(
        PlatformOptions{BUZZ_DATA_DIR, /*headless=*/true, /*quiet_audio=*/true}, 1);
    start_up(*a);
    return a;
  }();
  return *app;
}

}  // namespace buzz::fuzzing
