/*
 * Decodes picture files and reads single pixels from them: load_surface throws on failure, and
 * PixelMap keeps a converted RGBA copy.
 */
#include "platform/sdl.hpp"

namespace buzz {

SurfacePtr load_surface(const std::string& path) {
  SurfacePtr surface{IMG_Load(path.c_str())};
  if (!surface) {
    throw AssetError(path, IMG_GetError());
  }
  return surface;
}

PixelMap::PixelMap(SurfacePtr surface) {
  // One fixed layout makes every read a plain array access.
  surface_.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!surface_) {
    throw PlatformError(std::string("cannot convert picture: ") + SDL_GetError());
  }
}

std::optional<PixelMap::Rgba> PixelMap::at(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
    return std::nullopt;
  }
  // Rows lie pitch bytes apart, which can be more than 4 * w. With a pitch of 16, pixel (2, 1)
  // starts at 16 + 8 = 24.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  const std::uint8_t* p = row + 4 * x;
  return Rgba{p[0], p[1], p[2], p[3]};
}

}  // namespace buzz
