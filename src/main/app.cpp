#include "app.hpp"

#include <string_view>

#include "start_up_errors.hpp"

namespace buzz {

App::App(const PlatformOptions& options, std::uint32_t seed)
    :  // A stop signal during start-up stops it between two files.
      preload(first_pictures(options.data_dir), {.stop_asked = [] { return stop_signal() != 0; },
                                                  .workers = PreloaderOptions::default_workers(),
                                                  .on_begin = {}}),
      platform(options),
      gfx(platform.renderer(), options.data_dir),
      audio(options.quiet_audio),
      random(seed),
      sharp_pictures_here(options.sharp_pictures) {
  gfx.use_preloader(&preload);
  // A renderer that scales in software scales each picture once for the window, not at every copy.
  gfx.prescale_pictures(platform.scales_to_window() && platform.software_renderer());
  if (audio.decodes_anywhere()) audio.use_preloader(&preload);
  preload_the_rest(preload, options.data_dir, audio.decodes_anywhere());
  preload.no_more();
}

// The workers may still be decoding with the mixer's format: they stop before the mixer closes.
App::~App() { preload.finish(); }

double time_left(const App& app) {
  return app.session ? app.session->time_left : app.last_game.time_left;
}

bool is_win(const App& app) { return app.session ? app.session->is_win : app.last_game.is_win; }

void set_time_left(App& app, double seconds) {
  (app.session ? app.session->time_left : app.last_game.time_left) = seconds;
}

}  // namespace buzz
