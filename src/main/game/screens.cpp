#include "game/screens.hpp"

#include <string>

#include "kit/text.hpp"
#include "track/track.hpp"

namespace buzz {

namespace {

struct ResultText {
  const char* text;
  Color color;
  Color ocolor;
};

constexpr ResultText win_text{"Бриндлвик спасён!", {238, 155, 213}, {228, 75, 116}};
constexpr ResultText lose_text{"Бриндлвик обречён", {194, 141, 178}, {146, 80, 97}};
constexpr double RESULT_TEXT_SIZE = 50;
constexpr Vec2 RESULT_TEXT_ANCHOR{WIDTH / 2, HEIGHT - 100};

constexpr double COUNTDOWN_SIZE = 30;
constexpr Vec2 COUNTDOWN_ANCHOR{WIDTH / 2, 50};

void result_screen(App& app, const Image& background, const ResultText& text) {
  app.gfx.draw(background, 0, 0);
  draw_outlined_text(app.gfx, text.text, RESULT_TEXT_SIZE, text.color, text.ocolor,
                     RESULT_TEXT_ANCHOR);
}

}  // namespace

void main_game_screen(App& app) {
  ShellState& s = app.shell;
  app.gfx.draw(app.assets.bg_game, 0, 0);
  s.zumi->to_screen(app.gfx);
  vignette_check(*app.spotlight, app.gfx, app.engine.score, s.zumi->get_position_center());
  for (const Gnatling& gnatling : *s.gnatlings) {
    gnatling.to_screen(app.gfx);
  }
  draw_tonerain(app.gfx, app.engine);
  // Truncated toward zero: the last fraction of a second reads 0, as does the wait after the
  // time-out.
  draw_outlined_text(app.gfx, std::to_string(trunc_px(s.time_left)), COUNTDOWN_SIZE, colors::Black,
                     colors::White, COUNTDOWN_ANCHOR);
}

void win_screen(App& app) { result_screen(app, app.assets.bg_win, win_text); }

void lose_screen(App& app) { result_screen(app, app.assets.bg_lose, lose_text); }

}  // namespace buzz
