// All text of the game: one font, a two-pixel outline of four diagonal copies,
// placed by the middle of its bottom edge.
#pragma once

#include <string>

#include "draw/gfx.hpp"

namespace buzz {

inline constexpr int OUTLINE_WIDTH = 2;  // owidth

// `size` loses its fraction (37.5 draws at 37).
void draw_outlined_text(Gfx& gfx, const std::string& text, double size, Color color, Color ocolor,
                        Vec2 position);

}  // namespace buzz
