// Whole-pixel geometry of the game: fractions drop toward zero, boxes placed by
// the middle of an edge lose half their width rounded down, and a box holds a
// point on its left and top edges but not on its right and bottom ones.
#pragma once

#include <cstdint>
#include <limits>

#include "shared/game_data.hpp"

namespace buzz {

struct Vec2 {
  double x = 0;
  double y = 0;
  bool operator==(const Vec2&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color LightGrey{211, 211, 211};
inline constexpr Color Purple{160, 32, 240};
inline constexpr Color Gold{255, 215, 0};
inline constexpr Color Yellow{255, 255, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Black{0, 0, 0};
}  // namespace colors

// Truncation toward zero, as every fractional pixel value of the game is brought to whole pixels.
// Values beyond the range of int (only a test set-up can make them) saturate instead of
// overflowing.
inline int trunc_px(double v) {
  if (!(v > -2147483648.0)) return v != v ? 0 : std::numeric_limits<int>::min();
  if (!(v < 2147483648.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool contains(double px, double py) const {
    return x <= px && px < x + w && y <= py && py < y + h;
  }
  bool contains(Point p) const { return contains(p.x, p.y); }
  bool operator==(const Rect&) const = default;

  // Box of size (w, h) whose bottom edge's middle is at (x, y).
  static Rect midbottom(double x, double y, double w, double h) {
    const int iw = trunc_px(w);
    const int ih = trunc_px(h);
    return {trunc_px(x) - iw / 2, trunc_px(y) - ih, iw, ih};
  }
  // Box of size (w, h) whose top edge's middle is at (x, y).
  static Rect midtop(double x, double y, double w, double h) {
    const int iw = trunc_px(w);
    return {trunc_px(x) - iw / 2, trunc_px(y), iw, trunc_px(h)};
  }
};

}  // namespace buzz
