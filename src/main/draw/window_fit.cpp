#include "draw/window_fit.hpp"

#include <algorithm>
#include <numeric>

namespace buzz {

Size initial_window_size(Size usable, Borders borders) {
  const int room_w = usable.w - borders.left - borders.right;
  const int room_h = usable.h - borders.top - borders.bottom;
  // Whole pixels by integer arithmetic: the side that runs out of room decides, the other
  // follows the picture's shape.
  Size size{WIDTH, HEIGHT};
  if (room_w * HEIGHT < room_h * WIDTH) {
    if (room_w < WIDTH) size = {room_w, room_w * HEIGHT / WIDTH};
  } else if (room_h < HEIGHT) {
    size = {room_h * WIDTH / HEIGHT, room_h};
  }
  // A display with room to spare gets a larger window, about 85 % of its usable height: a stamp
  // in the middle of a big screen helps nobody. Whole steps of the picture's shape (5 × 4 pixels)
  // keep it exact.
  if (size == Size{WIDTH, HEIGHT}) {
    constexpr int step_w = WIDTH / std::gcd(WIDTH, HEIGHT);
    constexpr int step_h = HEIGHT / std::gcd(WIDTH, HEIGHT);
    const int steps = std::min(
        {usable.h * ROOMY_HEIGHT_PERCENT / 100 / step_h, room_h / step_h, room_w / step_w});
    if (steps * step_h > HEIGHT) size = {steps * step_w, steps * step_h};
  }
  // Never smaller than a quarter of the picture, whatever the display says.
  if (size.w < WIDTH / 4 || size.h < HEIGHT / 4) size = {WIDTH / 4, HEIGHT / 4};
  return size;
}

Point clamp_to_picture(Point pos) {
  return {std::clamp(pos.x, 0, WIDTH - 1), std::clamp(pos.y, 0, HEIGHT - 1)};
}

}  // namespace buzz
