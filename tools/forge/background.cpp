// The game background: a sunny clearing in a forest of crooked trunks, with
// a sandy trail that leaves through the bottom edge.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "field.hpp"
#include "forest.hpp"
#include "palette.hpp"
#include "random.hpp"

namespace forge {
namespace {

// Paints the scene back to front on one cairo context: forest floor, hazy far trees, the clearing
// with its trail, the props around it, the canopy, and light over everything. The ground is
// clipped to the clearing, while the props are gathered as a list of drawing functions and sorted
// by foot before they run. Two random streams with fixed seeds supply the variation, one for the
// props and one for the rest. Each stream is used up in drawing order, so an added or removed draw
// changes whatever follows it in the same stream.
constexpr std::uint64_t background_seed = 0x5eedf00d;
constexpr std::uint64_t props_seed = 0x7eee5;

double degrees(double d) { return d * pi / 180; }

// Something standing in the forest, drawn in order of its foot's y so nearer
// things cover farther ones.
struct Prop {
  // Only a sorting key; it may differ slightly from the y the thing is drawn at, to settle which
  // of two neighbours lies in front.
  double foot_y;
  // Runs after forest_props has returned, so the functions stored here capture their data by
  // value. The random numbers are drawn at that time too, in sorted order rather than in the order
  // of building.
  std::function<void(cairo_t*, Random&)> draw;
};

// Trees around the clearing: the direction from the middle (degrees, y down:
// 270 is straight up), how far outside the edge, base width, and their crooks.
struct TreeSpot {
  double angle;
  double outward;
  double width;
  double lean;
  double crook;
  double phase;
  int branches;
};

// The angles run from 168 over the top to 14, which leaves the arc between 14 and 168, the bottom
// of the clearing, free of trees.
constexpr TreeSpot ring_trees[] = {
    {168, 40, 46, -30, 10, 0.4, 1}, {186, 36, 40, -20, 12, 2.0, 1}, {204, 30, 44, -40, 14, 1.1, 2},
    {222, 26, 38, -10, 12, 3.0, 1}, {240, 22, 42, 25, 16, 0.2, 1},  {256, 20, 34, -25, 10, 4.1, 1},
    {273, 24, 46, 20, 14, 5.0, 2},  {291, 20, 36, 30, 12, 1.7, 1},  {307, 24, 42, -15, 15, 2.6, 1},
    {323, 26, 38, 35, 11, 0.9, 2},  {340, 30, 44, 30, 13, 3.6, 1},  {357, 36, 40, 20, 12, 4.4, 1},
    {14, 44, 48, 35, 10, 1.3, 1},
};

// Thin hazy trees farther back, above the clearing: base x and y.
constexpr Point far_trees[] = {{140, 205}, {235, 150}, {330, 138}, {420, 122},
                               {515, 128}, {610, 122}, {700, 140}, {790, 152},
                               {880, 200}, {60, 300},  {950, 300}};

void paint_forest_floor(cairo_t* cr, Random& random) {
  paint_linear(
      cr, 0, 0, 0, window_height,
      {{0, palette::forest_deep}, {0.5, palette::forest_floor}, {1, palette::forest_deep}});
  for (int i = 0; i < 160; ++i) {
    const double x = random.uniform(0, window_width), y = random.uniform(0, window_height);
    const double r = random.uniform(10, 40);
    const Colour c =
        random.chance(0.5) ? with_alpha(palette::bush_dark, 0.35) : with_alpha(palette::moss, 0.12);
    fill_ellipse(cr, x, y, r, r * 0.55, c);
  }
}

void paint_far_forest(cairo_t* cr, Random& random) {
  const Bark far_bark = hazy_bark(0.65);
  for (const Point& base : far_trees) {
    Trunk t;
    t.base = base;
    // Above the window's top edge, so the trunks run out of the picture instead of ending in it.
    t.top_y = -30;
    t.width = random.uniform(18, 26);
    t.lean = random.uniform(-20, 20);
    t.crook = random.uniform(6, 10);
    t.crook_phase = random.uniform(0, 2 * pi);
    t.branches = 0;
    t.bark = far_bark;
    t.roots = false;
    draw_trunk(cr, t, random);
  }
  const Foliage far_leaves = hazy_foliage(0.55);
  // The step is drawn anew on each pass, so the bushes stand at uneven distances of 70 to 110
  // pixels.
  for (double x = 20; x < window_width; x += random.uniform(70, 110)) {
    draw_bush(cr, {x, random.uniform(150, 185)}, random.uniform(70, 110), random.uniform(40, 60),
              far_leaves, random);
  }
}

// The patches are scattered over a plain rectangle and may fall outside the clearing; the clip set
// by paint_ground cuts them off.
void paint_grass(cairo_t* cr, const Field& field, Random& random) {
  paint_radial(cr, field.centre.x, field.centre.y - 40, 30, field.centre.x, field.centre.y, 460,
               {{0, palette::grass_sun}, {0.55, palette::grass}, {1, palette::grass_edge}});
  // soft patches of lighter and deeper grass
  for (int i = 0; i < 220; ++i) {
    const double x = random.uniform(60, 950), y = random.uniform(150, 800);
    const double r = random.uniform(14, 40);
    const Colour c = random.chance(0.5) ? with_alpha(palette::grass_sun, 0.12)
                                        : with_alpha(palette::grass_edge, 0.12);
    fill_ellipse(cr, x, y, r, r * 0.5, c);
  }
}

// The worn trail: a band along the trail's centre line, widening toward the viewer.
void trail_band(cairo_t* cr, const std::vector<Point>& centre, double narrow, double wide) {
  std::vector<Point> left, right;
  const std::size_t n = centre.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The direction at a point is taken from its two neighbours; at either end the missing
    // neighbour is replaced by the point itself.
    const Point a = centre[i == 0 ? 0 : i - 1], b = centre[std::min(i + 1, n - 1)];
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    const double u = static_cast<double>(i) / static_cast<double>(n - 1);
    // The square keeps the far part narrow and widens mostly near the viewer. For 30 and 230 the
    // half width is 15 at the start, 40 halfway and 115 at the end.
    const double half = (narrow + (wide - narrow) * u * u) / 2;
    // The offset is the unit normal of the direction times the half width. Because y grows
    // downward, "left" lies on the right of the picture where the trail runs down.
    left.push_back({centre[i].x + dy / len * half, centre[i].y - dx / len * half});
    right.push_back({centre[i].x - dy / len * half, centre[i].y + dx / len * half});
  }
  // One side is reversed so that the outline goes down one edge and back up the other; otherwise
  // it would cross itself.
  std::reverse(right.begin(), right.end());
  left.insert(left.end(), right.begin(), right.end());
  smooth_closed_path(cr, left);
}

void paint_trail(cairo_t* cr, const Field& field, Random& random) {
  // Three bands are laid over each other from wide to narrow, so each leaves a margin of the one
  // below. At the near end the edge colour shows for (230 - 200) / 2 = 15 pixels on each side.
  trail_band(cr, field.trail_centre, 30, 230);
  set_colour(cr, with_alpha(palette::trail_edge, 0.45));
  cairo_fill(cr);
  trail_band(cr, field.trail_centre, 22, 200);
  set_colour(cr, palette::trail);
  cairo_fill(cr);
  trail_band(cr, field.trail_centre, 10, 120);
  set_colour(cr, with_alpha(palette::trail_light, 0.8));
  cairo_fill(cr);
  // pebbles along it
  for (int i = 0; i < 40; ++i) {
    const double u = random.uniform(0.15, 1);
    // Splits the place along the line into a point index and a fraction. With 11 points, u = 0.33
    // gives 3.3, so k = 3 and f = 0.3. At u = 1, k is the last point, so the next index is
    // clamped.
    const auto k = static_cast<std::size_t>(u * static_cast<double>(field.trail_centre.size() - 1));
    const Point a = field.trail_centre[k],
                b = field.trail_centre[std::min(k + 1, field.trail_centre.size() - 1)];
    const double f =
        u * static_cast<double>(field.trail_centre.size() - 1) - static_cast<double>(k);
    // Slightly wider than the sand for most of the way, so some pebbles land in the grass: at u =
    // 0.5 the spread is 40 and the main band's half width about 33.
    const double spread = 20 + 80 * u * u;
    const double x = a.x + (b.x - a.x) * f + random.uniform(-spread, spread),
                 y = a.y + (b.y - a.y) * f;
    fill_ellipse(cr, x, y, random.uniform(2, 4.5), random.uniform(1.5, 2.8),
                 with_alpha(palette::trail_edge, 0.8));
    fill_ellipse(cr, x - 0.8, y - 0.8, 1.2, 0.8, with_alpha(palette::white, 0.5));
  }
}

// How far `p` is from the trail's centre line.
double distance_to_trail(const Field& field, Point p) {
  // Also the answer for a line of fewer than two points, which makes everything count as far away.
  double nearest = 1e9;
  for (std::size_t i = 0; i + 1 < field.trail_centre.size(); ++i) {
    const Point a = field.trail_centre[i], b = field.trail_centre[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Projects p onto the segment and clamps to its ends. From (0, 0) to (10, 0), the point (15,
    // 5) gives 1.5, clamped to 1, and a distance of about 7.1 rather than 5. Successive points
    // must differ, as the squared length is the divisor.
    const double u =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(p.x - a.x - u * dx, p.y - a.y - u * dy));
  }
  return nearest;
}

void paint_meadow_details(cairo_t* cr, const Field& field, Random& random) {
  constexpr double trail_clearance = 60;
  // grass tufts everywhere but the trail's middle
  for (int i = 0; i < 420; ++i) {
    const Point p{random.uniform(70, 940), random.uniform(170, 800)};
    // A skipped tuft has used its position draws but not its size, so a changed trail also alters
    // the later tufts, the flowers and the canopy, which share this stream.
    if (distance_to_trail(field, p) < trail_clearance) continue;
    draw_grass_tuft(cr, p, random.uniform(5, 10), with_alpha(palette::grass_blade, 0.55), random);
  }
  // flower patches, more of them toward the edges
  const Colour petals[] = {palette::flower_white, palette::flower_pink, palette::flower_yellow,
                           palette::flower_lilac};
  for (int patch = 0; patch < 26; ++patch) {
    const double angle = random.uniform(0, 2 * pi);
    // The negative distance puts the patch inside the clearing, 30 to 150 pixels from its edge.
    const Point c = clearing_edge(field, angle, -random.uniform(30, 150));
    // The extra 40 covers the scatter of the flowers, at most about 31 pixels from the patch's
    // middle.
    if (distance_to_trail(field, c) < trail_clearance + 40) continue;
    const Colour colour = petals[patch % 4];
    const int count = random.integer(4, 9);
    for (int k = 0; k < count; ++k) {
      draw_flower(cr, c.x + random.uniform(-28, 28), c.y + random.uniform(-14, 14),
                  random.uniform(2.5, 4), colour, palette::flower_yellow);
    }
  }
  // clover-dark rim where the grass meets the undergrowth
  trace_ground(cr, field);
  set_colour(cr, with_alpha(palette::grass_edge, 0.7));
  // The stroke is centred on the edge and the clip removes its outer half, so 13 pixels of rim
  // remain.
  cairo_set_line_width(cr, 26);
  cairo_stroke(cr);
}

void paint_ground(cairo_t* cr, const Field& field, Random& random) {
  cairo_save(cr);
  trace_ground(cr, field);
  // Clipping uses up the path, which is why the rim traces the ground again. A clip can only
  // shrink, so the restore at the end is what lets the props and canopy paint beyond the clearing.
  cairo_clip(cr);
  paint_grass(cr, field, random);
  paint_trail(cr, field, random);
  paint_meadow_details(cr, field, random);
  cairo_restore(cr);
}

std::vector<Prop> forest_props(const Field& field) {
  std::vector<Prop> props;
  for (const TreeSpot& spot : ring_trees) {
    Trunk t;
    t.base = clearing_edge(field, degrees(spot.angle), spot.outward);
    t.top_y = -40;
    t.width = spot.width;
    t.lean = spot.lean;
    t.crook = spot.crook;
    t.crook_phase = spot.phase;
    t.branches = spot.branches;
    props.push_back({t.base.y, [t](cairo_t* cr, Random& random) { draw_trunk(cr, t, random); }});
  }
  // bushes hugging the edge of the clearing, except along the bottom where the trail leaves
  for (double a = 140; a <= 400; a += 9.5) {
    const double angle = degrees(a);
    // With y pointing down, a positive sine is the lower side. Bushes there stand farther out at a
    // fixed width; the others vary from 60 to 85 pixels.
    const bool low_side = std::sin(angle) > 0.25;
    const Point base = clearing_edge(field, angle, low_side ? 26 : 12);
    const double w = low_side ? 70 : 60 + 25 * std::abs(std::cos(angle * 3.0));
    props.push_back({base.y, [base, w](cairo_t* cr, Random& random) {
                       draw_bush(cr, base, w, w * 0.55, Foliage{}, random);
                     }});
  }
  // low things by the edge
  constexpr double fern_angles[] = {150, 196, 231, 284, 331, 22, 40};
  for (double a : fern_angles) {
    const Point base = clearing_edge(field, degrees(a), 8);
    // The added 1 puts the fern in front of a bush or tree standing at the same height; mushrooms
    // get 2 to come after ferns and rocks.
    props.push_back({base.y + 1, [base](cairo_t* cr, Random& random) {
                       draw_fern(cr, base, 26, palette::fern, random);
                     }});
  }
  constexpr double mushroom_angles[] = {213, 265, 314, 8};
  for (double a : mushroom_angles) {
    const Point base = clearing_edge(field, degrees(a), 10);
    props.push_back({base.y + 2, [base](cairo_t* cr, Random&) { draw_mushroom(cr, base, 13); }});
  }
  constexpr double rock_angles[] = {176, 248, 300, 350};
  for (double a : rock_angles) {
    const Point base = clearing_edge(field, degrees(a), 16);
    props.push_back(
        {base.y + 1, [base](cairo_t* cr, Random& random) { draw_rock(cr, base, 26, random); }});
  }
  // the foreground corners: big bushes and ferns framing the way out
  const Point corner_bushes[] = {{60, 812}, {190, 822}, {840, 822}, {960, 812}};
  for (const Point& base : corner_bushes) {
    props.push_back({base.y, [base](cairo_t* cr, Random& random) {
                       draw_bush(cr, base, 170, 120, Foliage{}, random);
                     }});
  }
  const Point corner_ferns[] = {{262, 806}, {770, 806}, {20, 700}, {985, 690}};
  for (const Point& base : corner_ferns) {
    props.push_back({base.y, [base](cairo_t* cr, Random& random) {
                       draw_fern(cr, base, 46, palette::fern, random);
                     }});
  }
  const Point sign{885, 738};
  props.push_back({sign.y, [sign](cairo_t* cr, Random&) { draw_signpost(cr, sign, 64); }});
  // Stable, so things with equal feet keep the order they were added in, and with it their share
  // of the random stream.
  std::stable_sort(props.begin(), props.end(),
                   [](const Prop& a, const Prop& b) { return a.foot_y < b.foot_y; });
  return props;
}

void paint_light(cairo_t* cr, const Field& field) {
  // warm sun on the clearing
  cairo_save(cr);
  // Screen blending can only lighten what is already painted, so glow and shafts never dull the
  // picture.
  cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
  soft_glow(cr, field.centre.x + 20, field.centre.y - 60, 420, with_alpha(palette::sunlight, 0.28));
  // slanting shafts of light through the leaves
  constexpr double shafts[][2] = {{250, 40}, {470, 60}, {640, 34}, {820, 50}};
  for (const auto& shaft : shafts) {
    const double x = shaft[0], w = shaft[1];
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, window_height);
    // The fade reaches zero at 80 percent of the window's height, so the slanted lower edge of a
    // shaft does not show.
    add_stop(fade, 0, with_alpha(palette::sunlight, 0.16));
    add_stop(fade, 0.8, with_alpha(palette::sunlight, 0));
    cairo_set_source(cr, fade);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + w, 0);
    // Each shaft leans right and widens by 80 pixels: the first covers 250 to 290 at the top and
    // 430 to 550 at the bottom.
    cairo_line_to(cr, x + w + 260, window_height);
    cairo_line_to(cr, x + 180, window_height);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; this gives up ours, which would
    // otherwise leak once per shaft.
    cairo_pattern_destroy(fade);
  }
  // Puts the former blending back before the corners are painted, as screen blending could not
  // darken them.
  cairo_restore(cr);
  // darker corners
  paint_radial(cr, window_width / 2.0, window_height / 2.0, 330, window_width / 2.0,
               window_height / 2.0, 680,
               {{0, with_alpha(palette::night, 0)}, {1, with_alpha(palette::night, 0.45)}});
}

}  // namespace

// Starts its own stream on each call, so the props come out the same whether drawn alone or within
// the background, however many numbers the ground used.
void draw_forest_props(cairo_t* cr, const Field& field) {
  Random random(props_seed);
  for (const Prop& prop : forest_props(field)) prop.draw(cr, random);
}

void draw_background(cairo_t* cr, const Field& field) {
  cairo_save(cr);
  Random random(background_seed);
  paint_forest_floor(cr, random);
  paint_far_forest(cr, random);
  paint_ground(cr, field, random);
  draw_forest_props(cr, field);
  // Comes after the props to cover the tops of the trunks, and carries on the stream that the
  // ground left off.
  draw_canopy(cr, -40, window_width + 40, 70,
              Foliage{palette::canopy_dark, palette::canopy, palette::canopy_light}, random);
  paint_light(cr, field);
  cairo_restore(cr);
}

}  // namespace forge
