// The one control of the interface: a pink outlined label with a hit rectangle.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "draw/gfx.hpp"
#include "sound/sound.hpp"

namespace buzz {

class Button {
 public:
  Button(std::string text, Vec2 position, double size);

  void to_screen(Gfx& gfx) const;
  void change_text(std::string new_text);
  bool collidepoint(Point point) const { return collision.contains(point); }

  static constexpr Color default_color{238, 155, 213};
  static constexpr Color default_ocolor{228, 75, 116};
  static constexpr Color hovered_color{255, 180, 246};
  static constexpr Color hovered_ocolor{255, 121, 226};

  std::string text;
  Vec2 position;
  double size;
  bool hover = false;
  Rect collision;

 private:
  void build_collision();
};

// A hover or click sound: at `volume`, then faded over 200 ms.
void play_button_sound(Audio& audio, Sound& sound, double volume);

// An ordered table of buttons by key: the order of drawing and of every search.
class ButtonTable {
 public:
  void add(std::string key, Button button) {
    entries_.emplace_back(std::move(key), std::move(button));
  }
  Button& at(const std::string& key);
  const Button& at(const std::string& key) const;
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, Button>> entries_;
};

}  // namespace buzz
