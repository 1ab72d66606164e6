// Zumi: a small girl in a lilac leaf-hood and a pink dress, seen from above
// and in front, walking toward the four diagonals.
#include <cmath>
#include <string>

#include "canvas.hpp"
#include "characters.hpp"
#include "forge.hpp"
#include "shapes.hpp"

namespace forge {
namespace {

constexpr double outline = 1.3;
constexpr double head_x = 32, head_y = 27, head_r = 15;

struct Pose {
  double bob;        // the body rises on the passing pose
  double near_step;  // how far the nearer foot is ahead (+) or behind (-)
  double arm_swing;  // hands forward (+) or back (-)
};

Pose pose_of(int frame) {
  constexpr Pose poses[walk_frames] = {{0, 0, 0}, {0, 2.5, 2}, {-1.2, 0, 0}, {0, -2.5, -2}};
  return poses[frame % walk_frames];
}

bool faces_down(Facing f) { return f == Facing::down_left || f == Facing::down_right; }
bool faces_left(Facing f) { return f == Facing::down_left || f == Facing::up_left; }

void draw_boot(cairo_t* cr, double x, double y) {
  // a short leg, then the boot
  cairo_move_to(cr, x, y - 8);
  cairo_line_to(cr, x, y - 2);
  set_colour(cr, palette::ink);
  cairo_set_line_width(cr, 4.6);
  cairo_stroke_preserve(cr);
  set_colour(cr, palette::collar);
  cairo_set_line_width(cr, 2.4);
  cairo_stroke(cr);
  ellipse_path(cr, x, y, 4.2, 3);
  fill_and_outline(cr, palette::boots, palette::ink, outline);
}

// Feet step along the facing: toward the viewer (down) or away (up), and to the right.
void draw_feet(cairo_t* cr, const Pose& p, bool down) {
  const double forward = down ? 1 : -1;
  const double near_x = 36.5, far_x = 27.5;
  draw_boot(cr, far_x - p.near_step * 0.6, zumi_foot_y - 1.5 - p.near_step * 0.5 * forward);
  draw_boot(cr, near_x + p.near_step * 0.6, zumi_foot_y - 1.5 + p.near_step * 0.5 * forward);
}

void dress_path(cairo_t* cr, double top) {
  const double hem = 62;
  cairo_move_to(cr, 24, top);
  cairo_curve_to(cr, 21, top + 8, 17, hem - 6, 16.5, hem);
  // scalloped hem
  constexpr int scallops = 5;
  for (int i = 0; i < scallops; ++i) {
    const double x0 = 16.5 + 31.0 * i / scallops, x1 = 16.5 + 31.0 * (i + 1) / scallops;
    cairo_curve_to(cr, x0 + 1, hem + 3, x1 - 1, hem + 3, x1, hem);
  }
  cairo_curve_to(cr, 47, hem - 6, 43, top + 8, 40, top);
  cairo_close_path(cr);
}

void draw_arm(cairo_t* cr, double shoulder_x, double shoulder_y, double hand_x, double hand_y) {
  cairo_move_to(cr, shoulder_x, shoulder_y);
  cairo_line_to(cr, hand_x, hand_y);
  set_colour(cr, palette::ink);
  cairo_set_line_width(cr, 6.2);
  cairo_stroke_preserve(cr);
  set_colour(cr, palette::dress_shade);
  cairo_set_line_width(cr, 3.8);
  cairo_stroke(cr);
  ellipse_path(cr, hand_x, hand_y + 0.5, 2.3, 2.3);
  fill_and_outline(cr, palette::skin, palette::ink, 1.0);
}

void draw_body(cairo_t* cr, const Pose& p, bool down) {
  const double top = 41;
  const double swing = down ? p.arm_swing : -p.arm_swing;
  draw_arm(cr, 24, top + 3, 19 - swing * 0.4, top + 13 + swing * 0.6);
  draw_arm(cr, 40, top + 3, 45 + swing * 0.4, top + 13 - swing * 0.6);
  dress_path(cr, top);
  fill_and_outline(cr, palette::dress, palette::ink, outline);
  // shading on the far side and a light fold
  cairo_save(cr);
  dress_path(cr, top);
  cairo_clip(cr);
  fill_ellipse(cr, 46, 56, 8, 12, with_alpha(palette::dress_shade, 0.7));
  fill_ellipse(cr, 25, 52, 3, 8, with_alpha(palette::white, 0.25));
  cairo_restore(cr);
  if (down) {
    // a white collar and a little button row
    cairo_move_to(cr, 25, top + 0.5);
    cairo_curve_to(cr, 27, top + 5, 37, top + 5, 39, top + 0.5);
    cairo_close_path(cr);
    fill_and_outline(cr, palette::collar, palette::ink, 1.0);
    fill_ellipse(cr, 34, top + 9, 1.1, 1.1, palette::collar);
    fill_ellipse(cr, 34.5, top + 13, 1.1, 1.1, palette::collar);
  } else {
    // the hood's short cape over her back
    cairo_move_to(cr, 22.5, top - 1);
    cairo_curve_to(cr, 21, top + 6, 24, top + 12, 32, top + 12);
    cairo_curve_to(cr, 40, top + 12, 43, top + 6, 41.5, top - 1);
    cairo_close_path(cr);
    fill_and_outline(cr, palette::hood, palette::ink, outline);
  }
}

// The hood's leaf tip and a little flower, on top of the head.
void draw_hood_crest(cairo_t* cr) {
  cairo_move_to(cr, 30, head_y - head_r + 2);
  cairo_curve_to(cr, 28, head_y - head_r - 7, 36, head_y - head_r - 10, 42, head_y - head_r - 9);
  cairo_curve_to(cr, 39, head_y - head_r - 4, 38, head_y - head_r, 35, head_y - head_r + 2);
  cairo_close_path(cr);
  fill_and_outline(cr, palette::hood, palette::ink, outline);
  // a green sprout
  cairo_move_to(cr, 31, head_y - head_r + 1);
  cairo_curve_to(cr, 27, head_y - head_r - 4, 23, head_y - head_r - 4, 21, head_y - head_r - 2);
  cairo_curve_to(cr, 24, head_y - head_r + 1, 28, head_y - head_r + 2, 31, head_y - head_r + 1);
  fill_and_outline(cr, palette::bush_light, palette::ink, 1.0);
}

void draw_head_front(cairo_t* cr) {
  // hair behind the face
  ellipse_path(cr, head_x, head_y + 2, head_r + 1.5, head_r);
  fill_and_outline(cr, palette::hair, palette::ink, outline);
  // face
  ellipse_path(cr, head_x + 1, head_y + 3, head_r - 2.5, head_r - 3.5);
  fill_and_outline(cr, palette::skin, palette::ink, outline);
  // the hood over the crown, framing the face
  cairo_move_to(cr, head_x - head_r - 1.5, head_y + 6);
  cairo_curve_to(cr, head_x - head_r - 3, head_y - head_r - 2, head_x + head_r + 3,
                 head_y - head_r - 2, head_x + head_r + 1.5, head_y + 6);
  cairo_curve_to(cr, head_x + head_r - 2, head_y - 5, head_x - head_r + 4, head_y - 7,
                 head_x - head_r - 1.5, head_y + 6);
  cairo_close_path(cr);
  fill_and_outline(cr, palette::hood, palette::ink, outline);
  fill_ellipse(cr, head_x - 6, head_y - 10, 5, 2.4, with_alpha(palette::hood_light, 0.8));
  // bangs
  cairo_move_to(cr, head_x - 9, head_y - 3);
  cairo_curve_to(cr, head_x - 4, head_y - 1, head_x + 2, head_y + 1, head_x + 4, head_y - 3);
  cairo_curve_to(cr, head_x + 6, head_y, head_x + 10, head_y, head_x + 12, head_y - 3);
  cairo_curve_to(cr, head_x + 8, head_y - 8, head_x - 6, head_y - 9, head_x - 9, head_y - 3);
  fill_and_outline(cr, palette::hair_light, palette::ink, 1.0);
  // eyes, turned a little to the right
  for (const double ex : {head_x - 3.5, head_x + 6.5}) {
    ellipse_path(cr, ex, head_y + 4, 2.3, 3.1);
    set_colour(cr, palette::ink);
    cairo_fill(cr);
    fill_ellipse(cr, ex + 0.8, head_y + 2.8, 0.9, 1.1, palette::white);
  }
  fill_ellipse(cr, head_x - 7, head_y + 8.5, 2.6, 1.5, with_alpha(palette::cheek, 0.8));
  fill_ellipse(cr, head_x + 10, head_y + 8.5, 2.4, 1.5, with_alpha(palette::cheek, 0.8));
  cairo_move_to(cr, head_x + 0.5, head_y + 9);
  cairo_curve_to(cr, head_x + 1.5, head_y + 10.8, head_x + 3.5, head_y + 10.8, head_x + 4.5,
                 head_y + 9);
  set_colour(cr, palette::ink);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

void draw_head_back(cairo_t* cr) {
  // the hood covers the back of her head down to the nape
  ellipse_path(cr, head_x, head_y + 1, head_r + 1, head_r + 0.5);
  fill_and_outline(cr, palette::hood, palette::ink, outline);
  fill_ellipse(cr, head_x - 5, head_y - 7, 6, 3.5, with_alpha(palette::hood_light, 0.75));
  fill_ellipse(cr, head_x + 8, head_y + 4, 5, 7, with_alpha(palette::hood_shade, 0.5));
  // a seam down the middle and a little hem of hair at the nape
  cairo_move_to(cr, head_x, head_y - head_r + 2);
  cairo_curve_to(cr, head_x + 1, head_y - 4, head_x + 1, head_y + 6, head_x, head_y + head_r - 1);
  set_colour(cr, with_alpha(palette::hood_shade, 0.9));
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_move_to(cr, head_x - 8, head_y + head_r - 2);
  cairo_curve_to(cr, head_x - 4, head_y + head_r + 2, head_x + 4, head_y + head_r + 2, head_x + 8,
                 head_y + head_r - 2);
  cairo_curve_to(cr, head_x + 4, head_y + head_r - 0.5, head_x - 4, head_y + head_r - 0.5,
                 head_x - 8, head_y + head_r - 2);
  fill_and_outline(cr, palette::hair, palette::ink, 1.0);
}

// Two pigtails peeking out of the hood at the sides.
void draw_pigtails(cairo_t* cr) {
  for (const double side : {-1.0, 1.0}) {
    const double x = head_x + side * (head_r + 1), y = head_y + 8;
    cairo_move_to(cr, x - side * 2, y - 4);
    cairo_curve_to(cr, x + side * 6, y - 4, x + side * 7, y + 6, x + side * 3, y + 9);
    cairo_curve_to(cr, x + side * 1, y + 6, x - side * 1, y + 2, x - side * 2, y - 4);
    fill_and_outline(cr, palette::hair, palette::ink, 1.1);
    fill_ellipse(cr, x + side * 1.5, y - 2.5, 2, 1.6, palette::dress);
  }
}

}  // namespace

void draw_zumi(cairo_t* cr, Facing facing, int frame) {
  const Pose p = pose_of(frame);
  const bool down = faces_down(facing);
  cairo_save(cr);
  if (faces_left(facing)) {
    // mirror about her feet so they stay at (32, 70)
    cairo_translate(cr, 2 * zumi_foot_x, 0);
    cairo_scale(cr, -1, 1);
  }
  soft_shadow(cr, zumi_foot_x, zumi_foot_y, 14, 4.5, 0.35);
  draw_feet(cr, p, down);
  cairo_translate(cr, 0, p.bob);
  draw_body(cr, p, down);
  draw_pigtails(cr);
  if (down) {
    draw_hood_crest(cr);
    draw_head_front(cr);
  } else {
    draw_head_back(cr);
    draw_hood_crest(cr);
  }
  cairo_restore(cr);
}

void place_zumi(cairo_t* cr, Point feet, double scale, Facing facing, int frame) {
  cairo_save(cr);
  cairo_translate(cr, feet.x - zumi_foot_x * scale, feet.y - zumi_foot_y * scale);
  cairo_scale(cr, scale, scale);
  draw_zumi(cr, facing, frame);
  cairo_restore(cr);
}

void forge_zumi(const Pictures& images) {
  struct Walk {
    const char* name;
    Facing facing;
  };
  // In the order of the game's walks.
  constexpr Walk walks[] = {{buzz::ZUMI_WALKS[0].data(), Facing::down_left},
                            {buzz::ZUMI_WALKS[1].data(), Facing::down_right},
                            {buzz::ZUMI_WALKS[2].data(), Facing::up_left},
                            {buzz::ZUMI_WALKS[3].data(), Facing::up_right}};
  for (const Walk& walk : walks) {
    for (int frame = 0; frame < walk_frames; ++frame) {
      Canvas canvas(images, zumi_width, zumi_height, Canvas::Kind::translucent);
      draw_zumi(canvas.cr(), walk.facing, frame);
      canvas.save_png(images / buzz::frame_file(buzz::zumi_stem(walk.name), frame + 1));
    }
  }
}

}  // namespace forge
