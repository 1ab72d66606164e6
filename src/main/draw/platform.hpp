// The window, the renderer and the SDL libraries under them, started in order
// and shut down in reverse order, also when starting fails half-way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "draw/geometry.hpp"
#include "system/sdl.hpp"

namespace buzz {

// How the platform is set up: the real window, or the headless driver's.
struct PlatformOptions {
  std::filesystem::path data_dir;
  bool headless = false;  // dummy drivers, software renderer, hidden window
  bool quiet_audio = false;
  bool fullscreen = false;  // --fullscreen
  // A browser page's canvas: a window of the picture's own size, which the page scales.
  bool page_canvas = false;
  // What the page's WebGL draws with (WEBGL_debug_renderer_info's unmasked renderer, asked of a
  // canvas of its own before the game's canvas has any context); empty where the browser does
  // not say.
  std::string page_webgl = {};
  // Whether the data folder holds the sharp pictures now (the page's come later, if at all).
  bool sharp_pictures = true;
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
  // The desktop window, once shown, is minimised or hidden: nothing it draws can be seen. Never
  // the headless driver's, which is hidden from the start and still draws, nor a window waiting
  // for its first frame.
  bool out_of_sight() const;
  // Whether the renderer draws on the CPU (SDL's software renderer).
  bool software_renderer() const;
  // The renderer's name, and why it was chosen where that is not SDL's own choice.
  std::string renderer_name() const;
  // The desktop window is made hidden and shown once its first frame is ready. The headless
  // driver's window is never shown.
  bool hidden() const { return !headless_ && !shown_; }
  void show();
  // Once shown, the window manager may say how big its frame really is: the window is made
  // smaller if it no longer fits with it, and placed so that the frame, title bar and all, is in
  // the middle of the usable area (some window managers place new windows by rules of their own).
  // SDL may wait a little for the window manager here, so the first frame is presented first.
  void fit_to_borders();
  // Desktop fullscreen on and off (F11, Alt+Enter).
  void toggle_fullscreen();
  // A page's canvas drawn through WebGL takes the size of the box the page shows it in, in the
  // screen's pixels (the box, as the window, times the device's pixel ratio); the picture keeps
  // its 1000 × 800 units. The software renderer's canvas does the same up to 1000 × 800 of the
  // screen's pixels, and stays that beyond (the page scales it up). Called as it opens and
  // whenever the page says the box or the ratio changed. Nothing off the page.
  void fit_page_canvas();

 private:
  void open_desktop_window(bool fullscreen);

  // Declared in the order of starting; members are destroyed in reverse.
  SdlLibrary sdl_;
  SdlLibrary img_;
  SdlLibrary ttf_;
  bool headless_;
  bool page_canvas_ = false;
  bool shown_ = false;
  WindowPtr window_;
  RendererPtr renderer_;
  std::string renderer_note_;
};

// Whether an OpenGL or WebGL renderer's name (GL_RENDERER, WebGL's unmasked renderer) is a
// rasteriser on the CPU: one of Mesa's, Chromium's SwiftShader, a driver that says "Software".
bool is_software_rasteriser(std::string_view gl_renderer);

// How the game gets its renderer, decided before any is made.
struct RendererChoice {
  // SDL's software renderer at once (on a page: drawn into the canvas through a 2D context).
  bool software = false;
  // Otherwise the accelerated one, then its GL_RENDERER read: on a software rasteriser it is
  // given up for the software renderer. Never on a page: a canvas that had a WebGL context
  // cannot take a 2D one.
  bool check_gl = false;
  std::string why;  // said beside "software" in the frame log where the game chose it
};
// `named`: a renderer named in SDL_RENDER_DRIVER (kept, whatever it is); `graphics_device`: the
// machine has a device OpenGL could draw with (false: only a rasteriser on the CPU).
RendererChoice choose_renderer(bool named, bool page_canvas, std::string_view page_webgl,
                               bool graphics_device);

}  // namespace buzz
