// The window on a desktop: how big it opens, and how the pointer's place in a
// window of any size comes back to the game's 1000 × 800 picture.
#pragma once

#include "platform/geometry.hpp"

namespace buzz {

struct Size {
  int w = 0;
  int h = 0;
  bool operator==(const Size&) const = default;
};

// What a window manager adds around a window.
struct Borders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Room for a title bar when the window manager has not told us yet.
inline constexpr Borders ASSUMED_BORDERS{40, 0, 0, 0};

// The largest size of the picture, at most its own, that fits the usable area of the display
// (in the display's own units) together with the window's borders.
Size initial_window_size(Size usable, Borders borders);

// A pointer position in the picture's coordinates, held inside the picture: over the bars of a
// letterboxed window it sticks to the nearest edge.
Point clamp_to_picture(Point pos);

}  // namespace buzz
