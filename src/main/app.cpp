#include "app.hpp"

namespace buzz {

std::string_view game_state_name(GameState state) {
  switch (state) {
    case GameState::Menu:
      return "Menu";
    case GameState::Game:
      return "Game";
    case GameState::Win:
      return "Win";
    case GameState::Lose:
      return "Lose";
  }
  return "?";
}

App::App(const PlatformOptions& options, std::uint32_t seed)
    : platform(options),
      gfx(platform.renderer(), options.data_dir),
      audio(options.quiet_audio),
      random(seed) {}

double time_left(const App& app) {
  return app.session ? app.session->time_left : app.last_game.time_left;
}

bool is_win(const App& app) { return app.session ? app.session->is_win : app.last_game.is_win; }

void set_time_left(App& app, double seconds) {
  (app.session ? app.session->time_left : app.last_game.time_left) = seconds;
}

}  // namespace buzz
