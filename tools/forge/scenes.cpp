// The storybook pictures: the main menu, and the win and lose screens (a
// glade with the gnatlings' home tree, in golden light or at dusk).
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "characters.hpp"
#include "field.hpp"
#include "forest.hpp"
#include "forge.hpp"
#include "palette.hpp"
#include "random.hpp"
#include "shapes.hpp"
#include "text.hpp"

namespace forge {
namespace {

// The sky gradient ends here and its last colour carries on below. The meadow begins ten pixels
// lower, and tufts and flowers grow with their distance from this line.
constexpr double horizon = 455;         // where the meadow meets the far forest
constexpr Point result_line{500, 690};  // where the game writes the win or lose line
// The strip's gradient stays dark up to 0.8 of this width, x = 376, and has faded out completely
// by x = 470.
constexpr double calm_width = 470;      // of the darker strip under the menu's buttons

// Each picture starts from its own seed, so adding a random draw to one leaves the others
// unchanged. The swarm has a separate seed, so changes to the glade or the trees do not move the
// gnatlings.
constexpr std::uint64_t menu_seed = 0x3e2, win_seed = 0x717, lose_seed = 0x105e, swarm_seed = 0x5a4;

// Light and colour of one picture of the glade.
struct Mood {
  Colour sky_top, sky_glow;
  Colour meadow_far, meadow_near;
  // This is the nearer layer's value; paint_far_trees adds 0.25 for the layer behind.
  double haze;  // of the far trees
  Colour tint;  // laid over everything at the end
  double tint_alpha;
};

// The menu is not passed through paint_tint, so this tint colour has no effect; its strength is
// zero as well.
constexpr Mood morning{
    hex(0xcfe6c0), hex(0xfff4c8), hex(0xa9d47e), hex(0x6fa35a), 0.55, hex(0xfff1b8), 0.0};
constexpr Mood golden{hex(0xf6d3a0), hex(0xfff0b8), hex(0xb8d47a), hex(0x6f9a52),
                      0.5,           hex(0xffb070), 0.12};
constexpr Mood dusk{hex(0x2c3558), hex(0x7f7aa6), hex(0x4f6a63), hex(0x2c4440),
                    0.45,          hex(0x24305a), 0.35};

void paint_sky(cairo_t* cr, const Mood& mood) {
  paint_linear(cr, 0, 0, 0, horizon, {{0, mood.sky_top}, {1, mood.sky_glow}});
}

// Paints the farther layer first and the nearer one over it. The number of trees and bushes
// depends on the random steps, so a change to these ranges also shifts what later painters draw
// from the same generator.
void paint_far_trees(cairo_t* cr, const Mood& mood, Random& random) {
  for (int layer = 0; layer < 2; ++layer) {
    // Layer 0 is the hazier one: at dusk it gets 0.45 + 0.25 = 0.70, and layer 1 gets 0.45.
    const double haze = mood.haze + 0.25 * (1 - layer);
    const Bark bark = hazy_bark(haze);
    const Foliage leaves = hazy_foliage(haze);
    for (double x = random.uniform(-20, 40); x < window_width + 40; x += random.uniform(70, 130)) {
      Trunk t;
      t.base = {x, horizon + 8 + layer * 10};
      t.top_y = 40;
      t.width = random.uniform(12, 20) + layer * 10;
      t.lean = random.uniform(-40, 40);
      t.crook = random.uniform(8, 18);
      t.crook_phase = random.uniform(0, 2 * pi);
      t.branches = 0;
      t.bark = bark;
      t.roots = false;
      draw_trunk(cr, t, random);
    }
    // Leaves and bushes come after the layer's trunks so that they lie over them.
    draw_canopy(cr, -40, window_width + 40, 110 - layer * 20, leaves, random);
    for (double x = 0; x < window_width + 60; x += random.uniform(60, 100)) {
      draw_bush(cr, {x, horizon + 14 + layer * 8}, random.uniform(80, 130), random.uniform(40, 60),
                leaves, random);
    }
  }
}

void paint_meadow(cairo_t* cr, const Mood& mood, Random& random) {
  cairo_pattern_t* meadow = cairo_pattern_create_linear(0, horizon, 0, window_height);
  add_stop(meadow, 0, mood.meadow_far);
  add_stop(meadow, 1, mood.meadow_near);
  cairo_set_source(cr, meadow);
  // The top edge at y = 465 hides the feet of the nearer trunks, which stand at 473. The height
  // runs ten pixels past the bottom of the picture, where the canvas cuts it off.
  cairo_rectangle(cr, 0, horizon + 10, window_width, window_height - horizon);
  cairo_fill(cr);
  cairo_pattern_destroy(meadow);
  for (int i = 0; i < 260; ++i) {
    const double y = random.uniform(horizon + 20, window_height);
    // Depth is 0 at the horizon and 1 at the bottom edge, so tufts grow from about 4 to 14 units
    // towards the viewer.
    const double depth = (y - horizon) / (window_height - horizon);
    draw_grass_tuft(cr, {random.uniform(0, window_width), y}, 4 + 10 * depth,
                    with_alpha(mix(mood.meadow_near, palette::forest_deep, 0.3), 0.6), random);
  }
  const Colour petals[] = {palette::flower_white, palette::flower_pink, palette::flower_yellow,
                           palette::flower_lilac};
  for (int i = 0; i < 90; ++i) {
    const double y = random.uniform(horizon + 25, window_height);
    const double depth = (y - horizon) / (window_height - horizon);
    draw_flower(cr, random.uniform(0, window_width), y, 2 + 4 * depth, petals[i % 4],
                palette::flower_yellow);
  }
}

// Two crooked trees framing the picture at its sides.
void paint_side_trees(cairo_t* cr, Random& random) {
  const Trunk left{{70, 600}, -40, 70, -40, 18, 0.8, 2, Bark{}, true};
  const Trunk right{{935, 620}, -40, 78, 35, 16, 2.4, 2, Bark{}, true};
  draw_trunk(cr, left, random);
  draw_trunk(cr, right, random);
  // Painted after both trunks to cover them with leaves, and 60 pixels wider than the window on
  // each side so that no end of the canopy shows.
  draw_canopy(cr, -60, window_width + 60, 80,
              Foliage{palette::canopy_dark, palette::canopy, palette::canopy_light}, random);
}

void paint_tint(cairo_t* cr, const Mood& mood) {
  if (mood.tint_alpha <= 0) return;
  cairo_save(cr);
  // Multiplying can only darken. At dusk, with strength 0.35, red keeps 1 - 0.35 * (1 - 0.14),
  // about 70% of its value, and blue about 77%, so the picture turns bluer as it darkens.
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  set_colour(cr, with_alpha(mood.tint, mood.tint_alpha));
  cairo_paint(cr);
  cairo_restore(cr);
}

// A soft darker oval at the bottom middle, under the result line.
void paint_text_shelf(cairo_t* cr) {
  constexpr double reach = 330, flatness = 0.35;
  cairo_save(cr);
  cairo_translate(cr, result_line.x, result_line.y);
  // Squashes the round gradient into an oval reaching 330 pixels sideways but only 115.5 up and
  // down. The paint covers the whole canvas, so the last stop must be fully transparent or
  // everything outside the oval would darken too.
  cairo_scale(cr, 1, flatness);
  paint_radial(cr, 0, 0, 40, 0, 0, reach,
               {{0, with_alpha(palette::night, 0.45)}, {1, with_alpha(palette::night, 0)}});
  cairo_restore(cr);
}

// Works from back to front; the meadow must follow the trees to cover their feet. All three steps
// must keep their order, as the last two share one run of random numbers.
void paint_glade(cairo_t* cr, const Mood& mood, Random& random) {
  paint_sky(cr, mood);
  paint_far_trees(cr, mood, random);
  paint_meadow(cr, mood, random);
}

// The gnatlings' home: a wide old tree with a round hollow.
void paint_home_tree(cairo_t* cr, bool lit, Random& random) {
  const Point base{520, 575};
  const Trunk tree{base, -40, 150, 30, 14, 1.6, 3, Bark{}, true};
  draw_trunk(cr, tree, random);
  const Point hollow{528, 440};
  ellipse_path(cr, hollow.x, hollow.y, 34, 44);
  fill_and_outline(cr, palette::bark_dark, mix(palette::bark_dark, palette::black, 0.3), 4);
  if (lit) {
    // The glow goes down first, then the lamplight and its smaller, brighter core, so the hollow
    // looks brightest inside.
    soft_glow(cr, hollow.x, hollow.y + 4, 70, with_alpha(palette::glow_warm, 0.55));
    ellipse_path(cr, hollow.x, hollow.y + 4, 24, 34);
    set_colour(cr, palette::lamplight);
    cairo_fill(cr);
    ellipse_path(cr, hollow.x, hollow.y + 10, 16, 22);
    set_colour(cr, palette::lamplight_core);
    cairo_fill(cr);
  }
  // a little round door below, and a lantern
  ellipse_path(cr, 500, 548, 22, 26);
  fill_and_outline(cr, palette::wood, palette::wood_dark, 3);
  fill_ellipse(cr, 512, 550, 2.5, 2.5, palette::gold);
  soft_glow(cr, 590, 520, lit ? 36 : 14,
            with_alpha(lit ? palette::glow_warm : palette::dusk_blue, lit ? 0.8 : 0.5));
  ellipse_path(cr, 590, 520, 8, 10);
  fill_and_outline(cr, lit ? palette::lamplight : palette::lamp_unlit, palette::wood_dark, 2);
}

void save(const Canvas& canvas, const std::filesystem::path& file) {
  canvas.save_jpg(file, picture_quality);
}

// A flight path of dots behind a gnatling.
void paint_trail_dots(cairo_t* cr, const std::vector<Point>& path, Colour colour) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Dots grow along the path, so its last point should be the one nearest the gnatling. Four
    // points give radii 1.5, 2.125, 2.75 and 3.375. An empty path draws nothing.
    const double r = 1.5 + 2.5 * static_cast<double>(i) / static_cast<double>(path.size());
    fill_ellipse(cr, path[i].x, path[i].y, r, r, with_alpha(colour, 0.5));
  }
}

void draw_main_menu(Canvas& canvas, const Font& font) {
  cairo_t* cr = canvas.cr();
  Random random(menu_seed);
  paint_glade(cr, morning, random);
  paint_side_trees(cr, random);
  // sunlight from behind the title
  cairo_save(cr);
  // Screen blending only lightens. It is confined to this save and restore, since the dark strip
  // that follows needs normal painting.
  cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
  soft_glow(cr, 700, 300, 420, with_alpha(palette::sunlight, 0.5));
  cairo_restore(cr);
  // the left third stays calm and darker under the buttons and the note track
  paint_linear(cr, 0, 0, calm_width, 0,
               {{0, with_alpha(palette::forest_deep, 0.88)},
                {0.8, with_alpha(palette::forest_deep, 0.78)},
                {1, with_alpha(palette::forest_deep, 0)}});

  // Zumi with the swarm around her, and notes in the air
  place_zumi(cr, {700, 690}, 3.2, Facing::down_right, 0);
  struct Flier {
    Point at;
    double scale;
    // Index into gnatling_looks.
    int look;
    bool right;
    int frame;
  };
  constexpr Flier fliers[] = {{{560, 470}, 2.6, 0, true, 0}, {{850, 500}, 2.4, 1, false, 2},
                              {{620, 330}, 2.0, 2, true, 1}, {{880, 340}, 2.2, 3, false, 0},
                              {{505, 600}, 2.0, 1, true, 2}, {{905, 610}, 1.8, 0, false, 1}};
  // Each of the two trails ends just behind one of the first two fliers, so moving either flier
  // means moving its dots.
  paint_trail_dots(cr, {{470, 520}, {490, 500}, {512, 486}, {534, 476}}, palette::white);
  paint_trail_dots(cr, {{950, 540}, {930, 525}, {905, 512}, {880, 504}}, palette::white);
  for (const Flier& f : fliers)
    place_gnatling(cr, f.at, f.scale, gnatling_looks[f.look], f.right, f.frame);
  draw_quaver(cr, 760, 420, 34, with_alpha(palette::white, 0.85));
  draw_quaver(cr, 640, 560, 26, with_alpha(palette::white, 0.8));
  draw_quaver(cr, 830, 250, 24, with_alpha(palette::white, 0.75));
  // the title
  constexpr Point title{705, 175};
  // This copy, shifted right and down and all in the outline colour, is the title's shadow, so it
  // must be drawn before the bright lettering.
  draw_lettering(cr, font, "Баззабаут", title.x + 3, title.y + 5,
                 {88, palette::title_outline, palette::title_outline, 6});
  draw_lettering(cr, font, "Баззабаут", title.x, title.y,
                 {88, palette::title, palette::title_outline, 5});
  for (const Point p : {Point{470, 110}, Point{935, 205}, Point{560, 220}, Point{890, 95}}) {
    draw_sparkle(cr, p.x, p.y, 10, with_alpha(palette::white, 0.9));
  }
}

void draw_result(Canvas& canvas, bool won) {
  cairo_t* cr = canvas.cr();
  Random random(won ? win_seed : lose_seed);
  const Mood& mood = won ? golden : dusk;
  paint_glade(cr, mood, random);
  paint_home_tree(cr, won, random);
  paint_side_trees(cr, random);
  if (won) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
    soft_glow(cr, 520, 420, 380, with_alpha(palette::sunlight, 0.35));
    cairo_restore(cr);
    place_zumi(cr, {330, 640}, 2.6, Facing::down_right, 2);
    // the whole swarm, home again, swirling round their tree
    Random swarm(swarm_seed);
    for (int i = 0; i < 26; ++i) {
      const double angle = swarm.uniform(0, 2 * pi);
      const double reach = swarm.uniform(90, 300);
      // Stretches the ring sideways: at the full reach of 300 a gnatling is up to 390 pixels left
      // or right of the tree but only 180 above or below.
      const Point at{520 + std::cos(angle) * reach * 1.3, 380 + std::sin(angle) * reach * 0.6};
      // A negative cosine means the gnatling is left of the tree, and that sets the flag for
      // facing right, so the swarm turns towards home.
      place_gnatling(cr, at, swarm.uniform(1.3, 2.2), gnatling_looks[i % 4], std::cos(angle) < 0,
                     i % wing_frames);
    }
    // The sparkles continue the swarm's random numbers, so changing the count of gnatlings moves
    // them as well.
    for (int i = 0; i < 14; ++i) {
      draw_sparkle(cr, swarm.uniform(150, 880), swarm.uniform(120, 560), swarm.uniform(4, 9),
                   with_alpha(palette::white, 0.8));
    }
  } else {
    // Zumi alone, looking at the dark hollow; leaves drift down
    place_zumi(cr, {380, 650}, 2.6, Facing::up_right, 0);
    for (int i = 0; i < 18; ++i) {
      // Each leaf is drawn at the origin under its own shift and turn; without the restore these
      // would add up from leaf to leaf.
      cairo_save(cr);
      cairo_translate(cr, random.uniform(60, 940), random.uniform(80, 600));
      cairo_rotate(cr, random.uniform(0, pi));
      fill_ellipse(cr, 0, 0, 4, 8,
                   with_alpha(mix(palette::bark_light, palette::dusk_blue, 0.4), 0.8));
      cairo_restore(cr);
    }
  }
  // The tint comes after the figures so that they share the scene's light, and before the shelf so
  // that the shelf keeps its own colour.
  paint_tint(cr, mood);
  paint_text_shelf(cr);
}

}  // namespace

// Called once for each picture set. The generators are seeded afresh inside every drawing, so both
// sizes show the same scene.
void forge_scenes(const Pictures& images, const Font& font) {
  {
    // The canvas is opaque because JPEG has no transparency. The enclosing block releases it
    // before the result canvases are made.
    Canvas menu(images, window_width, window_height, Canvas::Kind::opaque);
    draw_main_menu(menu, font);
    save(menu, images / "main_menu.jpg");
  }
  for (const bool won : {true, false}) {
    Canvas result(images, window_width, window_height, Canvas::Kind::opaque);
    draw_result(result, won);
    save(result, images / (won ? "win_screen.jpg" : "lose_screen.jpg"));
  }
}

}  // namespace forge
