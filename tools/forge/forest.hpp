// The forest kit: crooked trunks, bushes, ferns, rocks, mushrooms, grass and
// the leafy canopy, drawn at any place and size. Every scene is built from these.
#pragma once

#include <cairo.h>

#include "palette.hpp"
#include "random.hpp"
#include "shapes.hpp"

namespace forge {

struct Bark {
  Colour body = palette::bark;
  Colour light = palette::bark_light;
  Colour dark = palette::bark_dark;
};

// A far, hazy tree reads lighter and bluer than a near one.
Bark hazy_bark(double haze);

struct Trunk {
  Point base;          // where it stands on the ground
  double top_y = -40;  // where it leaves the picture
  double width = 40;   // at the base, roots not counted
  double lean = 0;     // sideways drift from base to top
  double crook = 12;   // how far its bends swing
  double crook_phase = 0;
  int branches = 1;
  Bark bark;
  bool roots = true;
};

void draw_trunk(cairo_t* cr, const Trunk& trunk, Random& random);

struct Foliage {
  Colour dark = palette::bush_dark;
  Colour body = palette::bush;
  Colour light = palette::bush_light;
};

Foliage hazy_foliage(double haze);

// A round leafy bush standing on `base` (the middle of its bottom).
void draw_bush(cairo_t* cr, Point base, double width, double height, const Foliage& leaves,
               Random& random);
// A fan of fern fronds rising from `base`.
void draw_fern(cairo_t* cr, Point base, double size, Colour colour, Random& random);
void draw_rock(cairo_t* cr, Point base, double size, Random& random);
void draw_mushroom(cairo_t* cr, Point base, double size);
void draw_grass_tuft(cairo_t* cr, Point base, double size, Colour colour, Random& random);
// A wooden post whose sign points down: the way out of the clearing.
void draw_signpost(cairo_t* cr, Point base, double size);
// The leafy roof along the top edge, from x0 to x1, hanging down to about `depth`.
void draw_canopy(cairo_t* cr, double x0, double x1, double depth, const Foliage& leaves,
                 Random& random);

}  // namespace forge
