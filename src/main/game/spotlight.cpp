#include "game/spotlight.hpp"

namespace buzz {

namespace {

// The score above which the spotlight grows in (the swarm follows above it too).
constexpr double SPOTLIGHT_SCORE = 50;

// Back to the first frames with the end flags cleared; the time each sequence
// has gathered stays, so the next step may come before a full interval.
void reset_both(Spotlight& spotlight) {
  spotlight.vignette_push.change_state(0);
  spotlight.vignette_shrink.change_state(0);
}

}  // namespace

Spotlight build_spotlight(Gfx& gfx) {
  return Spotlight{
      Animation(load_frames(gfx, "images/vignette", 8), 0.46),
      Animation(load_frames(gfx, "images/vignette_push", 8), 0.3, 0, false),
      Animation(load_frames(gfx, "images/vignette_shrink", 8), 0.3, 0, false),
  };
}

void vignette_update(Spotlight& spotlight, double score, double dt) {
  if (score > SPOTLIGHT_SCORE) {
    spotlight.vignette_push.check_state(dt);
  } else if (score > 0 && spotlight.vignette_push.end_of_animation) {
    spotlight.vignette_shrink.check_state(dt);
    if (spotlight.vignette_shrink.end_of_animation) {
      reset_both(spotlight);
    }
  } else {
    reset_both(spotlight);
  }
  // The pulse runs on, drawn or not.
  spotlight.vignette.check_state(dt);
}

void vignette_check(const Spotlight& spotlight, Gfx& gfx, double score, Vec2 center) {
  // Drawing keeps the pulse at exactly 50, where the step no longer grows it.
  if (score >= SPOTLIGHT_SCORE) {
    const Animation& shown =
        spotlight.vignette_push.end_of_animation ? spotlight.vignette : spotlight.vignette_push;
    shown.to_screen_center(gfx, center.x, center.y);
  } else if (score > 0 && spotlight.vignette_push.end_of_animation &&
             !spotlight.vignette_shrink.end_of_animation) {
    spotlight.vignette_shrink.to_screen_center(gfx, center.x, center.y);
  }
}

}  // namespace buzz
