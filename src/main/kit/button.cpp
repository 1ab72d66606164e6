/*
 * Draws text buttons, keeps their hit rectangles and finds them by key. The rectangle is computed
 * from text, position and size at construction and again in change_text, so writing those fields
 * directly leaves it as it was.
 */
#include "kit/button.hpp"

#include <stdexcept>

#include "kit/text.hpp"
#include "shared/utf8.hpp"

namespace buzz {

Button::Button(std::string text_, Vec2 position_, double size_)
    : text(std::move(text_)), position(position_), size(size_) {
  build_collision();
}

void Button::to_screen(Gfx& gfx) const {
  const Color color = hover ? hovered_color : default_color;
  const Color ocolor = hover ? hovered_ocolor : default_ocolor;
  draw_outlined_text(gfx, text, size * 1.5, color, ocolor, position);
}

void Button::change_text(std::string new_text) {
  text = std::move(new_text);
  build_collision();
}

// Characters are counted rather than bytes, since a Cyrillic letter takes two in UTF-8: six
// letters at size 20 give 120 by 30.
void Button::build_collision() {
  // An estimate, not the rendered label: every character counts `size` pixels,
  // and the height is the label's pixel size.
  collision = Rect::midbottom(position.x, position.y,
                              size * static_cast<double>(utf8::length(text)), size * 1.5);
}

void play_button_sound(Audio& audio, Sound& sound, double volume) {
  constexpr int fade_ms = 200;
  audio.set_volume(sound, volume);
  audio.play(sound);
  audio.fade_out(sound, fade_ms);
}

namespace {

// One template serves both at() overloads, and the button's constness follows the table's. With
// duplicate keys the first added is returned.
template <typename Entries>
auto& find_button(Entries& entries, const std::string& key) {
  for (auto& [k, button] : entries) {
    if (k == key) {
      return button;
    }
  }
  throw std::out_of_range("no button " + key);
}

}  // namespace

Button& ButtonTable::at(const std::string& key) { return find_button(entries_, key); }

const Button& ButtonTable::at(const std::string& key) const { return find_button(entries_, key); }

}  // namespace buzz
