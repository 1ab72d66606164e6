#include "track/track.hpp"

#include <array>

#include "shared/game_data.hpp"

namespace buzz {

namespace {

constexpr int LINE_BORDER = 3;
constexpr int HINT_BORDER = 3;
constexpr int BAR_RADIUS = tonerain::bar_h / 2;   // the capsule's round ends
constexpr int FILL_RADIUS = tonerain::bar_h / 4;  // the score fill's round ends
constexpr int HINT_HEIGHT = tonerain::bar_h / 2;

// The centre of key position p's column: 25, 55, 85.
int column_x(int position) {
  return static_cast<int>(tonerain::init_x) + position * tonerain::NoteLine::space_between;
}

LineColors line_colors_of(int position, bool failed, bool one_key_mode) {
  if (failed) {
    return failed_line_colors;  // released too early, in every mode
  }
  if (one_key_mode) {
    return middle_line_colors;
  }
  switch (position) {
    case 1:
      return left_line_colors;
    case 3:
      return right_line_colors;
    default:
      return middle_line_colors;
  }
}

}  // namespace

void draw_tonerain(Gfx& gfx, const tonerain::EngineState& engine) {
  const tonerain::BarBox bar = tonerain::get_playing_bar_box_params();
  const int mid_y = bar.bar_y + bar.bar_h / 2;

  gfx.fill_rect({bar.bar_x, bar.bar_y, bar.bar_w, bar.bar_h}, colors::LightGrey);
  gfx.fill_circle(bar.bar_x, mid_y, BAR_RADIUS, colors::LightGrey);
  gfx.fill_circle(bar.bar_x + bar.bar_w, mid_y, BAR_RADIUS, colors::LightGrey);

  // The score fills the lower half of the bar.
  const int fill_w = trunc_px(engine.score / 100.0 * bar.bar_w);
  const int fill_y = mid_y + FILL_RADIUS;
  gfx.fill_rect({bar.bar_x, mid_y, fill_w, bar.bar_h / 2}, colors::Purple);
  gfx.fill_circle(bar.bar_x, fill_y, FILL_RADIUS, colors::Purple);
  // A score still below zero (one frame at most) shows only the left end.
  if (fill_w >= 0) {
    gfx.fill_circle(bar.bar_x + fill_w, fill_y, FILL_RADIUS, colors::Purple);
  }

  note_lines_to_screen(gfx, engine);
  draw_possible_positions(gfx, engine);
}

void note_lines_to_screen(Gfx& gfx, const tonerain::EngineState& engine) {
  for (const tonerain::NoteLine& line : engine.note_lines) {
    const tonerain::BoxParams p = line.get_box_params();
    if (p.position == 0) {
      continue;  // a rest leaves a gap in the track
    }
    const Rect box = Rect::midbottom(p.x, p.y, p.width, p.height);
    if (box.y >= HEIGHT || box.y + box.h <= 0) {
      continue;  // still above the window, or gone below it: not a pixel to draw
    }
    draw_note_line(gfx, box, p.position, p.failed, engine.one_key_mode);
  }
}

void draw_note_line(Gfx& gfx, const Rect& box, int position, bool failed, bool one_key_mode) {
  const LineColors palette = line_colors_of(position, failed, one_key_mode);
  // A box eaten down below two borders is all border; one with no height is not drawn.
  gfx.fill_rect(box, palette.fill);
  gfx.draw_border(box, LINE_BORDER, palette.border);
}

void draw_possible_positions(Gfx& gfx, const tonerain::EngineState& engine) {
  if (engine.playing_now || engine.one_key_mode) {
    return;
  }
  const std::array<tonerain::Hint, 3> hints = tonerain::possible_next_bars(engine);
  for (int p = 1; p <= 3; ++p) {
    const tonerain::Hint hint = hints[static_cast<std::size_t>(p - 1)];
    if (hint == tonerain::Hint::None) {
      continue;
    }
    const Rect box =
        Rect::midtop(column_x(p), tonerain::bar_y, tonerain::NoteLine::width, HINT_HEIGHT);
    gfx.fill_rect(box, colors::Gold);
    if (hint == tonerain::Hint::ContinuesTune) {
      gfx.draw_border(box, HINT_BORDER, colors::Yellow);
    }
  }
}

}  // namespace buzz
