/*
 * Moves the game between menu, play and result screens, always behind the curtain. Rules and
 * clicks only ask for a change through down_curtain; move_curtain carries it out by calling
 * state_control once the curtain has closed. The Zumi and gnatlings exist only between start_game
 * and stop_game, so game_update must run only in the Game state.
 */
#include "game/flow.hpp"

#include <algorithm>

#include "game/swarm.hpp"
#include "menu/menu.hpp"

namespace buzz {

namespace {
constexpr double WAITING_RADIUS = 250;
constexpr double WAITING_LINE = HEIGHT - 200;  // 600
constexpr int WAVE_EVERY = 20;
constexpr double LAST_WAVE_ABOVE = 60;
}  // namespace

void down_curtain(ShellState& shell) {
  // A request while the curtain moves is dropped, never queued.
  if (shell.curtain_direction == 0) {
    shell.curtain_direction = -1;
  }
}

// Direction is -1 closing, 1 opening and 0 at rest. Closing brakes and opening speeds up: from
// 1000 at speed 500, two seconds cover about 500 * 2 - 100 * 4 = 600, which reaches the turning
// point at 400 with speed 100.
void move_curtain(App& app, double dt) {
  ShellState& s = app.shell;
  s.curtain_position_x += s.curtain_direction * dt * s.curtain_speed;
  s.curtain_speed += dt * s.curtain_direction * CURTAIN_ACCELERATION;
  // Without this floor a closing curtain could brake to a halt short of the turning point, and the
  // screen would never change.
  if (s.curtain_speed < CURTAIN_LEAST_SPEED) {
    s.curtain_speed = CURTAIN_LEAST_SPEED;
  }
  // Turning the direction at once makes state_control run a single time per closing.
  if (s.curtain_direction == -1 && s.curtain_position_x <= CURTAIN_TURNING_POINT) {
    state_control(app);
    s.curtain_direction = 1;
  }
  if (s.curtain_position_x > WIDTH) {
    s.curtain_position_x = WIDTH;
    s.curtain_direction = 0;
    s.curtain_speed = CURTAIN_REST_SPEED;
  }
}

void draw_curtain(App& app) {
  const double x = app.shell.curtain_position_x;
  app.gfx.draw(app.assets.bg_curtain, x, 0);
  app.gfx.draw(app.assets.bg_curtain, -x, 0);
}

void state_control(App& app) {
  ShellState& s = app.shell;
  switch (s.game_state) {
    case GameState::Menu:
      start_game(app);
      s.game_state = GameState::Game;
      break;
    case GameState::Game: {
      stop_game(app);
      Sound& sound = s.is_win ? app.assets.win_sound : app.assets.lose_sound;
      s.game_state = s.is_win ? GameState::Win : GameState::Lose;
      app.audio.set_volume(sound, s.volume);
      app.audio.play(sound);
      break;
    }
    case GameState::Win:
    case GameState::Lose:
      s.game_state = GameState::Menu;
      break;
  }
}

void start_game(App& app) {
  ShellState& s = app.shell;
  s.zumi = set_zumi_character(app.gfx);
  s.gnatlings = set_gnatlings(app.gfx, app.random, WAVE_SIZE);
  s.time_left = GAME_TIME;
  // Running out of time and Escape never write is_win, so a win left from the last game would turn
  // a loss into a win.
  s.is_win = false;
  s.show_instruction = false;
  tonerain::reset_tonerain(app.engine);
  if (s.autoplay) {
    tonerain::create_tonerain(app.engine);
  }
}

void stop_game(App& app) {
  ShellState& s = app.shell;
  s.autoplay = false;
  app.buttons.at("AUTO_PLAY").change_text(AUTO_PLAY_OFF_TEXT);
  s.zumi.reset();
  s.gnatlings.reset();
  tonerain::reset_tonerain(app.engine);
}

void game_update(App& app, double dt) {
  ShellState& s = app.shell;
  // Zumi steps first, so the swarm reacts to where she is now.
  s.zumi->move({double(s.mouse_pos.x), double(s.mouse_pos.y)}, dt, app.assets.bg_game_mask);
  gnatling_behaviour(*s.gnatlings, *s.zumi, app.engine.score, dt);
  check_game_progress(app, dt);
  vignette_update(*app.spotlight, app.engine.score, dt);
}

void check_game_progress(App& app, double dt) {
  ShellState& s = app.shell;
  std::vector<Gnatling>& swarm = *s.gnatlings;

  if (swarm.empty()) {
    s.is_win = true;
    down_curtain(s);
  }

  const int whole_seconds = trunc_px(s.time_left);
  // Waves come as the clock enters 140, 120, 100, 80 and 60. At 140.98 one is added and the lost
  // second leaves 139.98, so the next frame does not add another.
  if (whole_seconds % WAVE_EVERY == 0 && s.time_left > LAST_WAVE_ABOVE) {
    std::vector<Gnatling> wave = set_gnatlings(app.gfx, app.random, WAVE_SIZE);
    swarm.insert(swarm.end(), std::make_move_iterator(wave.begin()),
                 std::make_move_iterator(wave.end()));
    s.time_left -= 1;
  }

  if (s.time_left <= 0) {
    const Vec2 z = s.zumi->get_position();
    // While the whole swarm waits near Zumi, low on the screen, the game goes on past zero; the
    // test repeats on each call and the first stray ends it.
    const bool gathered = std::all_of(swarm.begin(), swarm.end(), [&](const Gnatling& g) {
      return distance(z, g.get_position()) < WAITING_RADIUS && g.y > WAITING_LINE;
    });
    if (!gathered) {
      down_curtain(s);
    }
  } else {
    s.time_left -= dt;
  }
}

void escape_rule(App& app, SDL_Scancode key) {
  // With gnatlings left is_win is still false, so this leads to the Lose screen.
  if (app.shell.curtain_direction == 0 && app.shell.game_state == GameState::Game &&
      key == SDL_SCANCODE_ESCAPE) {
    down_curtain(app.shell);
  }
}

void game_click_rules(App& app) {
  ShellState& s = app.shell;
  switch (s.game_state) {
    case GameState::Win:
    case GameState::Lose:
      down_curtain(s);
      break;
    case GameState::Game:
      s.zumi->moving = !s.zumi->moving;
      break;
    case GameState::Menu:
      break;
  }
}

}  // namespace buzz
