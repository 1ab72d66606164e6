#include "game/spotlight.hpp"

#include "game/swarm.hpp"
#include "shared/game_data.hpp"

namespace buzz {

namespace {

// The spotlight grows in above the score at which the swarm follows.
constexpr double SPOTLIGHT_SCORE = FOLLOW_SCORE;

Frames spotlight_frames(Gfx& gfx, std::string_view stem) {
  return load_frames(gfx, "images/" + std::string(stem), SPOTLIGHT_FRAMES);
}

// Back to the first frames with the end flags cleared; the time each sequence
// has gathered stays, so the next step may come before a full interval.
void reset_both(Spotlight& spotlight) {
  spotlight.vignette_push.change_state(0);
  spotlight.vignette_shrink.change_state(0);
}

}  // namespace

Spotlight build_spotlight(Gfx& gfx) {
  return Spotlight{
      Animation(spotlight_frames(gfx, SPOTLIGHT_LOOP), 0.46),
      Animation(spotlight_frames(gfx, SPOTLIGHT_PUSH), 0.3, 0, false),
      Animation(spotlight_frames(gfx, SPOTLIGHT_SHRINK), 0.3, 0, false),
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
