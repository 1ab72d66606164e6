// The window on a desktop: how big it opens, and how the pointer's place in a
// window of any size comes back to the game's 1000 × 800 picture.
#pragma once

#include "draw/geometry.hpp"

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

// How much of the display's usable height a window may take when the display has room for a
// picture larger than its own size.
inline constexpr int ROOMY_HEIGHT_PERCENT = 85;

// The size the window opens at, in the display's own units: the picture's shape, about 85 % of the
// usable height, never below the picture's own size where that fits together with the window's
// borders, and where it does not, the largest size that fits.
Size initial_window_size(Size usable, Borders borders);

// A pointer position in the picture's coordinates, held inside the picture: over the bars of a
// letterboxed window it sticks to the nearest edge.
Point clamp_to_picture(Point pos);

}  // namespace buzz
