// The game field: one geometry of the clearing among crooked trunks, from
// which both the background picture and the walk mask are made, so the two
// always agree.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <vector>

#include "canvas.hpp"
#include "shapes.hpp"

namespace forge {

// The walk mask is made of whole 8 × 8 blocks, the size of a JPEG block: each
// block is either all white or all black, so JPEG keeps it exact.
constexpr int mask_block = 8;
// How far the walkable white stays inside the painted edge of the ground.
constexpr int mask_margin = 6;

struct Field {
  Point centre;  // middle of the clearing
  std::vector<Point>
      clearing;  // outline of the open ground; its lower half runs out through the bottom edge
  std::vector<Point> trail_centre;  // the worn sandy trail, from the middle to the way out
};

Field make_field();

// Adds the outline of the ground as the current path.
void trace_ground(cairo_t* cr, const Field& field);
// The point of the clearing's edge in the direction `angle` (radians, y down), pushed `outward`
// further.
Point clearing_edge(const Field& field, double angle, double outward);

// Everything that stands in the forest (trees, bushes, ferns, rocks, the
// signpost), nearest last. The same call draws them into the picture and
// into the cover that keeps Zumi's feet off them.
void draw_forest_props(cairo_t* cr, const Field& field);

// Pure white where Zumi's feet may stand (on the ground, clear of every
// prop), black elsewhere; row-major blocks of mask_block pixels.
std::vector<bool> walkable_blocks(const Field& field);

void draw_background(cairo_t* cr, const Field& field);
void draw_mask(Canvas& canvas, const std::vector<bool>& blocks);

// Writes background.jpg into the set and, in the game's own set (scale 1) only, since the game
// reads it at that size, background_mask.jpg, checking that the mask decodes to exactly what was
// meant.
void forge_field(const Pictures& images);

}  // namespace forge
