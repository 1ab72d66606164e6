// Reading the generated data folder in the asset tests.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <memory>
#include <string>

namespace assets {

inline std::string data_file(const std::string& relative) { return std::string(BUZZ_DATA_DIR) + "/" + relative; }

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The image as 8-bit RGBA (opaque images get alpha 255), or null if it does not decode.
inline Surface load_rgba(const std::string& relative) {
  Surface loaded(IMG_Load(data_file(relative).c_str()));
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Rgba {
  int r, g, b, a;
};

inline Rgba pixel(const SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

inline bool pure_white(Rgba c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

inline double luminance(Rgba c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

}  // namespace assets
