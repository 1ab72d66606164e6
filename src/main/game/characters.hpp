// Zumi and the gnatlings: frame-animated characters placed by the top-left
// corner of their picture, stepping toward a goal at a constant speed.
#pragma once

#include <tuple>

#include "kit/animation.hpp"
#include "draw/gfx.hpp"

namespace buzz {

double distance(Vec2 point1, Vec2 point2);

struct StepVector {
  double ux;
  double uy;
  double length;
};

class Character {
 public:
  Character(Animator animator, double speed, double x, double y, Vec2 direction,
            bool moving = false);

  void to_screen(Gfx& gfx) const { animator.to_screen(gfx, x, y); }
  Vec2 get_position() const { return {x, y}; }
  // Centre of frame 0 of the selected animation, whatever frame shows.
  Vec2 get_position_center() const;
  // Unit vector toward the goal and its distance; turns `direction` by the signs.
  StepVector direction_to_move(Vec2 goal);

  Animator animator;
  double speed;
  double x;
  double y;
  Vec2 direction;
  bool moving;
};

class Zumi : public Character {
 public:
  using Character::Character;

  // Her walks, in the order of their animations.
  enum Walk : std::size_t { DOWN_LEFT, DOWN_RIGHT, UP_LEFT, UP_RIGHT };

  // One frame's walk toward `goal`, confined to the walk mask.
  void move(Vec2 goal, double dt, const PixelMap& mask);
  static bool check_map_mask(const PixelMap& mask, Vec2 point);
  void check_direction();
};

Zumi set_zumi_character(Gfx& gfx);

class Gnatling : public Character {
 public:
  Gnatling(Animator animator, double speed, double x, double y, Vec2 direction, int type = 1);

  // Its flights, in the order of their animations.
  enum Facing : std::size_t { LEFT, RIGHT };

  void move(Vec2 goal, double dt);
  void check_direction();

  Vec2 first_position;
  int type;  // colour type 1-4, kept for inspection
};

}  // namespace buzz
