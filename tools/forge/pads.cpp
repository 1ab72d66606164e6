// The three note pads of a touch screen: a rounded key in the colour of its column's note lines,
// with a quaver on it. At rest it stands out from the picture it lies on, with a lighter top and
// a shadow under it; pressed it sinks in, darker and without its shadow.
#include <array>

#include "canvas.hpp"
#include "forge.hpp"
#include "palette.hpp"
#include "shapes.hpp"

namespace forge {
namespace {

constexpr int pad_w = buzz::NOTE_PAD_WIDTH;
constexpr int pad_h = buzz::NOTE_PAD_HEIGHT;
constexpr double radius = 22;
constexpr double inset = 4;  // room for the outline and the shadow
constexpr double sink = 4;   // how far a pressed pad goes down

struct PadColours {
  Colour fill;
  Colour border;
};

void draw_pad(Canvas& canvas, PadColours colours, bool pressed) {
  cairo_t* cr = canvas.cr();
  const double w = pad_w - 2 * inset;
  const double h = pad_h - 2 * inset - sink;
  const double top = inset + (pressed ? sink : 0);
  if (!pressed) {
    rounded_rect_path(cr, inset, inset + sink, w, h, radius);
    set_colour(cr, with_alpha(palette::black, 0.35));
    cairo_fill(cr);
  }
  rounded_rect_path(cr, inset, top, w, h, radius);
  const Colour face = pressed ? mix(colours.fill, palette::black, 0.25) : colours.fill;
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, top + h);
  add_stop(shade, 0, with_alpha(mix(face, palette::white, pressed ? 0.05 : 0.35), 0.92));
  add_stop(shade, 1, with_alpha(face, 0.92));
  cairo_set_source(cr, shade);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(shade);
  set_colour(cr, pressed ? mix(colours.border, palette::black, 0.3) : colours.border);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The note on the key, white and a little shaded.
  const double note_h = h * 0.55;
  const double x = pad_w / 2.0 - note_h * 0.12, y = top + h / 2 + note_h / 2;
  draw_quaver(cr, x + 1.5, y + 1.5, note_h, with_alpha(palette::black, 0.25));
  draw_quaver(cr, x, y, note_h, with_alpha(palette::white, pressed ? 0.8 : 0.95));
}

}  // namespace

void forge_pads(const Pictures& images) {
  const std::array<PadColours, 3> colours{{{palette::note_left, palette::note_left_border},
                                           {palette::note_middle, palette::note_middle_border},
                                           {palette::note_right, palette::note_right_border}}};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (const bool pressed : {false, true}) {
      Canvas pad(images, pad_w, pad_h, Canvas::Kind::translucent);
      draw_pad(pad, colours[i], pressed);
      pad.save_png(images / buzz::note_pad_file(buzz::NOTE_PAD_COLUMNS[i], pressed));
    }
  }
}

}  // namespace forge
