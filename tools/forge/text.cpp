/*
 * Loads one font file through FreeType for cairo and draws centred text with it. A Font keeps the
 * FreeType library, the open face and cairo's wrapper together for its whole life. draw_lettering
 * borrows the wrapper and puts the context's font and colour back when done.
 */
#include "text.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace forge {

Font::Font(const std::filesystem::path& file)
    : library_(nullptr), ft_face_(nullptr), face_(nullptr) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  FT_Face ft_face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &ft_face) != 0) {
    FT_Done_FreeType(library);
    throw std::runtime_error("cannot open the font " + file.string());
  }
  library_ = library;
  ft_face_ = ft_face;
  face_ = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
}

Font::~Font() {
  cairo_font_face_destroy(face_);
  FT_Done_Face(static_cast<FT_Face>(ft_face_));
  // The library goes last, because FT_Done_FreeType also frees the faces still open in it.
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void draw_lettering(cairo_t* cr, const Font& font, const std::string& text, double x, double y,
                    const Lettering& style) {
  cairo_save(cr);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, style.size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - extents.x_advance / 2, y);
  cairo_text_path(cr, text.c_str());
  if (style.outline_width > 0) {
    set_colour(cr, style.outline);
    // A stroke lies half on each side of the path and the later fill is painted over the inner
    // half, so an outline_width of 3 strokes 6 and leaves 3 outside the letter.
    cairo_set_line_width(cr, style.outline_width * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  set_colour(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace forge
