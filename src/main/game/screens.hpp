// The game screen and the two result screens.
#pragma once

#include "app.hpp"

namespace buzz {

void main_game_screen(App& app);
void win_screen(App& app);
void lose_screen(App& app);

}  // namespace buzz
