#include "app.hpp"

namespace buzz {

std::string_view game_state_name(GameState state) {
  switch (state) {
    case GameState::Menu:
      return "Menu";
    case GameState::Game:
      return "Game";
    case GameState::Win:
      return "Win";
    case GameState::Lose:
      return "Lose";
  }
  return "?";
}

Platform::Platform(const PlatformOptions& options) {
  if (options.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    throw PlatformError(std::string("cannot start SDL: ") + SDL_GetError());
  }
  sdl_ = true;
  if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) !=
      (IMG_INIT_PNG | IMG_INIT_JPG)) {
    throw PlatformError(std::string("cannot start SDL_image: ") + IMG_GetError());
  }
  img_ = true;
  if (TTF_Init() != 0) {
    throw PlatformError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  }
  ttf_ = true;

  // The icon is read before the window opens, so a broken install never shows a half-started
  // window.
  SurfacePtr icon = load_surface((options.data_dir / ICON).string());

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

Platform::~Platform() {
  renderer_.reset();
  window_.reset();
  if (ttf_) TTF_Quit();
  if (img_) IMG_Quit();
  if (sdl_) SDL_Quit();
}

App::App(const PlatformOptions& options, std::uint32_t seed)
    : platform(options),
      gfx(platform.renderer(), options.data_dir),
      audio(options.quiet_audio),
      random(seed) {}

}  // namespace buzz
