// Paths as UTF-8 text. Everything the game says or hands to SDL is UTF-8 (SDL opens a UTF-8
// name with the system's wide calls on Windows), while a path's own string() is the system's
// narrow encoding: on Windows that is the ANSI code page, which cannot hold every name. So
// paths are made from and turned into text only through these two.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace buzz {

std::string utf8_of(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace buzz
