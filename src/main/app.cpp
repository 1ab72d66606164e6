#include "app.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/paths.hpp"
#include "shared/game_data.hpp"
#include "start_up_errors.hpp"

namespace buzz {

namespace {

// The files start-up decodes, as the loaders name them: the full-window pictures, the sounds,
// then the spotlight's frames and the characters'.
std::vector<std::string> screen_pictures(const std::filesystem::path& data_dir) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(data_dir / "images", error)) {
    if (entry.path().extension() == ".jpg") files.push_back(utf8_of(entry.path()));
  }
  // In the order start-up takes them (the menu, the game's screens, the curtain), so that the
  // workers stay just ahead of the main thread; a file out of order only costs the main thread
  // decoding it itself.
  constexpr std::array<std::string_view, 7> order{"main_menu",   "instruction",     "curtain",
                                                  "background.", "background_mask", "win_screen",
                                                  "lose_screen"};
  const auto rank = [&](const std::string& file) {
    const std::string name = utf8_of(path_from_utf8(file).filename());
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (name.starts_with(order[i])) return i;
    }
    return order.size();
  };
  std::sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) {
    return std::pair(rank(a), a) < std::pair(rank(b), b);
  });
  return files;
}

std::vector<std::string> spotlight_pictures(const std::filesystem::path& data_dir) {
  std::vector<std::string> files;
  for (const std::string_view stem : {SPOTLIGHT_LOOP, SPOTLIGHT_PUSH, SPOTLIGHT_SHRINK}) {
    for (int n = 1; n <= SPOTLIGHT_FRAMES; ++n) {
      files.push_back(utf8_of(data_dir / "images" / frame_file(stem, n)));
    }
  }
  return files;
}

std::vector<std::string> character_pictures(const std::filesystem::path& data_dir) {
  std::vector<std::string> files;
  for (const std::string& stem : character_stems()) {
    for (int n = 1; n <= character_frame_count(stem); ++n) {
      files.push_back((data_dir / "images" / frame_file(stem, n)).string());
    }
  }
  return files;
}

std::vector<std::string> start_up_sounds(const std::filesystem::path& data_dir) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(data_dir / "sounds", error)) {
    if (entry.path().extension() == ".ogg") files.push_back(utf8_of(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

App::App(const PlatformOptions& options, std::uint32_t seed)
    :  // A stop signal during start-up stops it between two files.
      preload(screen_pictures(options.data_dir), {.stop_asked = [] { return stop_signal() != 0; },
                                                  .workers = PreloaderOptions::default_workers(),
                                                  .on_begin = {}}),
      platform(options),
      gfx(platform.renderer(), options.data_dir),
      audio(options.quiet_audio),
      random(seed) {
  gfx.use_preloader(&preload);
  // A renderer that scales in software scales each picture once for the window, not at every copy.
  gfx.prescale_pictures(platform.scales_to_window() && platform.software_renderer());
  if (audio.decodes_anywhere()) {
    audio.use_preloader(&preload);
    preload.add_sounds(start_up_sounds(options.data_dir));
  }
  preload.add_pictures(spotlight_pictures(options.data_dir));
  preload.add_pictures(character_pictures(options.data_dir));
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
