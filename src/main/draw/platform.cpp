#include "draw/platform.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "system/headless.hpp"
#include "system/paths.hpp"
#include "draw/window_fit.hpp"
#include "shared/game_data.hpp"

namespace buzz {

namespace {

constexpr const char* TITLE = "Buzzabout";
constexpr int IMG_FLAGS = IMG_INIT_PNG | IMG_INIT_JPG;
constexpr Uint32 SDL_PARTS = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS;

// Only what the platform started: video that the game started before it (to check the display)
// stays up, so a failure here can still be shown in a message box.
void quit_sdl_parts() { SDL_QuitSubSystem(SDL_PARTS); }

// Set before SDL starts, so that the hints are read.
bool start_sdl(const PlatformOptions& options) {
  if (options.headless) use_headless_drivers();
  // A finger is the game's own input (touch.hpp): SDL makes no mouse of it, nor fingers of a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_PARTS) != 0) {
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

// What an OpenGL renderer draws with, as its driver names it (GL_RENDERER); empty for others.
std::string gl_renderer_name(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      !std::string_view(info.name).starts_with("opengl")) {
    return "";
  }
  // The renderer's context is the current one once it is made.
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
  const unsigned char* name = get_string ? get_string(GL_RENDERER_NAME) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Whether the machine has no graphics device OpenGL could draw with: no DRM device node and no
// NVIDIA driver's. OpenGL there can only be one of Mesa's rasterisers on the CPU, and making a
// context just to read so costs a good part of start-up (docs/PERFORMANCE.md).
bool without_graphics_device() {
#if defined(__linux__)
  std::error_code ec;
  return !std::filesystem::exists("/dev/dri", ec) && !std::filesystem::exists("/dev/nvidiactl", ec);
#else
  return false;
#endif
}

bool refreshes_at_sixty(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
         mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

#if defined(__EMSCRIPTEN__)
// The box the page shows the canvas in, in its CSS pixels.
EM_JS(void, page_canvas_box, (double* w, double* h), {
  var box = Module["canvas"].getBoundingClientRect();
  HEAPF64[w >> 3] = box.width;
  HEAPF64[h >> 3] = box.height;
});
#endif

}  // namespace

// Each library object is built only once the one before it started; a throw
// while building a later member destroys the earlier ones, which shut down.
Platform::Platform(const PlatformOptions& options)
    : sdl_(start_sdl(options), quit_sdl_parts),
      img_(start_image(), IMG_Quit),
      ttf_(start_ttf(), TTF_Quit),
      headless_(options.headless) {
  // The icon is read before the window opens, so a broken install never shows a half-started
  // window.
  SurfacePtr icon = load_surface(utf8_of(options.data_dir / icon_file()));

  // OpenGL (or WebGL) on a software rasteriser draws the same pictures several times slower
  // than SDL's software renderer (docs/PERFORMANCE.md): there the software renderer is used.
  const RendererChoice choice =
      headless_ ? RendererChoice{}
                : choose_renderer(SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr,
                                  options.page_canvas, options.page_webgl,
                                  !without_graphics_device());
  if (headless_) {
    window_.reset(SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH,
                                   HEIGHT, SDL_WINDOW_HIDDEN));
  } else if (options.page_canvas) {
    // The page sizes the canvas's box (keeping 5:4) and SDL maps the pointer back. The canvas
    // follows the box in the screen's pixels (fit_page_canvas()): WebGL's window is the box, and
    // SDL makes the backing store that times the device's pixel ratio; the software renderer's
    // window is the backing store itself, at most the picture's size (the page scales it up
    // beyond).
    page_canvas_ = true;
    window_.reset(SDL_CreateWindow(TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH,
                                   HEIGHT, choice.software ? 0 : SDL_WINDOW_ALLOW_HIGHDPI));
  } else {
    open_desktop_window(options.fullscreen);
  }
  if (!window_) {
    throw PlatformError(std::string("cannot open the window: ") + SDL_GetError());
  }
  SDL_SetWindowIcon(window_.get(), icon.get());

  // On a 60 Hz display the present waits for the display's refresh, so frames come exactly
  // when the screen takes them; at other rates the frame clock keeps the 60 a second.
  // (Only an accelerated renderer can wait for the display: the software one presents at once.)
  if (!headless_) {
    const Uint32 vsync = refreshes_at_sixty(window_.get()) ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Scaled pictures are smoothed; at the picture's own size nothing changes.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer shows its frames through the X server's shared memory: SDL would
    // otherwise hand them to OpenGL, which costs more than the drawing when OpenGL itself runs
    // on the CPU. (SDL_FRAMEBUFFER_ACCELERATION set by the player still decides.)
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (choice.software) {
      renderer_note_ = "software (";
      renderer_note_ += choice.why;
      renderer_note_ += ")";
      // On the page it draws into the canvas's surface, made at the canvas's size
      // (fit_page_canvas()); the browser's SDL puts each frame on the canvas straight from the
      // game's memory, made opaque.
      if (options.page_canvas) {
        renderer_note_ += "; frames put on the canvas from the game's memory, made opaque";
      }
    } else {
      renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
      const std::string gl = renderer_ && choice.check_gl ? gl_renderer_name(renderer_.get()) : "";
      if (is_software_rasteriser(gl)) {
        renderer_.reset();
        renderer_note_ = "software (OpenGL here is " + gl + ", a software rasteriser)";
      }
    }
  }
  if (!renderer_) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!renderer_) {
    throw PlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  }
  if (!headless_) {
    fit_page_canvas();
    // The whole picture at the largest scale the window allows, letterboxed; SDL brings the
    // pointer back into the picture's coordinates.
    SDL_RenderSetLogicalSize(renderer_.get(), WIDTH, HEIGHT);
  }
}

void Platform::fit_page_canvas() {
#if defined(__EMSCRIPTEN__)
  if (!page_canvas_) return;
  double box_w = 0, box_h = 0;
  page_canvas_box(&box_w, &box_h);
  if (software_renderer()) {
    // The software renderer's canvas has a pixel for each of the screen's in the box, so the
    // browser composites it without scaling, up to the picture's own size: beyond that it stays
    // 1000 x 800 and the browser scales it up (drawing more pixels on the CPU costs more than
    // that scaling).
    const double ratio = emscripten_get_device_pixel_ratio();
    const double fit = std::min({box_w * ratio / WIDTH, box_h * ratio / HEIGHT, 1.0});
    box_w = WIDTH * fit;
    box_h = HEIGHT * fit;
  }
  // A canvas the page does not show (no box) keeps its size.
  const int w = static_cast<int>(std::lround(box_w)), h = static_cast<int>(std::lround(box_h));
  if (w < 1 || h < 1) return;
  int old_w = 0, old_h = 0, old_out_w = 0, old_out_h = 0;
  SDL_GetWindowSize(window_.get(), &old_w, &old_h);
  // Sized again to the same, the canvas would be cleared, and SDL says nothing of a size that
  // stayed, so a picture that did not change would not be drawn again: the canvas would stay
  // black. (The software renderer's canvas has no pixel ratio of its own to take again.)
  if (software_renderer() && w == old_w && h == old_h) return;
  SDL_GetRendererOutputSize(renderer_.get(), &old_out_w, &old_out_h);
  // SDL takes the device's pixel ratio again here and sizes the canvas's backing store by it.
  SDL_SetWindowSize(window_.get(), w, h);
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
  if (w == old_w && h == old_h && (out_w != old_out_w || out_h != old_out_h)) {
    // Only the ratio changed (a zoom, another screen): SDL tells no one of a window whose size
    // stayed, so its renderer hears it here and fits the picture to the new pixels.
    SDL_Event changed{};
    changed.type = SDL_WINDOWEVENT;
    changed.window.windowID = SDL_GetWindowID(window_.get());
    changed.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    changed.window.data1 = w;
    changed.window.data2 = h;
    SDL_PushEvent(&changed);
  }
#endif
}

void Platform::show() {
  if (!hidden()) return;
  shown_ = true;
  SDL_ShowWindow(window_.get());
}

void Platform::open_desktop_window(bool fullscreen) {
  SDL_Rect usable{0, 0, WIDTH, HEIGHT};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, WIDTH, HEIGHT};
  const Size size = initial_window_size({usable.w, usable.h}, ASSUMED_BORDERS);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                 size.h, flags));
  if (window_) SDL_SetWindowMinimumSize(window_.get(), WIDTH / 4, HEIGHT / 4);
}

void Platform::fit_to_borders() {
  if (headless_ || !shown_) return;
  if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) return;
  SDL_PumpEvents();
  Borders b;
  SDL_Rect usable;
  if (SDL_GetWindowBordersSize(window_.get(), &b.top, &b.left, &b.bottom, &b.right) != 0 ||
      SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_.get()), &usable) != 0) {
    return;
  }
  const Size fits = initial_window_size({usable.w, usable.h}, b);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  if (fits.w < w || fits.h < h) {
    w = fits.w;
    h = fits.h;
    SDL_SetWindowSize(window_.get(), w, h);
  }
  const int x = usable.x + (usable.w - w - b.left - b.right) / 2 + b.left;
  const int y = usable.y + (usable.h - h - b.top - b.bottom) / 2 + b.top;
  SDL_SetWindowPosition(window_.get(), std::max(x, usable.x + b.left),
                        std::max(y, usable.y + b.top));
}

bool Platform::out_of_sight() const {
  // A window not shown yet is waiting for its first frame, which must be drawn to show it.
  return !headless_ && shown_ &&
         (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool Platform::vsync() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
         (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

bool is_software_rasteriser(std::string_view gl_renderer) {
  for (const std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"}) {
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

RendererChoice choose_renderer(bool named, bool page_canvas, std::string_view page_webgl,
                               bool graphics_device) {
  if (named) return {};
  if (page_canvas) {
    if (!is_software_rasteriser(page_webgl)) return {};
    RendererChoice software{.software = true, .why = "WebGL here is "};
    software.why += page_webgl;
    software.why += ", drawn on the CPU";
    return software;
  }
  if (!graphics_device) {
    return {.software = true, .why = "no graphics device here: OpenGL would draw on the CPU"};
  }
  return {.check_gl = true, .why = ""};
}

std::string Platform::renderer_name() const {
  if (!renderer_note_.empty()) return renderer_note_;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 || !info.name) return "?";
  return info.name;
}

bool Platform::software_renderer() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Point Platform::game_point(Point window_pos) const {
  return headless_ ? window_pos : clamp_to_picture(window_pos);
}

void Platform::toggle_fullscreen() {
  if (headless_) return;
  const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace buzz
