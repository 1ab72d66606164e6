// The game screen and the two result screens.
#include <string>

#include "game/session.hpp"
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
// A quiet line under the result, in its colours.
constexpr const char* PROMPT_TEXT = "Щёлкните, чтобы продолжить";
constexpr double PROMPT_TEXT_SIZE = 24;
constexpr Vec2 PROMPT_TEXT_ANCHOR{WIDTH / 2, HEIGHT - 55};

// The pause: the game seen through a dark veil, its word and how to go on in the colours and
// sizes of the result screens' lines, in the middle of the field.
constexpr Uint8 PAUSE_VEIL_ALPHA = 150;
constexpr const char* PAUSE_TEXT = "Пауза";
constexpr const char* PAUSE_PROMPT_TEXT = "Щёлкните или нажмите пробел, чтобы продолжить";
constexpr Vec2 PAUSE_TEXT_ANCHOR{WIDTH / 2, HEIGHT / 2};
constexpr Vec2 PAUSE_PROMPT_ANCHOR{WIDTH / 2, HEIGHT / 2 + 45};

constexpr double COUNTDOWN_SIZE = 30;
constexpr Vec2 COUNTDOWN_ANCHOR{WIDTH / 2, 50};

}  // namespace

void draw_game(Gfx& gfx, const GameSession& session, const GameAssets& assets,
               const Spotlight& spotlight, const tonerain::EngineState& engine) {
  gfx.draw(assets.background, 0, 0);
  session.zumi.to_screen(gfx);
  vignette_check(spotlight, gfx, engine.score, session.zumi.get_position_center());
  for (const Gnatling& gnatling : session.gnatlings) {
    gnatling.to_screen(gfx);
  }
  draw_tonerain(gfx, engine);
  // Truncated toward zero: the last fraction of a second reads 0, as does the wait after the
  // time-out.
  draw_outlined_text(gfx, std::to_string(trunc_px(session.time_left)), COUNTDOWN_SIZE,
                     colors::Black, colors::White, COUNTDOWN_ANCHOR);
}

void draw_pause(Gfx& gfx) {
  gfx.fill_rect({0, 0, WIDTH, HEIGHT}, colors::Black, PAUSE_VEIL_ALPHA);
  draw_outlined_text(gfx, PAUSE_TEXT, RESULT_TEXT_SIZE, win_text.color, win_text.ocolor,
                     PAUSE_TEXT_ANCHOR);
  draw_outlined_text(gfx, PAUSE_PROMPT_TEXT, PROMPT_TEXT_SIZE, win_text.color, win_text.ocolor,
                     PAUSE_PROMPT_ANCHOR);
}

void draw_result(Gfx& gfx, const GameAssets& assets, bool won, bool prompt) {
  const ResultText& text = won ? win_text : lose_text;
  gfx.draw(won ? assets.win_screen : assets.lose_screen, 0, 0);
  draw_outlined_text(gfx, text.text, RESULT_TEXT_SIZE, text.color, text.ocolor, RESULT_TEXT_ANCHOR);
  if (prompt) {
    draw_outlined_text(gfx, PROMPT_TEXT, PROMPT_TEXT_SIZE, text.color, text.ocolor,
                       PROMPT_TEXT_ANCHOR);
  }
}

}  // namespace buzz
