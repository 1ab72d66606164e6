// Zumi and the gnatlings, drawn in their own frame coordinates so that the
// sprite files and the larger scenes share one drawing.
#pragma once

#include <cairo.h>

#include <filesystem>

#include "palette.hpp"
#include "shapes.hpp"
#include "shared/game_data.hpp"

namespace forge {

// Zumi's frame: 64 × 80, her feet at (32, 70).
constexpr int zumi_width = buzz::ZUMI_FRAME_WIDTH;
constexpr int zumi_height = buzz::ZUMI_FRAME_HEIGHT;
constexpr double zumi_foot_x = buzz::ZUMI_FOOT_X;
constexpr double zumi_foot_y = buzz::ZUMI_FOOT_Y;
constexpr int walk_frames = buzz::ZUMI_WALK_FRAMES;

enum class Facing { down_left, down_right, up_left, up_right };

// Frame 0 is her standing pose; 1 and 3 are steps with either foot; 2 is the
// passing pose between them.
void draw_zumi(cairo_t* cr, Facing facing, int frame);
// Zumi enlarged by `scale` in a bigger picture, her feet at `feet`.
void place_zumi(cairo_t* cr, Point feet, double scale, Facing facing, int frame);

// A gnatling's frame: 32 × 32.
constexpr int gnatling_size = 32;
constexpr int wing_frames = buzz::GNATLING_WING_FRAMES;

// In the order of the colour types (buzz::GNATLING_COLOURS names them).
struct GnatlingLook {
  Colour body;
  Colour shade;
  Colour light;
};

constexpr GnatlingLook gnatling_looks[] = {
    {hex(0x5aaeff), hex(0x2c6fc9), hex(0xb4dcff)},
    {hex(0xff86c4), hex(0xc9498c), hex(0xffc8e4)},
    {hex(0xffd23a), hex(0xc98f0c), hex(0xfff2a6)},
    {hex(0xb07a4c), hex(0x6f4526), hex(0xdcb088)},
};

// Wing frames 0–3 beat up, level, down, level.
void draw_gnatling(cairo_t* cr, const GnatlingLook& look, bool facing_right, int frame);
// A gnatling enlarged by `scale` in a bigger picture, centred on `centre`.
void place_gnatling(cairo_t* cr, Point centre, double scale, const GnatlingLook& look,
                    bool facing_right, int frame);

}  // namespace forge
