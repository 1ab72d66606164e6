// The main menu: its settings, its seven buttons and their actions, the
// pointer over it, and the menu screen with the practice track.
#pragma once

#include <array>
#include <string>

#include "kit/button.hpp"
#include "sound/sound.hpp"
#include "tonerain/tonerain.hpp"

namespace buzz {

// The labels of a mode switch, off and on; a switch's hit rectangle follows its label.
struct SwitchTexts {
  const char* off;
  const char* on;
};
inline constexpr SwitchTexts EASY_MODE_TEXTS{"Проще (выкл)", "Проще (вкл)"};
inline constexpr SwitchTexts AUTO_PLAY_TEXTS{"Авто (выкл)", "Авто (вкл)"};
inline constexpr SwitchTexts ONE_KEY_TEXTS{"Одинарный (выкл)", "Одинарный (вкл)"};

inline constexpr double VOLUME_STEP = 0.1;

// What the player set in the menu. Easy and one-key play are the note engine's
// own modes and live there.
struct MenuSettings {
  bool autoplay = false;
  double volume = 0.5;
  bool show_instruction = false;
  int instruction_page = 1;
};

// The menu's pictures and sounds (loaded by start-up's list, asset_list.hpp).
struct MenuAssets {
  Image background;
  std::array<Image, 5> pages;  // the pictures of instruction pages 1 to 5
  Sound hover_sound;
  Sound click_sound;
};

struct Menu {
  MenuSettings settings;
  ButtonTable buttons;
  ButtonTable instruction_buttons;
  // The letters the note keys show on the instruction pages, low to high, as the keyboard's
  // layout labels those keys (instructions.hpp).
  std::array<std::string, 3> key_letters{"A", "S", "D"};
};

ButtonTable set_buttons();
Menu make_menu();

// The switches' labels as the settings and the engine's modes say.
void update_switch_labels(Menu& menu, const tonerain::EngineState& engine);

// What a click in the menu asks of the screens above it.
enum class MenuRequest { None, Play };

// The pointer moved over the menu: hover flags and their sounds.
void menu_pointer_move(Menu& menu, MenuAssets& assets, Audio& audio, Point pos);
// A left click on the menu screen. The click is heard even while the curtain
// moves; only with the curtain at rest does it act.
MenuRequest menu_click(Menu& menu, MenuAssets& assets, Audio& audio, tonerain::EngineState& engine,
                       Point pos, bool curtain_resting);

void draw_menu(Gfx& gfx, const Menu& menu, const MenuAssets& assets,
               const tonerain::EngineState& engine);

}  // namespace buzz
