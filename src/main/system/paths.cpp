/*
 * Converts between paths and UTF-8 text by copying through std::u8string, so the system's narrow
 * encoding takes no part.
 */
#include "system/paths.hpp"

namespace buzz {

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace buzz
