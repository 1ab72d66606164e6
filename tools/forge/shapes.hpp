// Drawing helpers shared by every picture: paths, soft shadows and glows.
#pragma once

#include <cairo.h>

#include <vector>

#include "palette.hpp"
#include "random.hpp"

namespace forge {

struct Point {
  double x = 0, y = 0;
};

constexpr double pi = 3.14159265358979323846;

void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry);
void fill_ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, Colour colour);
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double radius);

// A smooth closed curve through the points (Catmull-Rom turned into Bézier segments).
void smooth_closed_path(cairo_t* cr, const std::vector<Point>& points);
// A smooth open curve through the points.
void smooth_open_path(cairo_t* cr, const std::vector<Point>& points);

// A rounded lumpy outline around (cx, cy): the points of an ellipse pushed in
// and out at random by up to `wobble` of its radius.
std::vector<Point> blob_points(double cx, double cy, double rx, double ry, double wobble, int count,
                               Random& random);

// A soft dark ellipse that fades out at its rim: the shadow of something on the ground.
void soft_shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double strength);
// A round glow of `colour` fading to nothing at `radius`.
void soft_glow(cairo_t* cr, double cx, double cy, double radius, Colour colour);

// Fill then outline the current path, keeping it.
void fill_and_outline(cairo_t* cr, Colour fill, Colour outline, double line_width);

// A five-petal flower of radius r.
void draw_flower(cairo_t* cr, double cx, double cy, double r, Colour petals, Colour heart);
// A four-pointed twinkle of radius r.
void draw_sparkle(cairo_t* cr, double cx, double cy, double r, Colour colour);
// A quaver (eighth note) about h tall, its head at (x, y).
void draw_quaver(cairo_t* cr, double x, double y, double h, Colour colour);

}  // namespace forge
