// The forge's parts, one per kind of asset. Each writes its files below the
// given folder and throws std::runtime_error naming the file when it cannot.
#pragma once

#include <filesystem>

#include "canvas.hpp"

namespace forge {

class Font;

// Each picture part draws into the set it is given, at that set's scale (Pictures).
void forge_field(const Pictures& images);  // background; the walk mask in the game's own set only
void forge_scenes(const Pictures& images, const Font& font);  // menu, win, lose
void forge_curtain(const Pictures& images);
void forge_zumi(const Pictures& images);
void forge_gnatlings(const Pictures& images);
void forge_spotlight(const Pictures& images);
void forge_pointer(const Pictures& images);  // the pointer a gamepad moves
void forge_instructions(const Pictures& images, const Font& font);
void forge_pads(const Pictures& images);  // the touch screen's note pads
void forge_sounds(const std::filesystem::path& sounds);
void forge_icons(const std::filesystem::path& hicolor);  // desktop icons, PNG sizes and SVG

}  // namespace forge
