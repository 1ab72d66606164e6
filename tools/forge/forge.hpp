// The forge's parts, one per kind of asset. Each writes its files below the
// given folder and throws std::runtime_error naming the file when it cannot.
#pragma once

#include <filesystem>

namespace forge {

class Font;

void forge_field(const std::filesystem::path& images);                     // background, walk mask
void forge_scenes(const std::filesystem::path& images, const Font& font);  // menu, win, lose
void forge_curtain(const std::filesystem::path& images);
void forge_zumi(const std::filesystem::path& images);
void forge_gnatlings(const std::filesystem::path& images);
void forge_spotlight(const std::filesystem::path& images);
void forge_instructions(const std::filesystem::path& images, const Font& font);
void forge_pads(const std::filesystem::path& images);  // the touch screen's note pads
void forge_sounds(const std::filesystem::path& sounds);
void forge_icons(const std::filesystem::path& hicolor);  // desktop icons, PNG sizes and SVG

}  // namespace forge
