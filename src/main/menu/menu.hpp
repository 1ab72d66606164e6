// The main menu: its seven buttons and their actions, the pointer handlers of
// every screen, and the menu screen with the practice track.
#pragma once

#include "app.hpp"

namespace buzz {

// The labels of a mode switch, off and on; a switch's hit rectangle follows its label.
struct SwitchTexts {
  const char* off;
  const char* on;
};
inline constexpr SwitchTexts EASY_MODE_TEXTS{"Проще (выкл)", "Проще (вкл)"};
inline constexpr SwitchTexts AUTO_PLAY_TEXTS{"Авто (выкл)", "Авто (вкл)"};
inline constexpr SwitchTexts ONE_KEY_TEXTS{"Одинарный (выкл)", "Одинарный (вкл)"};
// The end of every game turns the autoplay button back to this.
inline constexpr const char* AUTO_PLAY_OFF_TEXT = AUTO_PLAY_TEXTS.off;

ButtonTable set_buttons();
void on_mouse_move(App& app, Point pos);
void on_mouse_down(App& app, int button, Point pos);
void main_menu_screen(App& app);

}  // namespace buzz
