/*
 * Steps frame sequences by elapsed time and draws the current frame. An Animation gathers dt in
 * time_count and moves on one frame when middle_time is reached. An Animator holds several and
 * passes drawing and time to the selected one alone, so the others stand still.
 */
#include "kit/animation.hpp"

#include <stdexcept>
#include <utility>

namespace buzz {

// Reads the member images, not the moved-from parameter, which works because images is declared
// before middle_time. At least one frame is needed, as drawing reads images[state] unchecked.
Animation::Animation(Frames images_, double length_, int idle_state_, bool loop_)
    : images(std::move(images_)),
      length(length_),
      middle_time(length_ / static_cast<double>(images.size())),
      idle_state(idle_state_),
      loop(loop_) {}

void Animation::to_screen(Gfx& gfx, double x, double y) const { gfx.draw(frame(state), x, y); }

void Animation::to_screen_center(Gfx& gfx, double x, double y) const {
  // Halves stay fractional here; the drawing drops the fraction of the corner.
  const Image& image = frame(state);
  gfx.draw(image, x - image.w / 2.0, y - image.h / 2.0);
}

void Animation::check_state(double dt) {
  time_count += dt;
  if (time_count < middle_time) {
    return;
  }
  // Time beyond the interval is dropped, so a long frame never skips frames.
  time_count = 0;
  if (state < frame_count() - 1) {
    change_state();
  } else if (loop) {
    change_state(0);
  } else {
    // Set one interval after the last frame appears, so that frame gets its full time: three
    // frames over 0.3 s step at about 0.1 and 0.2 and end at 0.3.
    end_of_animation = true;
  }
}

// The index is not checked here, so callers keep it below frame_count().
void Animation::change_state(std::optional<int> specific) {
  if (specific) {
    state = *specific;
  } else {
    ++state;
  }
  end_of_animation = false;
}

Rect Animation::get_rect(double x, double y) const {
  const Image& image = frame(state);
  return {trunc_px(x - image.w / 2.0), trunc_px(y - image.h / 2.0), image.w, image.h};
}

// The gathered time stays, so a shorter length can bring the next step at once.
void Animation::change_animation_time(double newlength) {
  length = newlength;
  middle_time = newlength / static_cast<double>(images.size());
}

Animator::Animator(Named animations, std::size_t first) {
  names_.reserve(animations.size());
  animations_.reserve(animations.size());
  for (auto& [name, animation] : animations) {
    names_.push_back(std::move(name));
    animations_.push_back(std::move(animation));
  }
  // Checked here because selected() indexes without a check.
  if (first >= animations_.size()) throw std::out_of_range("no animation to select first");
  selected_ = first;
}

Animator::Animator(std::map<std::string, Animation> animations, const std::string& first) {
  for (auto& [name, animation] : animations) {
    names_.push_back(name);
    animations_.push_back(std::move(animation));
  }
  selected_ = index_of(first);
}

// Names and animations share one index. With duplicate names the first wins; an unknown name
// throws before change_animation alters the selection.
std::size_t Animator::index_of(const std::string& name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return i;
  }
  throw std::out_of_range("no animation " + name);
}

void Animator::change_animation(const std::string& name) { selected_ = index_of(name); }

void Animator::to_screen(Gfx& gfx, double x, double y) const { selected().to_screen(gfx, x, y); }

void Animator::check_state(double dt) { selected().check_state(dt); }

Rect Animator::get_rect(double x, double y) const { return selected().get_rect(x, y); }

void Animator::reset_state() {
  Animation& animation = selected();
  animation.change_state(animation.idle_state);
}

Frames load_frames(Gfx& gfx, const std::string& stem, int count) {
  Frames frames;
  frames.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    frames.push_back(gfx.shared_image(stem + std::to_string(i) + ".png"));
  }
  return frames;
}

}  // namespace buzz
