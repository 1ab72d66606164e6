/*
 * Turns Cairo drawings into picture files and single pixel values. A Canvas owns a Cairo surface
 * and the context that draws on it; saving copies the pixels into a temporary SDL surface, undoing
 * Cairo's premultiplied alpha where alpha is kept, and hands that to SDL_image. Both the copy and
 * the single-pixel read flush the Cairo surface first, since drawing may still be pending. A save
 * that fails throws.
 */
#include "canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace forge {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Half of alpha is added before dividing, so the result is rounded. For 0x80400000, alpha is 128
// and red 64: (64 * 255 + 64) / 128 = 128, giving 0x80800000.
std::uint32_t unpremultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 0) return 0;
  if (a == 255) return argb;
  auto channel = [&](int shift) {
    const std::uint32_t c = (argb >> shift) & 0xff;
    const std::uint32_t straight = (c * 255 + a / 2) / a;
    // A channel larger than its alpha would come out above 255 and spill into the next channel's
    // bits.
    return (straight > 255 ? 255u : straight) << shift;
  };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

// Cairo's ARGB32 is premultiplied native-endian 0xAARRGGBB words, which is
// SDL's ARGB8888 once the colour is divided back by alpha.
SurfacePtr to_sdl(cairo_surface_t* surface, bool opaque) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) throw std::runtime_error(std::string("cannot make a surface: ") + SDL_GetError());
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    auto* dst =
        reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(out->pixels) + y * out->pitch);
    // An RGB24 surface leaves the top byte undefined, so alpha is forced to 255 there.
    for (int x = 0; x < w; ++x) dst[x] = opaque ? (src[x] | 0xff000000u) : unpremultiply(src[x]);
  }
  return out;
}

void fail(const std::filesystem::path& file) {
  throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
}

}  // namespace

// The context is made from surface_, so surface_ must stay declared before cr_ in the class.
Canvas::Canvas(int width, int height, Kind kind, int scale)
    : width_(width),
      height_(height),
      scale_(scale),
      kind_(kind),
      surface_(cairo_image_surface_create(
          kind == Kind::opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width * scale,
          height * scale)),
      cr_(cairo_create(surface_)) {
  // At scale 1 no transformation at all, so the game's own set stays exactly as it was drawn.
  if (scale != 1) cairo_scale(cr_, scale, scale);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

unsigned Canvas::pixel(int x, int y) const {
  cairo_surface_flush(surface_);
  const unsigned char* row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  const std::uint32_t word = reinterpret_cast<const std::uint32_t*>(row)[x];
  return kind_ == Kind::opaque ? (word | 0xff000000u) : unpremultiply(word);
}

void Canvas::save_png(const std::filesystem::path& file) const {
  const SurfacePtr s = to_sdl(surface_, kind_ == Kind::opaque);
  if (IMG_SavePNG(s.get(), file.c_str()) != 0) fail(file);
}

void Canvas::save_jpg(const std::filesystem::path& file, int quality) const {
  // JPEG has no alpha: a translucent canvas keeps its premultiplied colours here, which look as if
  // laid over black.
  const SurfacePtr s = to_sdl(surface_, true);
  if (IMG_SaveJPG(s.get(), file.c_str(), quality) != 0) fail(file);
}

}  // namespace forge
