#include "kit/text.hpp"

namespace buzz {

void draw_outlined_text(Gfx& gfx, const std::string& text, double size, Color color, Color ocolor,
                        Vec2 position) {
  const int pixel_size = trunc_px(size);
  const Image& outline = gfx.text(text, pixel_size, ocolor);
  const Image& face = gfx.text(text, pixel_size, color);
  // Anchored by the middle of the bottom edge; the half width keeps its fraction
  // until the image is placed.
  const double x = position.x - face.w / 2.0;
  const double y = position.y - face.h;
  constexpr int o = OUTLINE_WIDTH;
  gfx.draw_text(outline, text, pixel_size, ocolor, x + o, y + o);
  gfx.draw_text(outline, text, pixel_size, ocolor, x + o, y - o);
  gfx.draw_text(outline, text, pixel_size, ocolor, x - o, y + o);
  gfx.draw_text(outline, text, pixel_size, ocolor, x - o, y - o);
  gfx.draw_text(face, text, pixel_size, color, x, y);
}

}  // namespace buzz
