// A Cairo image surface to draw on, saved through SDL2_image as PNG or JPEG.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

#include "shared/game_data.hpp"

namespace forge {

// Where a set of pictures goes and the size it is drawn at: every picture is drawn by the same
// code into each set, in the game's own units, and a set of scale 2 has twice as many pixels each
// way (for windows that show the game at twice its size or more).
struct Pictures {
  std::filesystem::path dir;
  int scale = 1;

  std::filesystem::path operator/(const std::string& name) const { return dir / name; }
};

class Canvas {
 public:
  enum class Kind { opaque, translucent };

  // A picture `width` × `height` in the game's units, of `width * scale` × `height * scale`
  // pixels; everything drawn on it is in the game's units.
  Canvas(int width, int height, Kind kind, int scale);
  Canvas(const Pictures& set, int width, int height, Kind kind)
      : Canvas(width, height, kind, set.scale) {}
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  // In the game's units.
  int width() const { return width_; }
  int height() const { return height_; }
  int scale() const { return scale_; }

  // Straight (not premultiplied) 0xAARRGGBB of one pixel (in the surface's own pixels); for
  // checks.
  unsigned pixel(int x, int y) const;

  void save_png(const std::filesystem::path& file) const;
  void save_jpg(const std::filesystem::path& file, int quality) const;

 private:
  int width_;
  int height_;
  int scale_;
  Kind kind_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The game's window, which the full-window pictures cover.
constexpr int window_width = buzz::WIDTH;
constexpr int window_height = buzz::HEIGHT;

// JPEG quality of the full-window pictures and the instruction pictures.
constexpr int picture_quality = 90;

}  // namespace forge
