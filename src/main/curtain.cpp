/*
 * Slides two copies of one picture in from the sides and out again, slowing as they close and
 * gaining speed as they open.
 */
#include "curtain.hpp"

namespace buzz {

void Curtain::lower() {
  if (phase == CurtainPhase::Resting) phase = CurtainPhase::Closing;
}

bool Curtain::move(double dt) {
  const int dir = direction();
  position_x += dir * dt * speed;
  // Closing from 1000 to 400 takes about 2 s, while the speed falls from 500 to about 100.
  speed += dt * dir * CURTAIN_ACCELERATION;
  if (speed < CURTAIN_LEAST_SPEED) speed = CURTAIN_LEAST_SPEED;
  bool covered = false;
  if (phase == CurtainPhase::Closing && position_x <= CURTAIN_TURNING_POINT) {
    covered = true;
    phase = CurtainPhase::Opening;
  }
  if (position_x > WIDTH) {
    position_x = WIDTH;
    phase = CurtainPhase::Resting;
    speed = CURTAIN_REST_SPEED;
  }
  return covered;
}

void Curtain::draw(Gfx& gfx, const Image& picture) const {
  gfx.draw(picture, position_x, 0);
  gfx.draw(picture, -position_x, 0);
}

}  // namespace buzz
