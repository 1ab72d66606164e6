// A Cairo image surface to draw on, saved through SDL2_image as PNG or JPEG.
#pragma once

#include <cairo.h>

#include <filesystem>

#include "shared/game_data.hpp"

namespace forge {

class Canvas {
 public:
  enum class Kind { opaque, translucent };

  Canvas(int width, int height, Kind kind);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Straight (not premultiplied) 0xAARRGGBB of one pixel; for checks.
  unsigned pixel(int x, int y) const;

  void save_png(const std::filesystem::path& file) const;
  void save_jpg(const std::filesystem::path& file, int quality) const;

 private:
  int width_;
  int height_;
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
