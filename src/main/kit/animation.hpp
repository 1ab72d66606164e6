// Timed frame sequences and a set of named sequences with one selected.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx.hpp"

namespace buzz {

using Frames = std::vector<std::shared_ptr<const Image>>;

class Animation {
 public:
  Animation(Frames images, double length, int idle_state = 0, bool loop = true);

  void to_screen(Gfx& gfx, double x, double y) const;
  void to_screen_center(Gfx& gfx, double x, double y) const;
  // Gathers dt; at most one frame step per call, the remainder dropped.
  void check_state(double dt);
  // With a frame: show it. Without: the next frame (no wrap). Both clear the end flag.
  void change_state(std::optional<int> specific = std::nullopt);
  Rect get_rect(double x, double y) const;
  void change_animation_time(double newlength);

  const Image& frame(int index) const { return *images[static_cast<std::size_t>(index)]; }
  int frame_count() const { return static_cast<int>(images.size()); }

  Frames images;
  double length;
  double middle_time;
  double time_count = 0;
  int idle_state;
  int state = 0;
  bool loop;
  bool end_of_animation = false;
};

class Animator {
 public:
  Animator(std::map<std::string, Animation> all_animations, std::string first_state);

  void change_animation(const std::string& selected);
  void to_screen(Gfx& gfx, double x, double y) const;
  void check_state(double dt);
  Rect get_rect(double x, double y) const;
  void reset_state();

  Animation& selected() { return all_animations.at(selected_animation); }
  const Animation& selected() const { return all_animations.at(selected_animation); }

  std::map<std::string, Animation> all_animations;
  std::string selected_animation;
};

// Loads frames "<stem>1.png" … "<stem><count>.png" from the shared cache.
Frames load_frames(Gfx& gfx, const std::string& stem, int count);

}  // namespace buzz
