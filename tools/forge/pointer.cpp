// The pointer the game draws while a gamepad moves it: the usual arrow, a white face in a black
// rim, its tip two pixels in from the top left corner so that the rim is whole.
#include "canvas.hpp"
#include "forge.hpp"
#include "palette.hpp"
#include "shapes.hpp"

namespace forge {

void forge_pointer(const Pictures& images) {
  constexpr double tip = 2;  // PAD_POINTER_TIP in the game
  // The arrow's corners from its tip, in pixels.
  constexpr double corners[][2] = {{0, 0},    {0, 16},     {4, 12.5},   {7, 19},
                                   {9.5, 18}, {6.5, 11.5}, {11.5, 11.5}};
  Canvas canvas(images, 15, 23, Canvas::Kind::translucent);
  cairo_t* cr = canvas.cr();
  for (const auto& corner : corners) cairo_line_to(cr, tip + corner[0], tip + corner[1]);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fill_and_outline(cr, palette::white, palette::black, 1.5);
  canvas.save_png(images / "pad_pointer.png");
}

}  // namespace forge
