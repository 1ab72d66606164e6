// Lettering in the game's own font (through FreeType), for the title art and
// the key caps of the instruction pictures.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

#include "palette.hpp"

namespace forge {

class Font {
 public:
  explicit Font(const std::filesystem::path& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  cairo_font_face_t* face() const { return face_; }

 private:
  void* library_;  // FT_Library
  void* ft_face_;  // FT_Face
  cairo_font_face_t* face_;
};

struct Lettering {
  double size;
  Colour fill;
  Colour outline;
  double outline_width;
};

// Draws `text` centred on x with its baseline at y.
void draw_lettering(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
                    const Lettering& style);

}  // namespace forge
