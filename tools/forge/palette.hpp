// The forge's colours: one soft forest palette shared by every picture, plus
// the few interface colours the game itself draws (note lines, hit bar).
#pragma once

#include <cairo.h>

#include <initializer_list>

namespace forge {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

// A colour from a 0xRRGGBB literal.
constexpr Colour hex(unsigned rgb, double alpha = 1.0) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

constexpr Colour with_alpha(Colour c, double alpha) { return {c.r, c.g, c.b, alpha}; }

// t = 0 gives a, t = 1 gives b.
constexpr Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

inline void set_colour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// A colour stop of a gradient.
inline void add_stop(cairo_pattern_t* gradient, double offset, Colour c) {
  cairo_pattern_add_color_stop_rgba(gradient, offset, c.r, c.g, c.b, c.a);
}

struct Stop {
  double offset;
  Colour colour;
};

// Paints everything inside the clip with a gradient of the given stops.
inline void paint_gradient(cairo_t* cr, cairo_pattern_t* gradient,
                           std::initializer_list<Stop> stops) {
  for (const Stop& stop : stops) add_stop(gradient, stop.offset, stop.colour);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
}
inline void paint_linear(cairo_t* cr, double x0, double y0, double x1, double y1,
                         std::initializer_list<Stop> stops) {
  paint_gradient(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}
inline void paint_radial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1,
                         double r1, std::initializer_list<Stop> stops) {
  paint_gradient(cr, cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1), stops);
}

namespace palette {

// Ground of the clearing: sunlit grass and the sandy trail.
constexpr Colour grass_sun = hex(0xd3e79c);
constexpr Colour grass = hex(0xb2d682);
constexpr Colour grass_edge = hex(0x98c46f);
constexpr Colour grass_blade = hex(0x7fae5c);
constexpr Colour trail_light = hex(0xeedcaa);
constexpr Colour trail = hex(0xdcc08a);
constexpr Colour trail_edge = hex(0xc4a371);

// The forest around it.
constexpr Colour forest_floor = hex(0x3b6546);
constexpr Colour forest_deep = hex(0x243f33);
constexpr Colour forest_haze = hex(0x6f9b7a);
constexpr Colour moss = hex(0x78a85a);
constexpr Colour bush_dark = hex(0x32613f);
constexpr Colour bush = hex(0x4c8a52);
constexpr Colour bush_light = hex(0x79b365);
constexpr Colour fern = hex(0x5f9e4f);
constexpr Colour canopy_dark = hex(0x1f4030);
constexpr Colour canopy = hex(0x36684a);
constexpr Colour canopy_light = hex(0x5c9457);
constexpr Colour bark_dark = hex(0x3f2a22);
constexpr Colour bark = hex(0x6b4a36);
constexpr Colour bark_light = hex(0x9a7352);
constexpr Colour bark_far = hex(0x587060);
constexpr Colour rock = hex(0xa4ada6);
constexpr Colour rock_shade = hex(0x6e7a74);
constexpr Colour wood = hex(0xa8794e);
constexpr Colour wood_dark = hex(0x6e4a2e);

// Small bright things.
constexpr Colour flower_pink = hex(0xf7a9cc);
constexpr Colour flower_white = hex(0xfff9ea);
constexpr Colour flower_yellow = hex(0xffd968);
constexpr Colour flower_lilac = hex(0xc7a9f2);
constexpr Colour mushroom_cap = hex(0xe2604f);
constexpr Colour mushroom_stem = hex(0xf6ead2);
constexpr Colour sunlight = hex(0xfff1b8);
constexpr Colour glow_warm = hex(0xffe2a0);
constexpr Colour glow_rim = hex(0xffc94a);
constexpr Colour lamplight = hex(0xffc865);
constexpr Colour lamplight_core = hex(0xfff0b0);
constexpr Colour lamp_unlit = hex(0x5a5f78);
constexpr Colour dusk_blue = hex(0x35406b);
constexpr Colour night = hex(0x1b2238);
constexpr Colour shadow = hex(0x1a2a1e);

// Zumi.
constexpr Colour skin = hex(0xffdcc4);
constexpr Colour skin_shade = hex(0xf0b596);
constexpr Colour cheek = hex(0xff9cae);
constexpr Colour hair = hex(0x8c4a2c);
constexpr Colour hair_light = hex(0xb96d40);
constexpr Colour hood = hex(0xa78be8);
constexpr Colour hood_shade = hex(0x7a5fc4);
constexpr Colour hood_light = hex(0xcdb8ff);
constexpr Colour dress = hex(0xff8fb9);
constexpr Colour dress_shade = hex(0xdf6699);
constexpr Colour collar = hex(0xfff6ee);
constexpr Colour boots = hex(0x7a4a35);
constexpr Colour ink = hex(0x3a2a2e);

// The title lettering: honey on plum, unlike the pink buttons.
constexpr Colour title = hex(0xffd45e);
constexpr Colour title_outline = hex(0x5b2248);

// The theatre curtain.
constexpr Colour velvet = hex(0x9b2444);
constexpr Colour velvet_dark = hex(0x4f0d22);
constexpr Colour velvet_light = hex(0xca4a66);
constexpr Colour gold = hex(0xeabb4c);
constexpr Colour gold_dark = hex(0x9c7020);
constexpr Colour gold_light = hex(0xffe49a);

// What the game draws over the pictures (pink buttons, note track).
constexpr Colour button_pink = hex(0xee9bd5);
constexpr Colour button_outline = hex(0xe44b74);
constexpr Colour paper = hex(0xfbf6e9);
constexpr Colour note_left = hex(0xee8783);
constexpr Colour note_left_border = hex(0xf2635e);
constexpr Colour note_middle = hex(0x58dd43);
constexpr Colour note_middle_border = hex(0x41c82c);
constexpr Colour note_right = hex(0x4bbfff);
constexpr Colour note_right_border = hex(0x33adf1);
constexpr Colour light_grey = hex(0xd3d3d3);
constexpr Colour purple = hex(0xa020f0);
constexpr Colour hint_gold = hex(0xffd700);
constexpr Colour hint_yellow = hex(0xffff00);
constexpr Colour white = hex(0xffffff);
constexpr Colour black = hex(0x000000);

}  // namespace palette
}  // namespace forge
