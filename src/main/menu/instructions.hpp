// The six instruction pages over the right part of the menu.
#pragma once

#include <SDL.h>

#include <array>
#include <span>
#include <string>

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

// The letter a note key shows: the Latin letter the layout puts on that key (the key where A is
// on QWERTY shows Q on AZERTY), else the QWERTY letter (Russian and other layouts without Latin
// letters there: SDL gives their own letter or the QWERTY one).
std::string note_key_letter(SDL_Keycode layout_key, char qwerty_letter);
// The three note keys' letters, low to high, as SDL's keymap has them now.
std::array<std::string, 3> note_key_letters();

ButtonTable set_instruction_buttons();
void draw_instruction(Gfx& gfx, const Menu& menu, const MenuAssets& assets);
// A left click with the pages shown, in the menu, with the curtain idle.
void turn_page(Menu& menu, Point pos);

}  // namespace buzz
