/*
 * Draws the forest's trees, bushes, ferns, rocks, mushrooms, grass, signpost and canopy with
 * Cairo. Shapes are stacked from back to front, mostly dark under light, with a soft shadow first
 * under those that stand solidly on the ground. A trunk is built on a sampled spine, and its
 * outline, shading, grooves, knot and branches are all placed from those samples. Irregular shapes
 * take their variation from the Random passed in by the caller and handed on to the helpers, so
 * the draws made from it shape the picture as much as the constants do.
 */
#include "forest.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace forge {

// The dark tone takes only 0.8 of the haze: at full haze the body has become bark_far while the
// dark still keeps a fifth of its own colour, so grooves stay visible on distant trunks.
Bark hazy_bark(double haze) {
  return {mix(palette::bark, palette::bark_far, haze),
          mix(palette::bark_light, palette::forest_haze, haze),
          mix(palette::bark_dark, palette::bark_far, haze * 0.8)};
}

// At full haze body and light are the same haze colour, but the dark keeps 40 percent of its own,
// which still gives far leaves some shape.
Foliage hazy_foliage(double haze) {
  return {mix(palette::bush_dark, palette::forest_haze, haze * 0.6),
          mix(palette::bush, palette::forest_haze, haze),
          mix(palette::bush_light, palette::forest_haze, haze)};
}

namespace {

// Steps, not points: the spine holds 49 points, so an index from 0 to 48 is valid.
constexpr int trunk_samples = 48;
constexpr double root_flare_height = 0.07;  // of the trunk's length
constexpr double root_flare = 0.55;         // extra width at the very base

// Three lists of equal length, indexed together; index 0 is the foot and the last one the top.
struct Spine {
  std::vector<Point> centre;
  std::vector<Point> normal;
  std::vector<double> half_width;
};

// The base must lie below the top. With a length of zero and no sideways bend, neighbouring points
// would coincide and the normals would divide by zero.
Spine trunk_spine(const Trunk& t) {
  Spine s;
  const double length = t.base.y - t.top_y;
  for (int i = 0; i <= trunk_samples; ++i) {
    const double u = static_cast<double>(i) / trunk_samples;
    // Two sines with unrelated periods, the faster one weaker, so the crook doesn't visibly repeat
    // up the trunk.
    const double bend = std::sin(2 * pi * 1.1 * u + t.crook_phase) +
                        0.45 * std::sin(2 * pi * 2.3 * u + 2 * t.crook_phase);
    // The lean grows with the square of the height, so the trunk leaves the ground upright. The
    // crook fades in over the lowest third, which keeps the foot exactly at the base point.
    const double x = t.base.x + t.lean * u * u + t.crook * bend * std::min(1.0, u * 3);
    s.centre.push_back({x, t.base.y - length * u});
    // Falls from 1 at the ground to 0 at 7 percent of the height. It is cubed below, so the roots
    // spread sharply near the ground: a trunk of width 100 has a half width of 77.5 at its foot
    // and 31 at its top.
    const double flare = std::max(0.0, 1 - u / root_flare_height);
    s.half_width.push_back(t.width / 2 * (1 - 0.38 * u + root_flare * flare * flare));
  }
  for (std::size_t i = 0; i < s.centre.size(); ++i) {
    // The direction is taken from the neighbours on both sides; at either end the point itself
    // stands in for the missing one.
    const Point a = s.centre[i == 0 ? 0 : i - 1];
    const Point b = s.centre[std::min(i + 1, s.centre.size() - 1)];
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    s.normal.push_back({-dy / len, dx / len});  // points to the trunk's right
  }
  return s;
}

// The band of the spine between offsets `from` and `to` (fractions of the half width, -1 left edge,
// 1 right).
void band_path(cairo_t* cr, const Spine& s, double from, double to, double u0 = 0, double u1 = 1) {
  const auto n = static_cast<int>(s.centre.size());
  // The heights are cut down to whole samples: 0 to 0.05 gives indices 0 to 2, so a very short
  // band can shrink to a single sample and cover nothing.
  const int i0 = static_cast<int>(u0 * (n - 1)), i1 = static_cast<int>(u1 * (n - 1));
  auto at = [&](int i, double k) {
    return Point{s.centre[i].x + s.normal[i].x * s.half_width[i] * k,
                 s.centre[i].y + s.normal[i].y * s.half_width[i] * k};
  };
  cairo_move_to(cr, at(i0, from).x, at(i0, from).y);
  // Up along one offset and back down along the other, which makes a closed strip that follows
  // every bend and change of width.
  for (int i = i0 + 1; i <= i1; ++i) cairo_line_to(cr, at(i, from).x, at(i, from).y);
  for (int i = i1; i >= i0; --i) cairo_line_to(cr, at(i, to).x, at(i, to).y);
  cairo_close_path(cr);
}

void draw_root(cairo_t* cr, Point base, double width, double side, const Bark& bark) {
  // The root's tip ends at 0.94 of the trunk's width from the base, beyond the flared foot at
  // 0.775, so it shows on either side. `side` is -1 for left and 1 for right.
  const double reach = width * 0.75;
  cairo_move_to(cr, base.x + side * width * 0.15, base.y - width * 0.35);
  cairo_curve_to(cr, base.x + side * width * 0.45, base.y - width * 0.1,
                 base.x + side * reach * 0.8, base.y, base.x + side * reach * 1.25,
                 base.y + width * 0.12);
  cairo_curve_to(cr, base.x + side * reach * 0.8, base.y + width * 0.12,
                 base.x + side * width * 0.3, base.y + width * 0.08, base.x, base.y + width * 0.05);
  cairo_close_path(cr);
  // The right root is darker because the light comes from the upper left.
  set_colour(cr, side < 0 ? bark.body : mix(bark.body, bark.dark, 0.5));
  cairo_fill(cr);
}

void draw_branch(cairo_t* cr, Point from, double side, double length, double width,
                 const Bark& bark, Random& random) {
  const Point tip{from.x + side * length * 0.8, from.y - length * 0.75};
  // The bend lies well below the straight line to the tip, so the branch first runs outwards and
  // then turns up.
  const Point bend{from.x + side * length * 0.55, from.y - length * 0.15};
  cairo_move_to(cr, from.x, from.y - width);
  cairo_curve_to(cr, bend.x, bend.y - width * 0.8, tip.x - side * 4, tip.y + 6, tip.x, tip.y);
  cairo_curve_to(cr, tip.x - side * 2, tip.y + 8, bend.x, bend.y + width * 0.6, from.x,
                 from.y + width);
  // Both edges meet at the tip, so the branch narrows to a point; its base is twice `width` thick.
  cairo_close_path(cr);
  set_colour(cr, bark.body);
  cairo_fill_preserve(cr);
  set_colour(cr, with_alpha(bark.dark, 0.5));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // a tuft of leaves at its tip
  const Foliage leaves = hazy_foliage(0.1);
  // The first three clumps are dark and the last two lighter, so the lighter leaves lie on top.
  for (int i = 0; i < 5; ++i) {
    const double r = length * random.uniform(0.12, 0.2);
    fill_ellipse(cr, tip.x + random.uniform(-1, 1) * length * 0.18,
                 tip.y + random.uniform(-1, 0.6) * length * 0.14, r, r * 0.85,
                 i < 3 ? leaves.dark : leaves.body);
  }
  fill_ellipse(cr, tip.x - side * length * 0.05, tip.y - length * 0.08, length * 0.09,
               length * 0.07, with_alpha(leaves.light, 0.9));
}

}  // namespace

void draw_trunk(cairo_t* cr, const Trunk& t, Random& random) {
  const Spine s = trunk_spine(t);
  soft_shadow(cr, t.base.x + t.width * 0.45, t.base.y + 2, t.width * 1.3, t.width * 0.32, 0.45);
  if (t.roots) {
    draw_root(cr, t.base, t.width, -1, t.bark);
    draw_root(cr, t.base, t.width, 1, t.bark);
  }
  // branches behind the trunk, then the trunk itself
  for (int b = 0; b < t.branches; ++b) {
    const double u = random.uniform(0.35, 0.75);
    // At most 0.75 of 48 steps, so the index stays at 36 or below, inside the spine.
    const auto i = static_cast<std::size_t>(u * trunk_samples);
    // The first branch grows to the side the trunk leans to, the second to the other, and so on.
    // With a negative lean and b = 0 the two tests differ, which gives -1, left.
    const double side = (b % 2 == 0) == (t.lean >= 0) ? 1 : -1;
    draw_branch(cr, s.centre[i], side, (t.base.y - t.top_y) * random.uniform(0.18, 0.28),
                s.half_width[i] * 0.35, t.bark, random);
  }
  cairo_save(cr);
  band_path(cr, s, -1, 1);
  set_colour(cr, t.bark.body);
  cairo_fill_preserve(cr);
  // From here to the restore everything stays inside the trunk's outline, so the bands below may
  // overshoot the edge (1.05, -1.1) without painting outside it.
  cairo_clip(cr);
  // round shading: lit from the upper left
  band_path(cr, s, -0.75, -0.1);
  set_colour(cr, with_alpha(t.bark.light, 0.55));
  cairo_fill(cr);
  band_path(cr, s, -0.55, -0.3);
  set_colour(cr, with_alpha(t.bark.light, 0.45));
  cairo_fill(cr);
  band_path(cr, s, 0.35, 1.05);
  set_colour(cr, with_alpha(t.bark.dark, 0.55));
  cairo_fill(cr);
  // bark grooves
  set_colour(cr, with_alpha(t.bark.dark, 0.45));
  cairo_set_line_width(cr, std::max(1.0, t.width * 0.035));
  for (int g = 0; g < 5; ++g) {
    const double k = random.uniform(-0.6, 0.6);
    // The start is at most 0.5 and the length at most 0.5, so a groove never runs past the last
    // sample.
    const double u0 = random.uniform(0.02, 0.5), u1 = std::min(1.0, u0 + random.uniform(0.2, 0.5));
    std::vector<Point> groove;
    // The shortest groove spans at least nine samples, so taking every fourth still gives the
    // smooth path three points or more.
    for (int i = static_cast<int>(u0 * trunk_samples); i <= static_cast<int>(u1 * trunk_samples);
         i += 4) {
      const double wave = k + 0.06 * std::sin(i * 0.9 + g);
      groove.push_back({s.centre[i].x + s.normal[i].x * s.half_width[i] * wave, s.centre[i].y});
    }
    smooth_open_path(cr, groove);
    cairo_stroke(cr);
  }
  // a knot hole
  {
    const auto i = static_cast<std::size_t>(random.uniform(0.2, 0.5) * trunk_samples);
    const Point c{s.centre[i].x + s.normal[i].x * s.half_width[i] * 0.15, s.centre[i].y};
    // A light rim first, then a smaller dark hole moved one unit down and right, which leaves the
    // rim wider on the lit side.
    fill_ellipse(cr, c.x, c.y, t.width * 0.14, t.width * 0.2, with_alpha(t.bark.light, 0.6));
    fill_ellipse(cr, c.x + 1, c.y + 1, t.width * 0.09, t.width * 0.14, t.bark.dark);
  }
  // moss at the foot
  band_path(cr, s, -1.1, 0.2, 0, 0.05);
  set_colour(cr, with_alpha(mix(palette::moss, t.bark.body, 0.25), 0.85));
  cairo_fill(cr);
  cairo_restore(cr);
}

void draw_bush(cairo_t* cr, Point base, double width, double height, const Foliage& leaves,
               Random& random) {
  soft_shadow(cr, base.x + width * 0.08, base.y, width * 0.62, height * 0.18, 0.5);
  // Wider bushes get more lumps instead of larger ones: a width of 90 gives 10.
  const int lumps = 7 + static_cast<int>(width / 30);
  struct Lump {
    double x, y, r;
  };
  std::vector<Lump> lumps_at;
  for (int i = 0; i < lumps; ++i) {
    const double u = (i + 0.5) / lumps;
    // Near 0 at the ends and 1 in the middle. It raises the middle lumps and makes them larger, so
    // the bush is domed and its ends sit on the ground.
    const double arch = std::sin(pi * u);
    const double r = height * random.uniform(0.28, 0.4) * (0.7 + 0.3 * arch);
    lumps_at.push_back({base.x - width / 2 + width * u + random.uniform(-4, 4),
                        base.y - r * 0.9 - height * 0.45 * arch, r});
  }
  // Each tone is painted for every lump before the next tone starts. Finishing lump by lump would
  // lay dark rims over lit neighbours and break the bush into separate balls.
  for (const Lump& l : lumps_at)
    fill_ellipse(cr, l.x, l.y + l.r * 0.15, l.r * 1.05, l.r, leaves.dark);
  for (const Lump& l : lumps_at)
    fill_ellipse(cr, l.x - l.r * 0.1, l.y - l.r * 0.05, l.r * 0.85, l.r * 0.8, leaves.body);
  for (const Lump& l : lumps_at) {
    fill_ellipse(cr, l.x - l.r * 0.3, l.y - l.r * 0.35, l.r * 0.4, l.r * 0.32,
                 with_alpha(leaves.light, 0.85));
  }
  // a little leaf detail
  for (int i = 0; i < lumps; ++i) {
    const Lump& l = lumps_at[static_cast<std::size_t>(random.integer(0, lumps - 1))];
    fill_ellipse(cr, l.x + random.uniform(-0.5, 0.5) * l.r, l.y + random.uniform(-0.4, 0.5) * l.r,
                 2.2, 1.4, with_alpha(leaves.light, 0.7));
  }
}

void draw_fern(cairo_t* cr, Point base, double size, Colour colour, Random& random) {
  constexpr int fronds = 7;
  const Colour rib = mix(colour, palette::bush_light, 0.5);
  for (int f = 0; f < fronds; ++f) {
    // The middle frond points straight up (y grows downwards); the others fan out in steps of 0.42
    // radians, so the outermost lean about 72 degrees to each side.
    const double angle = -pi / 2 + (f - (fronds - 1) / 2.0) * 0.42 + random.uniform(-0.08, 0.08);
    // Outer fronds are shorter: the middle one has the full length, the outermost 0.7 of it,
    // before the random factor.
    const double len =
        size * (1 - std::abs(f - (fronds - 1) / 2.0) * 0.1) * random.uniform(0.85, 1.05);
    const Point tip{base.x + std::cos(angle) * len, base.y + std::sin(angle) * len * 0.9};
    // Lifted above the straight line from base to tip, so the frond arches.
    const Point mid{base.x + std::cos(angle) * len * 0.55,
                    base.y + std::sin(angle) * len * 0.55 - len * 0.12};
    // leaflets along the frond
    for (int k = 1; k < 9; ++k) {
      // The points follow a quadratic curve from base to tip with `mid` as its control. The ends
      // are left out, and the leaflets shrink towards the tip.
      const double u = k / 9.0;
      const double px = (1 - u) * (1 - u) * base.x + 2 * u * (1 - u) * mid.x + u * u * tip.x;
      const double py = (1 - u) * (1 - u) * base.y + 2 * u * (1 - u) * mid.y + u * u * tip.y;
      const double leaf = len * 0.16 * (1 - u * 0.8);
      cairo_save(cr);
      cairo_translate(cr, px, py);
      // Turned to the frond's overall direction, so each pair sticks out on either side of it. On
      // an upright frond the second leaflet, the darker one, is on the right.
      cairo_rotate(cr, angle);
      fill_ellipse(cr, 0, -leaf * 0.55, leaf * 0.28, leaf * 0.6, colour);
      fill_ellipse(cr, 0, leaf * 0.55, leaf * 0.28, leaf * 0.6,
                   mix(colour, palette::bush_dark, 0.3));
      cairo_restore(cr);
    }
    // The rib is drawn after the leaflets to cover the places where they join.
    cairo_move_to(cr, base.x, base.y);
    cairo_curve_to(cr, mid.x, mid.y, mid.x, mid.y, tip.x, tip.y);
    set_colour(cr, rib);
    cairo_set_line_width(cr, std::max(1.0, size * 0.03));
    cairo_stroke(cr);
  }
}

void draw_rock(cairo_t* cr, Point base, double size, Random& random) {
  soft_shadow(cr, base.x + size * 0.15, base.y, size * 0.75, size * 0.2, 0.45);
  smooth_closed_path(
      cr, blob_points(base.x, base.y - size * 0.3, size * 0.6, size * 0.35, 0.12, 9, random));
  set_colour(cr, palette::rock_shade);
  cairo_fill(cr);
  // The lighter face is smaller and set up and to the left, which leaves the shaded stone showing
  // mainly at the lower right.
  smooth_closed_path(cr, blob_points(base.x - size * 0.1, base.y - size * 0.38, size * 0.45,
                                     size * 0.25, 0.1, 8, random));
  set_colour(cr, palette::rock);
  cairo_fill(cr);
  fill_ellipse(cr, base.x - size * 0.22, base.y - size * 0.48, size * 0.14, size * 0.07,
               with_alpha(palette::white, 0.35));
  fill_ellipse(cr, base.x + size * 0.2, base.y - size * 0.52, size * 0.18, size * 0.08,
               with_alpha(palette::moss, 0.8));
}

void draw_mushroom(cairo_t* cr, Point base, double size) {
  soft_shadow(cr, base.x + size * 0.1, base.y, size * 0.5, size * 0.14, 0.4);
  // The stem reaches 0.6 of the size and the cap starts at 0.55, so the cap, painted later, hides
  // the stem's top.
  rounded_rect_path(cr, base.x - size * 0.14, base.y - size * 0.6, size * 0.28, size * 0.6,
                    size * 0.1);
  set_colour(cr, palette::mushroom_stem);
  cairo_fill(cr);
  cairo_move_to(cr, base.x - size * 0.5, base.y - size * 0.55);
  // With the ends at 0.55 and the control points at 1.15, the cap's top is 0.55 / 4 + 1.15 * 3 / 4
  // = 1: the mushroom stands exactly `size` high.
  cairo_curve_to(cr, base.x - size * 0.5, base.y - size * 1.15, base.x + size * 0.5,
                 base.y - size * 1.15, base.x + size * 0.5, base.y - size * 0.55);
  cairo_close_path(cr);
  set_colour(cr, palette::mushroom_cap);
  cairo_fill(cr);
  fill_ellipse(cr, base.x - size * 0.2, base.y - size * 0.82, size * 0.08, size * 0.06,
               palette::flower_white);
  fill_ellipse(cr, base.x + size * 0.15, base.y - size * 0.72, size * 0.07, size * 0.05,
               palette::flower_white);
  fill_ellipse(cr, base.x + size * 0.05, base.y - size * 0.95, size * 0.05, size * 0.04,
               palette::flower_white);
}

void draw_grass_tuft(cairo_t* cr, Point base, double size, Colour colour, Random& random) {
  set_colour(cr, colour);
  cairo_set_line_width(cr, std::max(1.0, size * 0.12));
  const int blades = random.integer(3, 5);
  for (int i = 0; i < blades; ++i) {
    // Spreads the tips evenly about the middle: five blades of size 10 lean -7, -3.5, 0, 3.5 and
    // 7, before the random shift of up to 1.
    const double lean = (i - (blades - 1) / 2.0) * size * 0.35 + random.uniform(-1, 1);
    cairo_move_to(cr, base.x + (i - blades / 2.0) * size * 0.12, base.y);
    cairo_curve_to(cr, base.x + lean * 0.3, base.y - size * 0.5, base.x + lean * 0.8,
                   base.y - size * 0.8, base.x + lean, base.y - size * random.uniform(0.8, 1.1));
    // Each blade is stroked on its own, which also clears the path for the next one.
    cairo_stroke(cr);
  }
}

void draw_signpost(cairo_t* cr, Point base, double size) {
  soft_shadow(cr, base.x + size * 0.1, base.y, size * 0.3, size * 0.08, 0.5);
  rounded_rect_path(cr, base.x - size * 0.06, base.y - size, size * 0.12, size, size * 0.03);
  fill_and_outline(cr, palette::wood, palette::wood_dark, 1.5);
  // the board, an arrow pointing down the trail
  const double top = base.y - size * 0.95, w = size * 0.5, h = size * 0.42;
  cairo_move_to(cr, base.x - w / 2, top);
  // The board starts a little below the post's top, so the post shows above it; its point ends at
  // 0.53 of the post's height.
  cairo_line_to(cr, base.x + w / 2, top);
  cairo_line_to(cr, base.x + w / 2, top + h * 0.6);
  cairo_line_to(cr, base.x, top + h);
  cairo_line_to(cr, base.x - w / 2, top + h * 0.6);
  cairo_close_path(cr);
  fill_and_outline(cr, mix(palette::wood, palette::trail_light, 0.35), palette::wood_dark, 1.8);
  // a painted down arrow and a tiny flower
  set_colour(cr, palette::dress_shade);
  cairo_set_line_width(cr, size * 0.05);
  cairo_move_to(cr, base.x, top + h * 0.15);
  // The shaft stops just short of the arrowhead's point at 0.7, so its blunt end doesn't stick out
  // beyond it.
  cairo_line_to(cr, base.x, top + h * 0.68);
  cairo_move_to(cr, base.x - w * 0.18, top + h * 0.48);
  cairo_line_to(cr, base.x, top + h * 0.7);
  cairo_line_to(cr, base.x + w * 0.18, top + h * 0.48);
  cairo_stroke(cr);
  // Beside the post, below the board's point, so it covers neither the board nor the arrow.
  draw_flower(cr, base.x + size * 0.08, base.y - size * 0.3, size * 0.09, palette::flower_pink,
              palette::flower_yellow);
}

// The canopy hangs from y = 0: clump centres stay within a quarter of `depth` of that line.
// Translate the context first to hang it elsewhere.
void draw_canopy(cairo_t* cr, double x0, double x1, double depth, const Foliage& leaves,
                 Random& random) {
  struct Clump {
    double x, y, r;
  };
  std::vector<Clump> clumps;
  // Steps of 26 to 44 keep the row uneven. The last centre lies before x1, but its leaves may
  // reach past it; if x0 is not less than x1, nothing is drawn.
  for (double x = x0; x < x1; x += random.uniform(26, 44)) {
    const double r = random.uniform(0.45, 0.75) * depth;
    clumps.push_back({x, random.uniform(-0.25, 0.25) * depth, r});
  }
  // One pass for each tone, as in draw_bush, so that neighbouring clumps merge into a single mass.
  for (const Clump& c : clumps) fill_ellipse(cr, c.x, c.y + c.r * 0.2, c.r * 1.1, c.r, leaves.dark);
  for (const Clump& c : clumps)
    fill_ellipse(cr, c.x - c.r * 0.05, c.y, c.r * 0.9, c.r * 0.8, leaves.body);
  for (const Clump& c : clumps) {
    fill_ellipse(cr, c.x - c.r * 0.25, c.y - c.r * 0.25, c.r * 0.45, c.r * 0.35,
                 with_alpha(leaves.light, 0.8));
  }
  // single leaves hanging below the edge
  for (const Clump& c : clumps) {
    // Drawn after all the clumps, so none of these leaves is covered by a neighbouring one; the
    // first of each three is light, to stand out against the dark rim.
    for (int i = 0; i < 3; ++i) {
      const double x = c.x + random.uniform(-0.8, 0.8) * c.r;
      const double y = c.y + c.r * random.uniform(0.7, 1.05);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, random.uniform(-0.6, 0.6));
      fill_ellipse(cr, 0, 0, 3.5, 6.5, i == 0 ? leaves.light : leaves.body);
      cairo_restore(cr);
    }
  }
}

}  // namespace forge
