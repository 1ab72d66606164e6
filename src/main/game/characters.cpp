#include "game/characters.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "shared/game_data.hpp"

namespace buzz {

namespace {

// Zumi's feet, relative to the top-left corner of her picture.
constexpr double FOOT_X = ZUMI_FOOT_X;
constexpr double FOOT_Y = ZUMI_FOOT_Y;
// Closer than this to the goal a character stands still.
constexpr double STOP_DISTANCE = 10;

// The sign of an offset onto a facing component; an offset of zero (of either
// sign) faces the positive way.
double signed_like(double magnitude, double offset) {
  return std::copysign(magnitude, offset >= 0 ? 1.0 : -1.0);
}

}  // namespace

double distance(Vec2 point1, Vec2 point2) {
  const double dx = point2.x - point1.x;
  const double dy = point2.y - point1.y;
  return std::sqrt(dx * dx + dy * dy);
}

Character::Character(Animator animator_, double speed_, double x_, double y_, Vec2 direction_,
                     bool moving_)
    : animator(std::move(animator_)),
      speed(speed_),
      x(x_),
      y(y_),
      direction(direction_),
      moving(moving_) {}

Vec2 Character::get_position_center() const {
  // Frame 0 fixes the size, so the centre does not wobble with the frames.
  const Image& first = animator.selected().frame(0);
  return {x + first.w / 2.0, y + first.h / 2.0};
}

StepVector Character::direction_to_move(Vec2 goal) {
  double vx = goal.x - x;
  double vy = goal.y - y;
  direction.x = signed_like(direction.x, vx);
  direction.y = signed_like(direction.y, vy);
  const double length = std::sqrt(vx * vx + vy * vy);
  if (length > 0) {
    vx /= length;
    vy /= length;
  }
  return {vx, vy, length};
}

void Zumi::move(Vec2 goal, double dt, const PixelMap& mask) {
  const StepVector step = direction_to_move(goal);
  if (moving && step.length > STOP_DISTANCE) {
    x += step.ux * speed * dt;
    y += step.uy * speed * dt;
    // No sliding along the edge: a step onto forbidden ground is undone whole.
    if (!check_map_mask(mask, {x + FOOT_X, y + FOOT_Y})) {
      x -= step.ux * speed * dt;
      y -= step.uy * speed * dt;
    }
    // She walks on the spot at the edge rather than freezing.
    animator.check_state(dt);
  } else {
    animator.reset_state();
  }
  check_direction();
}

bool Zumi::check_map_mask(const PixelMap& mask, Vec2 point) {
  const int px = trunc_px(point.x);
  const int py = trunc_px(point.y);
  if (px > WIDTH - 5 || py > HEIGHT - 5 || px < 0 || py < 0) {
    return false;
  }
  const auto pixel = mask.at(px, py);
  return pixel && pixel->r == 255 && pixel->g == 255 && pixel->b == 255 && pixel->a == 255;
}

void Zumi::check_direction() {
  const bool right = direction.x >= 0;
  const bool down = direction.y >= 0;
  if (down) {
    animator.select(right ? DOWN_RIGHT : DOWN_LEFT);
  } else {
    animator.select(right ? UP_RIGHT : UP_LEFT);
  }
}

Zumi set_zumi_character(Gfx& gfx) {
  constexpr double length = 1.2;
  constexpr std::array<const char*, 4> names{"DOWN_LEFT", "DOWN_RIGHT", "UP_LEFT", "UP_RIGHT"};
  // Built, and their files read, in the order of the walks.
  Animator::Named animations;
  for (std::size_t i = 0; i < ZUMI_WALKS.size(); ++i) {
    animations.emplace_back(
        names[i],
        Animation(load_frames(gfx, "images/" + zumi_stem(ZUMI_WALKS[i]), ZUMI_WALK_FRAMES),
                  length));
  }
  return Zumi(Animator(std::move(animations), Zumi::DOWN_RIGHT), 60, WIDTH / 2.0,
              HEIGHT / 2.0 + 100, {1, -1}, false);
}

Gnatling::Gnatling(Animator animator_, double speed_, double x_, double y_, Vec2 direction_,
                   int type_)
    : Character(std::move(animator_), speed_, x_, y_, direction_, true),
      first_position{x_, y_},
      type(type_) {}

void Gnatling::move(Vec2 goal, double dt) {
  const StepVector step = direction_to_move(goal);
  // Gnatlings fly anywhere: no mask, no window edge.
  if (step.length > STOP_DISTANCE) {
    x += step.ux * speed * dt;
    y += step.uy * speed * dt;
  }
  // A gnatling always flaps, also while it hovers.
  animator.check_state(dt);
  check_direction();
}

void Gnatling::check_direction() { animator.select(direction.x > 0 ? RIGHT : LEFT); }

}  // namespace buzz
