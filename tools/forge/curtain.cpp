// The theatre curtain that closes between screens: velvet folds under a
// scalloped valance, a gold fringe at the floor and a gold braid down both
// sides, since the game draws two copies that meet in the middle.
#include <cmath>

#include "canvas.hpp"
#include "forge.hpp"
#include "palette.hpp"
#include "shapes.hpp"

namespace forge {
namespace {

// Curtain folds: light and dark bands across the width.
void paint_velvet(cairo_t* cr) {
  constexpr int folds = 13;
  cairo_pattern_t* folds_pattern = cairo_pattern_create_linear(0, 0, window_width, 0);
  // Four steps to a fold, 52 in all, so 53 stops: enough to catch each fold's crest and trough.
  for (int i = 0; i <= folds * 4; ++i) {
    const double u = static_cast<double>(i) / (folds * 4);
    // The inner sine shifts the phase by up to 0.4 radians either way, so the folds are not evenly
    // spaced. The result stays between 0 and 1.
    const double wave = 0.5 + 0.5 * std::sin(2 * pi * folds * u + 0.4 * std::sin(7 * u));
    // Two ramps that meet at plain velvet: a wave of 0.25 is halfway from dark to velvet, 0.75
    // halfway from velvet to light.
    const Colour c = wave < 0.5 ? mix(palette::velvet_dark, palette::velvet, wave * 2)
                                : mix(palette::velvet, palette::velvet_light, (wave - 0.5) * 2);
    add_stop(folds_pattern, u, c);
  }
  cairo_set_source(cr, folds_pattern);
  cairo_paint(cr);
  // The context holds its own reference to its source, so this gives up only the one made above.
  cairo_pattern_destroy(folds_pattern);
  // light from above, darker at the floor
  paint_linear(cr, 0, 0, 0, window_height,
               {{0, with_alpha(palette::gold_light, 0.12)},
                {0.5, with_alpha(palette::black, 0)},
                {1, with_alpha(palette::black, 0.35)}});
}

// The gradient runs from the band's top to its bottom, so the shine fits whatever height is asked
// for.
void paint_gold_band(cairo_t* cr, double x, double y, double w, double h) {
  cairo_pattern_t* gold = cairo_pattern_create_linear(0, y, 0, y + h);
  add_stop(gold, 0, palette::gold_light);
  add_stop(gold, 0.5, palette::gold);
  add_stop(gold, 1, palette::gold_dark);
  cairo_set_source(cr, gold);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);
}

void paint_side_hem(cairo_t* cr, double x) {
  // The right hem is placed at window_width - 16, so that number and this width must change
  // together.
  constexpr double width = 16;
  cairo_pattern_t* braid = cairo_pattern_create_linear(x, 0, x + width, 0);
  add_stop(braid, 0, palette::gold_dark);
  add_stop(braid, 0.45, palette::gold_light);
  add_stop(braid, 1, palette::gold_dark);
  cairo_set_source(cr, braid);
  cairo_rectangle(cr, x, 0, width, window_height);
  cairo_fill(cr);
  cairo_pattern_destroy(braid);
  // the braid's twist
  set_colour(cr, with_alpha(palette::gold_dark, 0.7));
  cairo_set_line_width(cr, 1.5);
  for (double y = -10; y < window_height; y += 12) {
    cairo_move_to(cr, x + 1, y);
    cairo_line_to(cr, x + width - 1, y + 9);
  }
  cairo_stroke(cr);
}

void paint_fringe(cairo_t* cr) {
  // The band covers 762 to 774 and the threads hang from there to the bottom edge.
  constexpr double top = 762;
  paint_gold_band(cr, 0, top, window_width, 12);
  set_colour(cr, palette::gold);
  cairo_set_line_width(cr, 2);
  for (double x = 2; x < window_width; x += 5) {
    cairo_move_to(cr, x, top + 12);
    cairo_line_to(cr, x + 1, window_height);
  }
  cairo_stroke(cr);
  set_colour(cr, with_alpha(palette::gold_dark, 0.8));
  cairo_set_line_width(cr, 1);
  // Gold threads 2 wide stand 5 apart (1 to 3, 6 to 8), so the dark ones start at 4.5, the middle
  // of the gap.
  for (double x = 4.5; x < window_width; x += 5) {
    cairo_move_to(cr, x, top + 12);
    cairo_line_to(cr, x + 1, window_height);
  }
  cairo_stroke(cr);
}

void paint_valance(cairo_t* cr) {
  constexpr int swags = 5;
  constexpr double depth = 120;
  const double w = static_cast<double>(window_width) / swags;
  for (int i = 0; i < swags; ++i) {
    const double x = i * w;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + w, 0);
    cairo_line_to(cr, x + w, depth * 0.55);
    // The ends lie at 66 and both control points at 138, so the lowest point is 66 / 4 + 138 * 3 /
    // 4 = 120: exactly the depth where the gradient below ends.
    cairo_curve_to(cr, x + w * 0.7, depth * 1.15, x + w * 0.3, depth * 1.15, x, depth * 0.55);
    cairo_close_path(cr);
    cairo_pattern_t* swag = cairo_pattern_create_linear(0, 0, 0, depth);
    add_stop(swag, 0, palette::velvet_dark);
    add_stop(swag, 0.7, palette::velvet_light);
    add_stop(swag, 1, palette::velvet);
    cairo_set_source(cr, swag);
    // The path is kept so that the gold edge follows the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(swag);
    set_colour(cr, palette::gold);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // a tassel between swags
    const double tx = x + w;
    // The last swag ends at the window's edge and gets no tassel. The next swag is painted later
    // and covers any part of a tassel it overlaps.
    if (i + 1 < swags) {
      cairo_move_to(cr, tx - 7, depth * 0.55 + 4);
      cairo_line_to(cr, tx + 7, depth * 0.55 + 4);
      cairo_line_to(cr, tx + 10, depth * 0.55 + 34);
      cairo_line_to(cr, tx - 10, depth * 0.55 + 34);
      cairo_close_path(cr);
      fill_and_outline(cr, palette::gold, palette::gold_dark, 1.5);
      fill_ellipse(cr, tx, depth * 0.55 + 2, 6, 6, palette::gold_light);
    }
  }
  // Painted after the swags, to cover the gold outline along their top edges.
  paint_gold_band(cr, 0, 0, window_width, 10);
}

// Later layers cover earlier ones: the hems come last so that the braid runs unbroken from top to
// bottom, over the valance and the fringe.
void draw_curtain(Canvas& canvas) {
  cairo_t* cr = canvas.cr();
  paint_velvet(cr);
  paint_valance(cr);
  paint_fringe(cr);
  paint_side_hem(cr, 0);
  paint_side_hem(cr, window_width - 16);
}

}  // namespace

void forge_curtain(const Pictures& images) {
  Canvas curtain(images, window_width, window_height, Canvas::Kind::opaque);
  draw_curtain(curtain);
  curtain.save_jpg(images / "curtain.jpg", picture_quality);
}

}  // namespace forge
