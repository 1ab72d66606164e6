// The six instruction pages over the right part of the menu.
#pragma once

#include <span>

#include "kit/button.hpp"
#include "menu/menu.hpp"

namespace buzz {

inline constexpr int INSTRUCTION_PAGES = 6;

// How a line of a page is drawn: headings and body text, and the three key
// letters in the colours of their note lines.
enum class LineStyle { Heading, Body, LeftKey, MiddleKey, RightKey };

struct InstructionLine {
  int page;  // 1 to 6
  double y;  // the y of the line's bottom middle
  LineStyle style;
  const char* text;
};

// Every line of every page, page by page, in drawing order.
std::span<const InstructionLine> instruction_lines();

ButtonTable set_instruction_buttons();
void draw_instruction(Gfx& gfx, const Menu& menu, const MenuAssets& assets);
// A left click with the pages shown, in the menu, with the curtain idle.
void turn_page(Menu& menu, Point pos);

}  // namespace buzz
