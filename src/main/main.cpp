// The game: opens the window and runs frames at up to 60 a second until it is closed.
#include <SDL.h>

#include <cstdio>
#include <exception>

#include "data_dir.hpp"
#include "shell.hpp"

int main(int, char**) {
  using namespace buzz;
  const PlatformOptions options{find_data_dir(BUZZ_DATA_DIR), false, false};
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
  } catch (const std::exception& e) {
    // Anything else that stops the game still ends with one clear line.
    report_fatal("buzzabout", e.what(), display || display_exists());
    return 1;
  }
  return 0;
}
