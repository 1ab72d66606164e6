/*
 * Builds the main menu, answers the pointer and draws the screen. A move updates the hover flags;
 * a click is first heard and then, with the curtain at rest, may turn a help page and runs the
 * first button it hits. Easy and one-key play are changed in the engine state passed in, while
 * autoplay, volume and the help page live in menu.settings. Actions do not touch the switches'
 * labels, so update_switch_labels has to run after them for the change to show. Starting the game
 * is handed back to the caller as a MenuRequest.
 */
#include "menu/menu.hpp"

#include <algorithm>
#include <string>

#include "menu/instructions.hpp"
#include "track/track.hpp"

namespace buzz {

// The buttons form one column at x 200, with y_pos moved on between them: play at 100, the
// switches at 200, 250 and 300, the volume pair at 375 (x 125 and 275), the instructions at 450.
// The names are the ones button_action and update_switch_labels look for.
ButtonTable set_buttons() {
  const double x_pos = WIDTH / 5.0;  // 200
  const double letter_size = 50;
  double y_pos = 100;

  ButtonTable buttons;
  buttons.add("PLAY", Button("Играть", {x_pos, y_pos}, letter_size));
  y_pos += 2 * letter_size;
  buttons.add("EASY_MODE", Button(EASY_MODE_TEXTS.off, {x_pos, y_pos}, letter_size / 2));
  y_pos += letter_size;
  buttons.add("AUTO_PLAY", Button(AUTO_PLAY_TEXTS.off, {x_pos, y_pos}, letter_size / 2));
  y_pos += letter_size;
  buttons.add("ONE_KEY", Button(ONE_KEY_TEXTS.off, {x_pos, y_pos}, letter_size / 2.5));
  y_pos += 1.5 * letter_size;
  buttons.add("LOUDER", Button("Громче", {x_pos - 75, y_pos}, letter_size / 2));
  buttons.add("QUIETER", Button("Тише", {x_pos + 75, y_pos}, letter_size / 2));
  y_pos += 1.5 * letter_size;
  buttons.add("INSTRUCTION", Button("Как играть", {x_pos, y_pos}, letter_size / 2));
  return buttons;
}

// The key letters keep their defaults A, S and D here; the layout's own have to be stored in the
// Menu afterwards.
Menu make_menu() { return Menu{MenuSettings{}, set_buttons(), set_instruction_buttons()}; }

namespace {

// Touches the button only when its label differs, so calling this every frame does not call
// change_text each time.
void show_switch(Button& button, const SwitchTexts& texts, bool on) {
  const char* label = on ? texts.on : texts.off;
  if (button.text != label) button.change_text(label);
}

// The hover sound plays once per entry: only when the flag goes from clear to set.
void update_hover(ButtonTable& table, Sound& hover_sound, Audio& audio, double volume, Point pos) {
  // Every button is visited, so the one the pointer has left is cleared in the same pass and can
  // sound again on the next entry.
  for (auto& [key, button] : table) {
    if (button.collidepoint(pos)) {
      if (!button.hover) {
        play_button_sound(audio, hover_sound, volume);
        button.hover = true;
      }
    } else {
      button.hover = false;
    }
  }
}

void click_sounds(const ButtonTable& table, Sound& click_sound, Audio& audio, double volume,
                  Point pos) {
  for (const auto& [key, button] : table) {
    if (button.collidepoint(pos)) play_button_sound(audio, click_sound, volume);
  }
}

// easy_add is both the amount and the switch: zero means off, and the label is chosen by the same
// test.
void toggle_easy_mode(tonerain::EngineState& engine) {
  engine.easy_add = engine.easy_add == 0 ? tonerain::EASY_ADD : 0;
}

// The track is reset in both directions: before the tune is created, so that it starts on an empty
// track, and on switching off, so that none of it is left to play.
void toggle_autoplay(MenuSettings& settings, tonerain::EngineState& engine) {
  if (!settings.autoplay) {
    settings.autoplay = true;
    tonerain::reset_tonerain(engine);
    tonerain::create_tonerain(engine);  // the whole tune, in the order of the current mode
  } else {
    tonerain::reset_tonerain(engine);
    settings.autoplay = false;
  }
}

// One-key play and autoplay do not mix: switching the mode stops autoplay and
// empties the track whichever way it goes.
void toggle_one_key(MenuSettings& settings, tonerain::EngineState& engine) {
  // Autoplay is not started again here; the player has to switch it on once more, which creates
  // the tune in the new mode's order.
  settings.autoplay = false;
  tonerain::reset_tonerain(engine);
  engine.one_key_mode = !engine.one_key_mode;
}

// Steps of 0.1 add up in double precision; only the clamp bounds them.
void change_volume(MenuSettings& settings, double step) {
  // Five steps up from 0.5 end a hair below 1 in doubles; a sixth would pass 1 and is cut to
  // exactly 1.
  settings.volume = std::clamp(settings.volume + step, 0.0, 1.0);
}

// Only PLAY asks something of the caller; the other names change state and give None, as does a
// name not listed here.
MenuRequest button_action(Menu& menu, tonerain::EngineState& engine, const std::string& key) {
  MenuSettings& s = menu.settings;
  if (key == "PLAY") {
    return MenuRequest::Play;
  } else if (key == "EASY_MODE") {
    toggle_easy_mode(engine);
  } else if (key == "AUTO_PLAY") {
    toggle_autoplay(s, engine);
  } else if (key == "ONE_KEY") {
    toggle_one_key(s, engine);
  } else if (key == "LOUDER") {
    change_volume(s, VOLUME_STEP);
  } else if (key == "QUIETER") {
    change_volume(s, -VOLUME_STEP);
  } else if (key == "INSTRUCTION") {
    s.show_instruction = !s.show_instruction;
  }
  return MenuRequest::None;
}

}  // namespace

// Labels are read from the state instead of being flipped by the click, so they also come out
// right when one-key play has switched autoplay off.
void update_switch_labels(Menu& menu, const tonerain::EngineState& engine) {
  show_switch(menu.buttons.at("EASY_MODE"), EASY_MODE_TEXTS, engine.easy_add != 0);
  show_switch(menu.buttons.at("AUTO_PLAY"), AUTO_PLAY_TEXTS, menu.settings.autoplay);
  show_switch(menu.buttons.at("ONE_KEY"), ONE_KEY_TEXTS, engine.one_key_mode);
}

void menu_pointer_move(Menu& menu, MenuAssets& assets, Audio& audio, Point pos) {
  const double volume = menu.settings.volume;
  update_hover(menu.buttons, assets.hover_sound, audio, volume, pos);
  if (menu.settings.show_instruction) {
    update_hover(menu.instruction_buttons, assets.hover_sound, audio, volume, pos);
  }
}

MenuRequest menu_click(Menu& menu, MenuAssets& assets, Audio& audio, tonerain::EngineState& engine,
                       Point pos, bool curtain_resting) {
  // Read before any action, so a click on the louder or quieter button sounds at the volume it is
  // about to change.
  const double volume = menu.settings.volume;
  click_sounds(menu.buttons, assets.click_sound, audio, volume, pos);
  if (menu.settings.show_instruction) {
    click_sounds(menu.instruction_buttons, assets.click_sound, audio, volume, pos);
  }
  if (!curtain_resting) return MenuRequest::None;

  // This comes before the menu's own buttons: the click that opens the pages finds them still
  // hidden here and cannot turn one as well.
  if (menu.settings.show_instruction) turn_page(menu, pos);
  // The first button under the point, in table order, acts and ends the click, so one click runs
  // one action at most.
  for (const auto& [key, button] : menu.buttons) {
    if (button.collidepoint(pos)) {
      return button_action(menu, engine, key);
    }
  }
  return MenuRequest::None;
}

void draw_menu(Gfx& gfx, const Menu& menu, const MenuAssets& assets,
               const tonerain::EngineState& engine) {
  gfx.draw(assets.background, 0, 0);
  for (const auto& [key, button] : menu.buttons) button.to_screen(gfx);
  if (menu.settings.show_instruction) draw_instruction(gfx, menu, assets);
  // The track comes last: its falling lines pass over the left part of the buttons.
  draw_tonerain(gfx, engine);
}

}  // namespace buzz
