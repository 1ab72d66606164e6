// Test helpers for frame pictures: SDL on its dummy drivers, a throw-away data
// folder filled with tiny PNGs written by the test, and an off-screen canvas
// drawn by the software renderer and read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "draw/gfx.hpp"
#include "system/sdl.hpp"
#include "test_folder.hpp"

namespace buzz::testing {

// SDL video and SDL_image, brought up once for the whole test program (on the
// dummy drivers every test program sets).
inline void sdl_up() {
  static const bool up = [] {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
      return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)up;
}

// A surface of one colour everywhere, in a layout with alpha.
inline SurfacePtr solid_surface(int w, int h, SDL_Color c) {
  SurfacePtr s{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)};
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  return s;
}

// Sets one pixel of an RGBA32 surface.
inline void put_pixel(SDL_Surface* s, int x, int y, SDL_Color c) {
  auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// A data folder of its own for one test, inside the test's folder (test_folder.hpp).
class DataDir {
 public:
  DataDir() {
    sdl_up();
    static int count = 0;
    root_ = test_support::test_folder("data-" + std::to_string(++count));
    std::filesystem::create_directories(root_ / "images");
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Writes a one-colour PNG at a game-relative path ("images/x1.png").
  void png(const std::string& relative, int w, int h, SDL_Color c = {255, 255, 255, 255}) const {
    SurfacePtr s = solid_surface(w, h, c);
    if (IMG_SavePNG(s.get(), (root_ / relative).string().c_str()) != 0) {
      ADD_FAILURE() << "IMG_SavePNG " << relative << ": " << IMG_GetError();
    }
  }

  // Writes frames "<stem>1.png" ... "<stem><count>.png"; frame k (from 1) is
  // (w + k) × (h + k), so every file of a sequence has a size of its own.
  void sequence(const std::string& stem, int count, int w, int h,
                SDL_Color c = {255, 255, 255, 255}) const {
    for (int k = 1; k <= count; ++k) {
      png(stem + std::to_string(k) + ".png", w + k, h + k, c);
    }
  }

  void remove(const std::string& relative) const { std::filesystem::remove(root_ / relative); }

 private:
  std::filesystem::path root_;
};

// An off-screen RGBA canvas with a software renderer, and a Gfx on it that
// reads the given data folder.
class Canvas {
 public:
  Canvas(const std::filesystem::path& data, int w = 64, int h = 64)
      : up_((sdl_up(), true)),
        surface_(solid_surface(w, h, {0, 0, 0, 255})),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
        gfx(renderer_.get(), data) {
    if (!renderer_) {
      ADD_FAILURE() << "SDL_CreateSoftwareRenderer: " << SDL_GetError();
    }
  }

  void clear() {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
  }

  // The colour at (x, y) as 0xRRGGBB.
  std::uint32_t pixel(int x, int y) {
    std::uint8_t p[4] = {};
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_.get(), &r, SDL_PIXELFORMAT_RGBA32, p, 4);
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
  }

 private:
  bool up_;
  SurfacePtr surface_;
  RendererPtr renderer_;

 public:
  Gfx gfx;
};

}  // namespace buzz::testing
