#include "data_dir.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace buzz {

namespace {

bool holds_game_data(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir / "images", ec) &&
         std::filesystem::is_directory(dir / "sounds", ec) &&
         std::filesystem::is_directory(dir / "fonts", ec);
}

// An installed game keeps its data in <prefix>/share/buzzabout beside <prefix>/bin.
std::filesystem::path installed_data_dir() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  const std::filesystem::path dir = std::filesystem::path(base) / ".." / "share" / "buzzabout";
  SDL_free(base);
  return dir;
}

}  // namespace

std::filesystem::path find_data_dir(const std::filesystem::path& built_data_dir) {
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  if (!ec && holds_game_data(cwd)) {
    return cwd;
  }
  if (const auto installed = installed_data_dir();
      !installed.empty() && holds_game_data(installed)) {
    return installed.lexically_normal();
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
