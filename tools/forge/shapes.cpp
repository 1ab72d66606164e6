/*
 * Builds the basic shapes on a cairo context in two kinds of function. The path functions only add
 * to the current path and leave colour, fill or stroke to the caller, while the others set a
 * colour or gradient and paint at once, using up the path. Those that shift, scale or turn the
 * axes restore them before returning, but the colour or line width they set may stay on the
 * context. Random values enter only through blob_points, whose result suits the smooth closed
 * curve.
 */
#include "shapes.hpp"

#include <cmath>

namespace forge {

// Draws a unit circle on scaled axes. They are restored before any stroke, or the line would be
// stretched along with the ellipse. Both radii must be nonzero, because cairo cannot invert the
// matrix otherwise. The new sub-path stops the arc from being joined to an earlier point.
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
  cairo_restore(cr);
}

void fill_ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, Colour colour) {
  ellipse_path(cr, cx, cy, rx, ry);
  set_colour(cr, colour);
  cairo_fill(cr);
}

// Goes clockwise from the top right corner; cairo joins each arc to the last with a straight side,
// and closing adds the top one. The radius should be at most half the shorter side, or the arcs
// overlap.
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
  cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

namespace {

// The Bézier segment from p1 to p2 of the Catmull-Rom spline through p0..p3.
void catmull_rom_segment(cairo_t* cr, Point p0, Point p1, Point p2, Point p3) {
  // The tangent at p1 is (p2 - p0) / 2 and a Bézier handle is a third of it, hence 1/6. For x
  // values 0, 6, 12, 18 the handles fall at 8 and 10, evenly between 6 and 12.
  constexpr double tension = 1.0 / 6.0;
  cairo_curve_to(cr, p1.x + (p2.x - p0.x) * tension, p1.y + (p2.y - p0.y) * tension,
                 p2.x - (p3.x - p1.x) * tension, p2.y - (p3.y - p1.y) * tension, p2.x, p2.y);
}

}  // namespace

void smooth_closed_path(cairo_t* cr, const std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 3) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, points[0].x, points[0].y);
  for (std::size_t i = 0; i < n; ++i) {
    // Neighbours wrap round: with four points, i = 0 uses 3, 0, 1, 2. Adding n first keeps the
    // unsigned index from going below zero.
    catmull_rom_segment(cr, points[(i + n - 1) % n], points[i], points[(i + 1) % n],
                        points[(i + 2) % n]);
  }
  cairo_close_path(cr);
}

void smooth_open_path(cairo_t* cr, const std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 2) return;
  cairo_move_to(cr, points[0].x, points[0].y);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The ends have no outer neighbour, so the end point stands in for it. With just two points
    // the curve becomes a straight line.
    const Point before = i == 0 ? points[0] : points[i - 1];
    const Point after = i + 2 < n ? points[i + 2] : points[n - 1];
    catmull_rom_segment(cr, before, points[i], points[i + 1], after);
  }
}

std::vector<Point> blob_points(double cx, double cy, double rx, double ry, double wobble, int count,
                               Random& random) {
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * pi * i / count;
    // One factor serves both axes, so a point moves along its own ray and the angular order is
    // kept while wobble is below 1. With rx = 50 and wobble 0.1, the rightmost point lands 45 to
    // 55 from the centre.
    const double k = 1 + random.uniform(-wobble, wobble);
    points.push_back({cx + std::cos(angle) * rx * k, cy + std::sin(angle) * ry * k});
  }
  return points;
}

void soft_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double strength) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The gradient is round in these scaled axes, so it fades evenly to the rim of the ellipse.
  // Strength is the alpha at the centre.
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* gradient = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  const Colour c = palette::shadow;
  add_stop(gradient, 0, with_alpha(c, strength));
  add_stop(gradient, 0.6, with_alpha(c, strength * 0.7));
  add_stop(gradient, 1, with_alpha(c, 0));
  cairo_set_source(cr, gradient);
  cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  cairo_restore(cr);
}

// Colour's own alpha is the strength at the centre: 0.5 there becomes 0.175 halfway out. The
// current operator applies, which is how the scenes make it a screen light.
void soft_glow(cairo_t* cr, double cx, double cy, double radius, Colour colour) {
  cairo_pattern_t* gradient = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  add_stop(gradient, 0, with_alpha(colour, colour.a));
  add_stop(gradient, 0.5, with_alpha(colour, colour.a * 0.35));
  add_stop(gradient, 1, with_alpha(colour, 0));
  cairo_set_source(cr, gradient);
  cairo_arc(cr, cx, cy, radius, 0, 2 * pi);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

void fill_and_outline(cairo_t* cr, Colour fill, Colour outline, double line_width) {
  set_colour(cr, fill);
  cairo_fill_preserve(cr);
  set_colour(cr, outline);
  cairo_set_line_width(cr, line_width);
  cairo_stroke(cr);
}

void draw_flower(cairo_t* cr, double cx, double cy, double r, Colour petals, Colour heart) {
  constexpr int petal_count = 5;
  for (int i = 0; i < petal_count; ++i) {
    // Subtracting a quarter turn points the first petal straight up. Offset 0.55 plus petal radius
    // 0.45 makes the flower reach exactly r.
    const double angle = 2 * pi * i / petal_count - pi / 2;
    fill_ellipse(cr, cx + std::cos(angle) * r * 0.55, cy + std::sin(angle) * r * 0.55, r * 0.45,
                 r * 0.45, petals);
  }
  fill_ellipse(cr, cx, cy, r * 0.3, r * 0.3, heart);
}

void draw_sparkle(cairo_t* cr, double cx, double cy, double r, Colour colour) {
  // The handles sit close to the centre and pull the sides inward: for r = 10 the waist is 2.2,
  // which leaves four thin points.
  const double waist = r * 0.22;
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + waist * 0.3, cy - waist, cx + waist, cy - waist * 0.3, cx + r, cy);
  cairo_curve_to(cr, cx + waist, cy + waist * 0.3, cx + waist * 0.3, cy + waist, cx, cy + r);
  cairo_curve_to(cr, cx - waist * 0.3, cy + waist, cx - waist, cy + waist * 0.3, cx - r, cy);
  cairo_curve_to(cr, cx - waist, cy - waist * 0.3, cx - waist * 0.3, cy - waist, cx, cy - r);
  cairo_close_path(cr);
  set_colour(cr, colour);
  cairo_fill(cr);
}

void draw_quaver(cairo_t* cr, double x, double y, double h, Colour colour) {
  set_colour(cr, colour);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Only the head is tilted. The axes are restored before the stem so that it stands upright, and
  // its x of 0.17 h lies within the head's half width of 0.2 h so the two join. Stem and flag are
  // one stroke.
  cairo_rotate(cr, -0.35);
  ellipse_path(cr, 0, 0, h * 0.2, h * 0.14);
  cairo_fill(cr);
  cairo_restore(cr);
  const double stem_x = x + h * 0.17;
  cairo_set_line_width(cr, h * 0.07);
  cairo_move_to(cr, stem_x, y - h * 0.05);
  cairo_line_to(cr, stem_x, y - h);
  cairo_curve_to(cr, stem_x + h * 0.1, y - h * 0.75, stem_x + h * 0.45, y - h * 0.7,
                 stem_x + h * 0.3, y - h * 0.4);
  cairo_stroke(cr);
}

}  // namespace forge
