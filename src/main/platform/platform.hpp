// The window, the renderer and the SDL libraries under them, started in order
// and shut down in reverse order, also when starting fails half-way.
#pragma once

#include <filesystem>

#include "platform/geometry.hpp"
#include "platform/sdl.hpp"

namespace buzz {

// How the platform is set up: the real window, or the headless driver's.
struct PlatformOptions {
  std::filesystem::path data_dir;
  bool headless = false;  // dummy drivers, software renderer, hidden window
  bool quiet_audio = false;
  bool fullscreen = false;  // --fullscreen
  // A browser page's canvas: a window of the picture's own size, which the page scales.
  bool page_canvas = false;
};

// One started SDL library: SDL itself, SDL_image or SDL_ttf. Each quits in its
// destructor, so a failure later in start-up still shuts down what started.
class SdlLibrary {
 public:
  using Quit = void (*)();
  SdlLibrary(bool started, Quit quit) : quit_(started ? quit : nullptr) {}
  ~SdlLibrary() {
    if (quit_) quit_();
  }
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;

 private:
  Quit quit_;
};

class Platform {
 public:
  explicit Platform(const PlatformOptions& options);

  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }

  // Between the window on the desktop and the game's picture. The headless
  // driver's window is the picture itself, fixed at 1000 × 800.
  bool scales_to_window() const { return !headless_; }
  // A pointer position as the game sees it: in the picture, held inside it.
  Point game_point(Point window_pos) const;
  // Whether the present waits for the display's refresh (a 60 Hz display).
  bool vsync() const;
  // Desktop fullscreen on and off (F11, Alt+Enter).
  void toggle_fullscreen();

 private:
  void open_desktop_window(bool fullscreen);
  void fit_to_borders();

  // Declared in the order of starting; members are destroyed in reverse.
  SdlLibrary sdl_;
  SdlLibrary img_;
  SdlLibrary ttf_;
  bool headless_;
  WindowPtr window_;
  RendererPtr renderer_;
};

}  // namespace buzz
