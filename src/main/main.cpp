// The game: opens the window and runs frames at up to 60 a second until it is closed.
#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "data_dir.hpp"
#include "platform/manifest.hpp"
#include "shell.hpp"

int main(int argc, char** argv) {
  using namespace buzz;
  const PlatformOptions options{find_data_dir(BUZZ_DATA_DIR), false, false};
  // A damaged installation is reported before the window opens; --no-verify is for hand edits.
  const bool verify = argc < 2 || std::string_view(argv[1]) != "--no-verify";
  if (const auto problem = verify ? verify_data_dir(options.data_dir) : std::nullopt) {
    report_fatal("buzzabout", *problem, false);
    return 1;
  }
  // Asked while the window is up: by the time a failure is reported the platform is shut down.
  bool display = false;
  try {
    App app(options);
    display = display_exists();
    start_up(app);
    FrameClock clock;
    while (app.running) {
      run_frame(app, clock.tick());
    }
  } catch (const AssetError& e) {
    // A failure while the platform starts (the icon) leaves video up, and asks here.
    report_fatal("buzzabout", e.what(), display || display_exists());
    return 1;
  } catch (const PlatformError& e) {
    report_fatal("buzzabout", e.what(), false);
    return 1;
  }
  return 0;
}
