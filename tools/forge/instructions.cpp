// The five instruction pictures: the goal, steering Zumi with the mouse, the
// three keys and their coloured lines, the hints on the bar, and the score
// bar that makes the gnatlings follow.
#include <cmath>
#include <string>

#include "canvas.hpp"
#include "characters.hpp"
#include "field.hpp"
#include "forge.hpp"
#include "palette.hpp"
#include "shapes.hpp"
#include "text.hpp"

namespace forge {
namespace {

// The pictures are drawn at (490, 420) on the menu and must end before the
// page buttons at the bottom: 510 × 340 at most.
constexpr int picture_width = 510;
constexpr int picture_height = 340;
constexpr double frame_line = 5;

void draw_frame(cairo_t* cr) {
  cairo_rectangle(cr, frame_line / 2, frame_line / 2, picture_width - frame_line,
                  picture_height - frame_line);
  set_colour(cr, palette::forest_floor);
  cairo_set_line_width(cr, frame_line);
  cairo_stroke(cr);
}

// A part of the game field at some zoom, its point `focus` in the picture's middle.
void draw_field_view(cairo_t* cr, Point focus, double zoom) {
  static const Field field = make_field();
  cairo_save(cr);
  cairo_translate(cr, picture_width / 2.0, picture_height / 2.0);
  cairo_scale(cr, zoom, zoom);
  cairo_translate(cr, -focus.x, -focus.y);
  draw_background(cr, field);
  cairo_restore(cr);
}

void draw_arrow(cairo_t* cr, Point from, Point to, Colour colour, double width) {
  const double angle = std::atan2(to.y - from.y, to.x - from.x);
  const double head = width * 3;
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, to.x - std::cos(angle) * head * 0.6, to.y - std::sin(angle) * head * 0.6);
  set_colour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_move_to(cr, to.x, to.y);
  cairo_line_to(cr, to.x - std::cos(angle - 0.5) * head, to.y - std::sin(angle - 0.5) * head);
  cairo_line_to(cr, to.x - std::cos(angle + 0.5) * head, to.y - std::sin(angle + 0.5) * head);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void draw_dotted_line(cairo_t* cr, Point from, Point to, Colour colour) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  const int dots = static_cast<int>(length / 12);
  for (int i = 0; i <= dots; ++i) {
    const double u = static_cast<double>(i) / std::max(1, dots);
    fill_ellipse(cr, from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u, 3, 3, colour);
  }
}

// --- the note track, enlarged -------------------------------------------

constexpr double column_gap = 30;  // as in the game: columns 30 pixels apart, lines 25 wide
constexpr double line_width = 25;

struct Track {
  double scale;
  Point bar_middle;  // middle of the hit bar's top edge
};

double column_x(const Track& t, int column) {
  return t.bar_middle.x + (column - 2) * column_gap * t.scale;
}

void draw_hit_bar(cairo_t* cr, const Track& t, double score) {
  const double w = 90 * t.scale, h = 20 * t.scale, left = t.bar_middle.x - w / 2,
               top = t.bar_middle.y;
  rounded_rect_path(cr, left - h / 2, top, w + h, h, h / 2);
  set_colour(cr, palette::light_grey);
  cairo_fill(cr);
  if (score > 0) {
    const double fill = w * score / 100;
    rounded_rect_path(cr, left - h / 4, top + h / 2, fill + h / 2, h / 2, h / 4);
    set_colour(cr, palette::purple);
    cairo_fill(cr);
  }
}

struct LineColours {
  Colour fill, border;
};
constexpr LineColours key_colours[3] = {{palette::note_left, palette::note_left_border},
                                        {palette::note_middle, palette::note_middle_border},
                                        {palette::note_right, palette::note_right_border}};

// A note line of `column` (1–3) with its bottom at `bottom`, `height` track pixels tall.
void draw_note_line(cairo_t* cr, const Track& t, int column, double bottom, double height) {
  const double w = line_width * t.scale, h = height * t.scale, border = 3 * t.scale;
  const double left = column_x(t, column) - w / 2;
  const LineColours& c = key_colours[column - 1];
  cairo_rectangle(cr, left, bottom - h, w, h);
  set_colour(cr, c.fill);
  cairo_fill(cr);
  cairo_rectangle(cr, left + border / 2, bottom - h + border / 2, w - border, h - border);
  set_colour(cr, c.border);
  cairo_set_line_width(cr, border);
  cairo_stroke(cr);
}

void draw_hint_box(cairo_t* cr, const Track& t, int column, bool continues_tune) {
  const double w = line_width * t.scale, h = 10 * t.scale, border = 3 * t.scale;
  const double left = column_x(t, column) - w / 2, top = t.bar_middle.y;
  cairo_rectangle(cr, left, top, w, h);
  set_colour(cr, palette::hint_gold);
  cairo_fill(cr);
  if (continues_tune) {
    cairo_rectangle(cr, left + border / 2, top + border / 2, w - border, h - border);
    set_colour(cr, palette::hint_yellow);
    cairo_set_line_width(cr, border);
    cairo_stroke(cr);
  }
}

void draw_keycap(cairo_t* cr, const Font& font, Point centre, double size,
                 const std::string& letter, int column, bool pressed) {
  const LineColours& c = key_colours[column - 1];
  const double sink = pressed ? size * 0.08 : 0;
  rounded_rect_path(cr, centre.x - size / 2, centre.y - size / 2 + size * 0.1, size, size,
                    size * 0.18);
  set_colour(cr, mix(c.border, palette::black, 0.35));
  cairo_fill(cr);
  rounded_rect_path(cr, centre.x - size / 2, centre.y - size / 2 + sink, size, size * 0.92,
                    size * 0.18);
  fill_and_outline(cr, palette::paper, c.border, size * 0.07);
  draw_lettering(cr, font, letter, centre.x, centre.y + size * 0.2 + sink,
                 {size * 0.55, c.fill, c.border, size * 0.04});
}

void paint_panel(cairo_t* cr) {
  paint_linear(cr, 0, 0, 0, picture_height,
               {{0, palette::forest_floor}, {1, palette::forest_deep}});
}

// --- the five pictures ----------------------------------------------------

// 1: Zumi leads the gnatlings down the trail, out through the bottom edge.
void draw_goal(cairo_t* cr) {
  draw_field_view(cr, {505, 800 - picture_height / 2.0 / 0.6}, 0.6);
  const Point zumi{258, 268};
  place_zumi(cr, zumi, 1.1, Facing::down_left, 1);
  constexpr Point swarm[] = {{220, 200}, {292, 196}, {250, 160},
                             {320, 150}, {196, 150}, {282, 118}};
  for (int i = 0; i < 6; ++i)
    place_gnatling(cr, swarm[i], 1.3, gnatling_looks[i % 4], i % 2 == 0, i % wing_frames);
  // two have already crossed the line and fly off downward
  place_gnatling(cr, {190, 306}, 1.2, gnatling_looks[2], true, 1);
  place_gnatling(cr, {330, 318}, 1.2, gnatling_looks[0], true, 3);
  draw_arrow(cr, {420, 150}, {420, 318}, with_alpha(palette::white, 0.9), 9);
  draw_arrow(cr, {90, 170}, {90, 318}, with_alpha(palette::white, 0.9), 9);
}

// 2: a click sets Zumi walking toward the pointer.
void draw_steering(cairo_t* cr) {
  draw_field_view(cr, {520, 480}, 1.25);
  const Point feet{150, 250}, pointer{380, 120};
  draw_dotted_line(cr, {feet.x + 10, feet.y - 30}, {pointer.x - 10, pointer.y + 10},
                   with_alpha(palette::white, 0.9));
  place_zumi(cr, feet, 1.6, Facing::up_right, 1);
  // the pointer arrow
  cairo_move_to(cr, pointer.x, pointer.y);
  cairo_line_to(cr, pointer.x, pointer.y + 34);
  cairo_line_to(cr, pointer.x + 9, pointer.y + 26);
  cairo_line_to(cr, pointer.x + 16, pointer.y + 40);
  cairo_line_to(cr, pointer.x + 22, pointer.y + 37);
  cairo_line_to(cr, pointer.x + 15, pointer.y + 24);
  cairo_line_to(cr, pointer.x + 26, pointer.y + 23);
  cairo_close_path(cr);
  fill_and_outline(cr, palette::white, palette::black, 2.2);
  // the mouse, its left button lit, with a click
  const Point mouse{440, 250};
  rounded_rect_path(cr, mouse.x - 30, mouse.y - 42, 60, 86, 28);
  fill_and_outline(cr, palette::paper, palette::ink, 3);
  cairo_move_to(cr, mouse.x, mouse.y - 42);
  cairo_line_to(cr, mouse.x, mouse.y - 8);
  cairo_move_to(cr, mouse.x - 30, mouse.y - 8);
  cairo_line_to(cr, mouse.x + 30, mouse.y - 8);
  cairo_stroke(cr);
  cairo_move_to(cr, mouse.x - 1.5, mouse.y - 40.5);
  cairo_line_to(cr, mouse.x - 1.5, mouse.y - 9.5);
  cairo_line_to(cr, mouse.x - 28.5, mouse.y - 9.5);
  cairo_curve_to(cr, mouse.x - 28.5, mouse.y - 30, mouse.x - 20, mouse.y - 40.5, mouse.x - 1.5,
                 mouse.y - 40.5);
  set_colour(cr, palette::button_pink);
  cairo_fill(cr);
  set_colour(cr, palette::button_outline);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 3; ++i) {
    const double angle = pi + 0.5 + i * 0.5;
    cairo_move_to(cr, mouse.x - 20 + std::cos(angle) * 22, mouse.y - 38 + std::sin(angle) * 22);
    cairo_line_to(cr, mouse.x - 20 + std::cos(angle) * 34, mouse.y - 38 + std::sin(angle) * 34);
  }
  cairo_stroke(cr);
}

// Faint guides down the three columns, as far as the bar.
void draw_column_guides(cairo_t* cr, const Track& t) {
  for (int c = 1; c <= 3; ++c) {
    cairo_rectangle(cr, column_x(t, c) - line_width * t.scale / 2, 0, line_width * t.scale,
                    t.bar_middle.y);
    set_colour(cr, with_alpha(palette::white, 0.06));
    cairo_fill(cr);
  }
}

// 3: the keys A, S and D and the lines of their colours falling onto the bar.
void draw_keys(cairo_t* cr, const Font& font) {
  paint_panel(cr);
  const Track t{2.6, {255, 262}};
  draw_column_guides(cr, t);
  // a held red line on the bar, a green one and a short blue one falling after it
  draw_note_line(cr, t, 1, t.bar_middle.y + 6, 30);
  draw_note_line(cr, t, 2, t.bar_middle.y - 25 * t.scale, 22);
  draw_note_line(cr, t, 3, t.bar_middle.y - 56 * t.scale, 12);
  draw_hit_bar(cr, t, 45);
  const char* letters[] = {"A", "S", "D"};
  for (int c = 1; c <= 3; ++c) {
    draw_keycap(cr, font, {column_x(t, c), 48}, 62, letters[c - 1], c, c == 1);
  }
  // the pressed key glows over its line
  soft_glow(cr, column_x(t, 1), t.bar_middle.y, 60, with_alpha(palette::note_left, 0.5));
}

// 4: hints on the bar: a bordered gold box for the key that continues the
// tune, a plain one for a key that starts another group.
void draw_hints(cairo_t* cr, const Font& font) {
  paint_panel(cr);
  const Track t{3.6, {255, 190}};
  draw_column_guides(cr, t);
  draw_hit_bar(cr, t, 30);
  draw_hint_box(cr, t, 1, false);
  draw_hint_box(cr, t, 2, true);
  const char* letters[] = {"A", "S", "D"};
  for (int c = 1; c <= 3; ++c)
    draw_keycap(cr, font, {column_x(t, c), 292}, 54, letters[c - 1], c, false);
  soft_glow(cr, column_x(t, 2), t.bar_middle.y + 18, 90, with_alpha(palette::hint_yellow, 0.35));
  for (const Point p : {Point{column_x(t, 2) - 50, 140}, Point{column_x(t, 2) + 50, 120},
                        Point{column_x(t, 2), 100}}) {
    draw_sparkle(cr, p.x, p.y, 10, with_alpha(palette::hint_yellow, 0.9));
  }
  draw_arrow(cr, {column_x(t, 2), 40}, {column_x(t, 2), 165}, with_alpha(palette::white, 0.8), 7);
}

// 5: the score bar; above half full the gnatlings follow Zumi.
void draw_score(cairo_t* cr) {
  paint_panel(cr);
  constexpr double half = picture_height / 2.0;
  for (int row = 0; row < 2; ++row) {
    const bool full = row == 1;
    const double middle_y = half * row + half / 2;
    const Track t{1.7, {110, middle_y - 17}};
    draw_hit_bar(cr, t, full ? 85 : 25);
    // the half-way mark
    set_colour(cr, palette::white);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, t.bar_middle.x, t.bar_middle.y - 10);
    cairo_line_to(cr, t.bar_middle.x, t.bar_middle.y + 44);
    cairo_stroke(cr);
    const Point feet{full ? 330.0 : 300.0, middle_y + 50};
    if (full) {
      // the spotlight and the swarm gathered round her
      soft_glow(cr, feet.x, feet.y - 35, 120, with_alpha(palette::glow_warm, 0.45));
      place_zumi(cr, feet, 1.2, Facing::down_right, 1);
      constexpr Point near[] = {{270, -30}, {395, -40}, {300, -75}, {380, -80}, {420, 5}};
      for (int i = 0; i < 5; ++i) {
        place_gnatling(cr, {near[i].x, middle_y + near[i].y}, 1.3, gnatling_looks[i % 4],
                       near[i].x < feet.x, i % wing_frames);
      }
      draw_flower(cr, 450, middle_y - 60, 7, palette::flower_pink, palette::flower_white);
    } else {
      place_zumi(cr, feet, 1.2, Facing::down_right, 0);
      constexpr Point away[] = {{420, -45}, {470, -15}, {445, 30}, {490, -60}};
      for (int i = 0; i < 4; ++i)
        place_gnatling(cr, {away[i].x, middle_y + away[i].y}, 1.1, gnatling_looks[i], true, 0);
    }
  }
  set_colour(cr, with_alpha(palette::white, 0.25));
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 20, half);
  cairo_line_to(cr, picture_width - 20, half);
  cairo_stroke(cr);
}

}  // namespace

void forge_instructions(const Pictures& images, const Font& font) {
  for (int page = 1; page <= 5; ++page) {
    Canvas canvas(images, picture_width, picture_height, Canvas::Kind::opaque);
    cairo_t* cr = canvas.cr();
    switch (page) {
      case 1:
        draw_goal(cr);
        break;
      case 2:
        draw_steering(cr);
        break;
      case 3:
        draw_keys(cr, font);
        break;
      case 4:
        draw_hints(cr, font);
        break;
      default:
        draw_score(cr);
        break;
    }
    draw_frame(cr);
    canvas.save_jpg(images / ("instruction" + std::to_string(page) + ".jpg"), picture_quality);
  }
}

}  // namespace forge
