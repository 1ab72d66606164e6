// The note track in the bottom-left corner: hit bar with the score, the falling
// note lines, and the hints for the next group.
#pragma once

#include "draw/gfx.hpp"
#include "tonerain/tonerain.hpp"

namespace buzz {

// Key colours of the note lines (fill, border), shared with the instruction pages.
struct LineColors {
  Color fill;
  Color border;
};
inline constexpr LineColors failed_line_colors{{165, 165, 165}, {141, 141, 141}};
inline constexpr LineColors left_line_colors{{238, 135, 131}, {242, 99, 94}};
inline constexpr LineColors middle_line_colors{{88, 221, 67}, {65, 200, 44}};
inline constexpr LineColors right_line_colors{{75, 191, 255}, {51, 173, 241}};

void draw_tonerain(Gfx& gfx, const tonerain::EngineState& engine);
void note_lines_to_screen(Gfx& gfx, const tonerain::EngineState& engine);
void draw_note_line(Gfx& gfx, const Rect& box, int position, bool failed, bool one_key_mode);
void draw_possible_positions(Gfx& gfx, const tonerain::EngineState& engine);

}  // namespace buzz
