// An off-screen frame for pixel tests: a software renderer on an RGBA surface
// with a Gfx reading the game's data folder, and the whole frame read back at
// once to look at single pixels or at where the ink of a drawing lies.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "kit/frame_files.hpp"
#include "draw/gfx.hpp"
#include "system/sdl.hpp"

namespace buzz::screen_testing {

// SDL, SDL_image and SDL_ttf, once per test program.
inline void sdl_and_fonts_up() {
  static const bool up = [] {
    testing::sdl_up();
    if (TTF_Init() != 0) {
      ADD_FAILURE() << "TTF_Init: " << TTF_GetError();
      return false;
    }
    return true;
  }();
  (void)up;
}

// A frame read back from the renderer.
class Frame {
 public:
  Frame(int w, int h, std::vector<std::uint8_t> rgba) : w_(w), h_(h), rgba_(std::move(rgba)) {}

  int width() const { return w_; }
  int height() const { return h_; }

  Color at(int x, int y) const {
    const std::uint8_t* p = &rgba_[static_cast<std::size_t>(4 * (y * w_ + x))];
    return {p[0], p[1], p[2]};
  }

  // The smallest rectangle holding every pixel that matches; empty if none does.
  Rect bounds(const std::function<bool(Color)>& match) const {
    int left = w_, top = h_, right = -1, bottom = -1;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        if (match(at(x, y))) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    if (right < 0) {
      return {};
    }
    return {left, top, right - left + 1, bottom - top + 1};
  }
  Rect bounds_of_all_but(Color background) const {
    return bounds([background](Color c) { return c != background; });
  }

  int count(Color color) const {
    int n = 0;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        n += at(x, y) == color ? 1 : 0;
      }
    }
    return n;
  }

  bool operator==(const Frame&) const = default;

 private:
  int w_;
  int h_;
  std::vector<std::uint8_t> rgba_;
};

// The canvas: cleared to `background`, drawn on through `gfx`.
class Screen {
 public:
  explicit Screen(int w = WIDTH, int h = HEIGHT, Color background = colors::Black,
                  const std::filesystem::path& data = BUZZ_DATA_DIR)
      : up_((sdl_and_fonts_up(), true)),
        w_(w),
        h_(h),
        background_(background),
        surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
        gfx(renderer_.get(), data) {
    if (!renderer_) {
      ADD_FAILURE() << "SDL_CreateSoftwareRenderer: " << SDL_GetError();
    }
    clear();
  }

  void clear() {
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), background_.r, background_.g, background_.b, 255);
    SDL_RenderClear(renderer_.get());
  }

  Frame read() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(4 * w_ * h_));
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                             4 * w_) != 0) {
      ADD_FAILURE() << "SDL_RenderReadPixels: " << SDL_GetError();
    }
    return Frame(w_, h_, std::move(rgba));
  }

  Color background() const { return background_; }

 private:
  bool up_;
  int w_;
  int h_;
  Color background_;
  SurfacePtr surface_;
  RendererPtr renderer_;

 public:
  Gfx gfx;
};

}  // namespace buzz::screen_testing
