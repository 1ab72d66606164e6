#include "data_dir.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace buzz {

std::filesystem::path find_data_dir(const std::filesystem::path& built_data_dir) {
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  if (!ec && std::filesystem::is_directory(cwd / "images", ec) &&
      std::filesystem::is_directory(cwd / "sounds", ec) &&
      std::filesystem::is_directory(cwd / "fonts", ec)) {
    return cwd;
  }
  return built_data_dir;
}

bool display_exists() {
  const char* driver = SDL_GetCurrentVideoDriver();  // null while video is down
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "offscreen") != 0;
}

void report_fatal(const char* program, const std::string& message, bool show_box) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
  if (show_box) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Buzzabout", message.c_str(), nullptr);
  }
}

}  // namespace buzz
