// The game's desktop icon: a blue gnatling flying past a note over a round patch of lamplit
// forest. Drawn once in a 256-unit square and written as PNGs at the hicolor sizes and as an SVG.
#include <cairo-svg.h>

#include <stdexcept>
#include <string>

#include "canvas.hpp"
#include "characters.hpp"
#include "forge.hpp"
#include "shapes.hpp"

namespace forge {
namespace {

constexpr double icon_units = 256;
constexpr int png_sizes[] = {16, 32, 48, 64, 128, 256};

void draw_icon(cairo_t* cr, double size) {
  cairo_save(cr);
  cairo_scale(cr, size / icon_units, size / icon_units);
  // the badge: a rounded square of deep forest with a lamplit clearing
  rounded_rect_path(cr, 12, 12, 232, 232, 52);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  paint_linear(cr, 0, 12, 0, 244,
               {{0, palette::canopy_light}, {0.55, palette::canopy}, {1, palette::forest_deep}});
  soft_glow(cr, 128, 150, 120, with_alpha(palette::lamplight, 0.75));
  fill_ellipse(cr, 128, 226, 92, 26, with_alpha(palette::moss, 0.9));
  cairo_restore(cr);
  cairo_set_line_width(cr, 8);
  set_colour(cr, palette::forest_deep);
  cairo_stroke(cr);
  // the note the gnatling follows, and a twinkle
  draw_quaver(cr, 182, 104, 74, palette::flower_white);
  draw_sparkle(cr, 66, 62, 14, palette::lamplight_core);
  // the gnatling, large: its 32-unit frame scaled up
  place_gnatling(cr, {112, 140}, 5.4, gnatling_looks[0], true, 0);
  cairo_restore(cr);
}

void verify_written(cairo_surface_t* surface, const std::filesystem::path& file) {
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + file.string() + ": " +
                             cairo_status_to_string(cairo_surface_status(surface)));
  }
}

}  // namespace

void forge_icons(const std::filesystem::path& hicolor) {
  for (const int size : png_sizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const auto dir = hicolor / folder / "apps";
    std::filesystem::create_directories(dir);
    Canvas canvas(size, size, Canvas::Kind::translucent, 1);  // drawn at each size by itself
    draw_icon(canvas.cr(), size);
    canvas.save_png(dir / "buzzabout.png");
  }
  // The SVG holds only paths and gradients (no images, no text), so Cairo numbers its few
  // gradients the same way on every run and the file keeps its bytes.
  const auto dir = hicolor / "scalable" / "apps";
  std::filesystem::create_directories(dir);
  const auto file = dir / "buzzabout.svg";
  cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), icon_units, icon_units);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  draw_icon(cr, icon_units);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  verify_written(surface, file);
  cairo_surface_destroy(surface);
}

}  // namespace forge
