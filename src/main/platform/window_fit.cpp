#include "platform/window_fit.hpp"

#include <algorithm>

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
  // Never smaller than a quarter of the picture, whatever the display says.
  if (size.w < WIDTH / 4 || size.h < HEIGHT / 4) size = {WIDTH / 4, HEIGHT / 4};
  return size;
}

Point clamp_to_picture(Point pos) {
  return {std::clamp(pos.x, 0, WIDTH - 1), std::clamp(pos.y, 0, HEIGHT - 1)};
}

}  // namespace buzz
