// The spotlight around Zumi: grows in when the score rises above 50, pulses
// while it stays high and shrinks away when it falls.
#pragma once

#include "kit/animation.hpp"

namespace buzz {

struct Spotlight {
  Animation vignette;
  Animation vignette_push;
  Animation vignette_shrink;
};

Spotlight build_spotlight(Gfx& gfx);
void vignette_update(Spotlight& spotlight, double score, double dt);
void vignette_check(const Spotlight& spotlight, Gfx& gfx, double score, Vec2 center);

}  // namespace buzz
