#include "platform/platform.hpp"

#include <string>

#include "platform/headless.hpp"
#include "shared/game_data.hpp"

namespace buzz {

namespace {

constexpr const char* TITLE = "Buzzabout";
constexpr int IMG_FLAGS = IMG_INIT_PNG | IMG_INIT_JPG;

// Set before SDL starts, so that the hints are read.
bool start_sdl(const PlatformOptions& options) {
  if (options.headless) use_headless_drivers();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    throw PlatformError(std::string("cannot start SDL: ") + SDL_GetError());
  }
  return true;
}

bool start_image() {
  if ((IMG_Init(IMG_FLAGS) & IMG_FLAGS) != IMG_FLAGS) {
    throw PlatformError(std::string("cannot start SDL_image: ") + IMG_GetError());
  }
  return true;
}

bool start_ttf() {
  if (TTF_Init() != 0) {
    throw PlatformError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  }
  return true;
}

}  // namespace

// Each library object is built only once the one before it started; a throw
// while building a later member destroys the earlier ones, which shut down.
Platform::Platform(const PlatformOptions& options)
    : sdl_(start_sdl(options), SDL_Quit),
      img_(start_image(), IMG_Quit),
      ttf_(start_ttf(), TTF_Quit) {
  // The icon is read before the window opens, so a broken install never shows a half-started
  // window.
  SurfacePtr icon = load_surface((options.data_dir / icon_file()).string());

  const Uint32 flags = options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_.reset(SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH,
                                 HEIGHT, flags));
  if (!window_) {
    throw PlatformError(std::string("cannot open the window: ") + SDL_GetError());
  }
  SDL_SetWindowIcon(window_.get(), icon.get());

  if (!options.headless) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  }
  if (!renderer_) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!renderer_) {
    throw PlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  }
}

}  // namespace buzz
