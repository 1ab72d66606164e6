#include "menu/menu.hpp"

#include <algorithm>

#include "game/flow.hpp"
#include "menu/instructions.hpp"
#include "shell.hpp"
#include "track/track.hpp"

namespace buzz {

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

namespace {

// The hover sound plays once per entry: only when the flag goes from clear to set.
void update_hover(App& app, ButtonTable& table, Point pos) {
  for (auto& [key, button] : table) {
    if (button.collidepoint(pos)) {
      if (!button.hover) {
        play_ui_sound(app, app.assets.hover_sound);
        button.hover = true;
      }
    } else {
      button.hover = false;
    }
  }
}

void click_sounds(App& app, const ButtonTable& table, Point pos) {
  for (const auto& [key, button] : table) {
    if (button.collidepoint(pos)) play_ui_sound(app, app.assets.click_sound);
  }
}

void switch_text(Button& button, const SwitchTexts& texts, bool on) {
  button.change_text(on ? texts.on : texts.off);
}

void toggle_easy_mode(App& app) {
  app.engine.easy_add = app.engine.easy_add == 0 ? 10 : 0;
  switch_text(app.buttons.at("EASY_MODE"), EASY_MODE_TEXTS, app.engine.easy_add != 0);
}

void toggle_autoplay(App& app) {
  if (!app.shell.autoplay) {
    app.shell.autoplay = true;
    tonerain::reset_tonerain(app.engine);
    tonerain::create_tonerain(app.engine);  // the whole tune, in the order of the current mode
  } else {
    tonerain::reset_tonerain(app.engine);
    app.shell.autoplay = false;
  }
  switch_text(app.buttons.at("AUTO_PLAY"), AUTO_PLAY_TEXTS, app.shell.autoplay);
}

// One-key play and autoplay do not mix: switching the mode stops autoplay and
// empties the track whichever way it goes.
void toggle_one_key(App& app) {
  switch_text(app.buttons.at("ONE_KEY"), ONE_KEY_TEXTS, !app.engine.one_key_mode);
  app.shell.autoplay = false;
  switch_text(app.buttons.at("AUTO_PLAY"), AUTO_PLAY_TEXTS, false);
  tonerain::reset_tonerain(app.engine);
  app.engine.one_key_mode = !app.engine.one_key_mode;
}

// Steps of 0.1 add up in double precision; only the clamp bounds them.
void change_volume(App& app, double step) {
  app.shell.volume = std::clamp(app.shell.volume + step, 0.0, 1.0);
}

void button_action(App& app, const std::string& key) {
  if (key == "PLAY") {
    down_curtain(app.shell);
  } else if (key == "EASY_MODE") {
    toggle_easy_mode(app);
  } else if (key == "AUTO_PLAY") {
    toggle_autoplay(app);
  } else if (key == "ONE_KEY") {
    toggle_one_key(app);
  } else if (key == "LOUDER") {
    change_volume(app, 0.1);
  } else if (key == "QUIETER") {
    change_volume(app, -0.1);
  } else if (key == "INSTRUCTION") {
    app.shell.show_instruction = !app.shell.show_instruction;
  }
}

}  // namespace

void on_mouse_move(App& app, Point pos) {
  app.shell.mouse_pos = pos;
  if (app.shell.game_state != GameState::Menu) return;
  update_hover(app, app.buttons, pos);
  if (app.shell.show_instruction) update_hover(app, app.instruction_buttons, pos);
}

void on_mouse_down(App& app, int button, Point pos) {
  if (button != 1) return;

  // The click is heard even while the curtain moves and the click itself is dropped.
  if (app.shell.game_state == GameState::Menu) {
    click_sounds(app, app.buttons, pos);
    if (app.shell.show_instruction) click_sounds(app, app.instruction_buttons, pos);
  }
  if (app.shell.curtain_direction != 0) return;

  if (app.shell.game_state != GameState::Menu) {
    game_click_rules(app);
    return;
  }
  if (app.shell.show_instruction) turn_page(app, pos);
  for (auto& [key, menu_button] : app.buttons) {
    if (menu_button.collidepoint(pos)) {
      button_action(app, key);
      return;
    }
  }
}

void main_menu_screen(App& app) {
  app.gfx.draw(app.assets.bg_main_menu, 0, 0);
  for (const auto& [key, button] : app.buttons) button.to_screen(app.gfx);
  if (app.shell.show_instruction) draw_instruction(app);
  // The track comes last: its falling lines pass over the left part of the buttons.
  draw_tonerain(app.gfx, app.engine);
}

}  // namespace buzz
