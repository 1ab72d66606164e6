// The gnatlings: round fluffy fliers with big eyes and buzzing wings, in four
// colours, facing left or right.
#include <iterator>
#include <string>

#include "canvas.hpp"
#include "characters.hpp"
#include "forge.hpp"
#include "shapes.hpp"

namespace forge {
namespace {

// The middle and radius of the body in frame units. The other parts are placed by offsets from
// these, so moving the body carries them along.
constexpr double body_x = 15, body_y = 18.5, body_r = 9.5;
constexpr double outline = 1.4;

// The wings' tilt (radians) and the body's rise, per wing frame.
struct Beat {
  double tilt;
  double bob;
};
// Negative values tilt the wing back and lift the body, since y grows downward. Level appears
// twice, so the loop runs up, level, down, level and never jumps.
constexpr Beat beats[wing_frames] = {{-0.55, -0.6}, {0.0, 0.0}, {0.5, 0.6}, {0.0, 0.0}};

// The origin moves to the root, so the tilt swings the wing about its joint. The ellipse reaches
// 0.05 of the length past the root: at length 12 it runs from 12.6 above to 0.6 below, leaving no
// gap at the body.
void draw_wing(cairo_t* cr, double root_x, double root_y, double tilt, double length) {
  cairo_save(cr);
  cairo_translate(cr, root_x, root_y);
  // The fixed -0.5 leans a level wing toward the tail; a tilt of 0.5 cancels it and stands the
  // wing upright.
  cairo_rotate(cr, -0.5 + tilt);
  ellipse_path(cr, -length * 0.15, -length * 0.5, length * 0.36, length * 0.55);
  fill_and_outline(cr, with_alpha(palette::white, 0.85), hex(0x7d93b8), 1.0);
  fill_ellipse(cr, -length * 0.25, -length * 0.65, length * 0.12, length * 0.2,
               with_alpha(hex(0xdff1ff), 0.9));
  cairo_restore(cr);
}

void draw_antenna(cairo_t* cr, double x, double y, double tip_x, double tip_y,
                  const GnatlingLook& look) {
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + 0.5, y - 3, tip_x - 2, tip_y + 1, tip_x, tip_y);
  set_colour(cr, palette::ink);
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
  ellipse_path(cr, tip_x, tip_y, 1.6, 1.6);
  fill_and_outline(cr, look.light, palette::ink, 0.9);
}

// The pupil sits off centre toward +x, the way the gnatling faces, and ends at 0.92 r, just inside
// the white.
void draw_eye(cairo_t* cr, double x, double y, double r) {
  ellipse_path(cr, x, y, r, r * 1.15);
  fill_and_outline(cr, palette::white, palette::ink, 0.9);
  fill_ellipse(cr, x + r * 0.3, y + r * 0.15, r * 0.62, r * 0.75, palette::ink);
  fill_ellipse(cr, x + r * 0.5, y - r * 0.3, r * 0.25, r * 0.25, palette::white);
}

}  // namespace

// Paints from back to front, always facing right. `frame` wraps round the beats but must not be
// negative, as % keeps the sign.
void draw_gnatling(cairo_t* cr, const GnatlingLook& look, bool facing_right, int frame) {
  const Beat beat = beats[frame % wing_frames];
  cairo_save(cr);
  if (!facing_right) {
    // Shift first, then flip: x becomes gnatling_size - x, so the mirrored picture stays inside
    // the frame.
    cairo_translate(cr, gnatling_size, 0);
    cairo_scale(cr, -1, 1);
  }
  // the back wing, behind the body
  draw_wing(cr, body_x - 3, body_y - 7 + beat.bob, beat.tilt - 0.35, 11);
  // Everything below rides on this shift. The back wing came before it and so adds the bob itself;
  // the near wing must not.
  cairo_translate(cr, 0, beat.bob);
  // a little stinger tail and dangling feet
  cairo_move_to(cr, body_x - body_r + 1.5, body_y - 1.5);
  cairo_line_to(cr, body_x - body_r - 3.5, body_y + 1.5);
  cairo_line_to(cr, body_x - body_r + 2, body_y + 3);
  cairo_close_path(cr);
  fill_and_outline(cr, look.shade, palette::ink, 1.0);
  // Feet come before the body, which covers their tops.
  for (const double fx : {body_x - 2.5, body_x + 2.5}) {
    ellipse_path(cr, fx, body_y + body_r + 0.3, 1.6, 1.3);
    fill_and_outline(cr, look.shade, palette::ink, 0.9);
  }
  // the round fluffy body with a light belly and a soft stripe
  ellipse_path(cr, body_x, body_y, body_r, body_r * 0.95);
  fill_and_outline(cr, look.body, palette::ink, outline);
  // The shade ellipse reaches below the body, so the clip trims it. The restore must come before
  // the antennae and near wing, or they would be cut off too.
  cairo_save(cr);
  ellipse_path(cr, body_x, body_y, body_r, body_r * 0.95);
  cairo_clip(cr);
  fill_ellipse(cr, body_x - 3, body_y + 9, 9, 4.5, with_alpha(look.shade, 0.6));
  fill_ellipse(cr, body_x + 1, body_y + 4, 6, 3.5, with_alpha(look.light, 0.75));
  fill_ellipse(cr, body_x - 3.5, body_y - 5, 3.2, 2.2, with_alpha(palette::white, 0.6));
  cairo_restore(cr);
  // antennae, eyes and a blush, toward the front (right)
  draw_antenna(cr, body_x + 1, body_y - body_r + 1, body_x + 4, body_y - body_r - 5, look);
  draw_antenna(cr, body_x + 5, body_y - body_r + 2, body_x + 10, body_y - body_r - 3, look);
  draw_eye(cr, body_x + 1.8, body_y - 1, 2.5);
  draw_eye(cr, body_x + 6.8, body_y - 0.5, 2.2);
  fill_ellipse(cr, body_x + 7.5, body_y + 4, 1.8, 1.1, with_alpha(palette::cheek, 0.85));
  // the near wing, over the body
  draw_wing(cr, body_x - 1, body_y - 7, beat.tilt, 12);
  cairo_restore(cr);
}

void place_gnatling(cairo_t* cr, Point centre, double scale, const GnatlingLook& look,
                    bool facing_right, int frame) {
  cairo_save(cr);
  // `centre` is the middle of the frame, not of the body, so half the scaled frame is taken off.
  cairo_translate(cr, centre.x - gnatling_size * scale / 2, centre.y - gnatling_size * scale / 2);
  cairo_scale(cr, scale, scale);
  draw_gnatling(cr, look, facing_right, frame);
  cairo_restore(cr);
}

void forge_gnatlings(const Pictures& images) {
  // Looks and colour names are paired by index, so adding to just one list stops the build.
  static_assert(std::size(gnatling_looks) == buzz::GNATLING_COLOURS.size());
  for (std::size_t type = 0; type < buzz::GNATLING_COLOURS.size(); ++type) {
    const GnatlingLook& look = gnatling_looks[type];
    for (const bool right : {false, true}) {
      for (int frame = 0; frame < wing_frames; ++frame) {
        // A fresh canvas for each frame keeps earlier wing positions from showing through.
        Canvas canvas(images, gnatling_size, gnatling_size, Canvas::Kind::translucent);
        draw_gnatling(canvas.cr(), look, right, frame);
        canvas.save_png(
            images /
            buzz::frame_file(buzz::gnatling_stem(buzz::GNATLING_COLOURS[type], right), frame + 1));
      }
    }
  }
}

}  // namespace forge
