// Timed frame sequences and a set of named sequences with one selected.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "draw/gfx.hpp"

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

// Named sequences, one of them selected. The frame reaches the selected one by
// its index; names are for building, inspection and tests.
class Animator {
 public:
  using Named = std::vector<std::pair<std::string, Animation>>;
  // The sequences in index order; `first` is the index of the one selected first.
  Animator(Named animations, std::size_t first);
  // The sequences in the order of their names.
  Animator(std::map<std::string, Animation> animations, const std::string& first);

  // The sequence left and the one chosen both keep their frame and gathered time.
  void select(std::size_t index) { selected_ = index; }
  void change_animation(const std::string& name);
  void to_screen(Gfx& gfx, double x, double y) const;
  void check_state(double dt);
  Rect get_rect(double x, double y) const;
  void reset_state();

  Animation& selected() { return animations_[selected_]; }
  const Animation& selected() const { return animations_[selected_]; }
  const std::string& selected_animation() const { return names_[selected_]; }
  std::size_t selected_index() const { return selected_; }
  Animation& animation(const std::string& name) { return animations_[index_of(name)]; }
  const Animation& animation(const std::string& name) const { return animations_[index_of(name)]; }
  std::size_t size() const { return animations_.size(); }

 private:
  std::size_t index_of(const std::string& name) const;

  std::vector<std::string> names_;
  std::vector<Animation> animations_;
  std::size_t selected_ = 0;
};

// Loads frames "<stem>1.png" … "<stem><count>.png" from the shared cache.
Frames load_frames(Gfx& gfx, const std::string& stem, int count);

}  // namespace buzz
