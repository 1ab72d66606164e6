#include "platform/sdl.hpp"

namespace buzz {

namespace {
std::uint64_t made_textures = 0;  // textures are made on the main thread only, with the renderer
}  // namespace

std::uint64_t textures_made() { return made_textures; }

SurfacePtr load_surface(const std::string& path) {
  SurfacePtr surface{IMG_Load(path.c_str())};
  if (!surface) {
    throw AssetError(path, IMG_GetError());
  }
  return surface;
}

Image make_image(SDL_Renderer* renderer, SDL_Surface* surface, const std::string& what) {
  Image image;
  image.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
  ++made_textures;
  if (!image.texture) {
    throw AssetError(what, SDL_GetError());
  }
  // Opaque pictures (the JPEG backgrounds) are copied, not blended: same pixels, far less work.
  const bool has_alpha = surface->format->Amask != 0 || SDL_HasColorKey(surface);
  SDL_SetTextureBlendMode(image.texture.get(),
                          has_alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  image.w = surface->w;
  image.h = surface->h;
  return image;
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
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  const std::uint8_t* p = row + 4 * x;
  return Rgba{p[0], p[1], p[2], p[3]};
}

}  // namespace buzz
