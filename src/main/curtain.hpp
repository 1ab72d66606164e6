// The curtain that covers every change of screen: it closes from the sides,
// the screen changes behind it, and it opens again.
#pragma once

#include "draw/gfx.hpp"

namespace buzz {

inline constexpr double CURTAIN_REST_SPEED = 500;
inline constexpr double CURTAIN_ACCELERATION = 200;
inline constexpr double CURTAIN_LEAST_SPEED = 100;
inline constexpr double CURTAIN_TURNING_POINT = WIDTH / 2 - 100;  // 400

// The values are the direction of travel, as the position moves.
enum class CurtainPhase { Closing = -1, Resting = 0, Opening = 1 };

class Curtain {
 public:
  // -1 closing, 0 resting, 1 opening.
  int direction() const { return static_cast<int>(phase); }
  bool resting() const { return phase == CurtainPhase::Resting; }
  // Starts a change of screen; a request while the curtain moves is dropped, never queued.
  void lower();
  // One step of a moving curtain. True on the step that covers the screen: the
  // caller changes the screen behind it then, as it starts to open.
  bool move(double dt);
  void draw(Gfx& gfx, const Image& picture) const;

  CurtainPhase phase = CurtainPhase::Resting;
  double position_x = WIDTH;
  double speed = CURTAIN_REST_SPEED;
};

}  // namespace buzz
