// Screen flow: the curtain, the change of screen behind it, setting up and
// clearing a game, the game update and its progress check.
#pragma once

#include "app.hpp"

namespace buzz {

inline constexpr double GAME_TIME = 146;
inline constexpr int WAVE_SIZE = 10;
inline constexpr double CURTAIN_REST_SPEED = 500;
inline constexpr double CURTAIN_ACCELERATION = 200;
inline constexpr double CURTAIN_LEAST_SPEED = 100;
inline constexpr double CURTAIN_TURNING_POINT = WIDTH / 2 - 100;  // 400

void down_curtain(ShellState& shell);
void move_curtain(App& app, double dt);
void draw_curtain(App& app);
void state_control(App& app);
void start_game(App& app);
void stop_game(App& app);
void game_update(App& app, double dt);
void check_game_progress(App& app, double dt);
// Escape gives a game up.
void escape_rule(App& app, SDL_Scancode key);
// Left clicks outside the menu: the result screens and Zumi's walk toggle.
void game_click_rules(App& app);

}  // namespace buzz
