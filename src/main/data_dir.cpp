/*
 * Picks the folder the game reads its pictures, sounds and font from, and words the message when
 * there is none. data_lookup_here() gathers the starting points, data_places() turns them into
 * candidates, and find_data_dir() tests these in order with why_not_game_data(). Each rejected
 * candidate keeps its reason in the DataSearch, from which data_not_found_message() builds its
 * line.
 */
#include "data_dir.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data_check/manifest.hpp"
#include "system/paths.hpp"
#include "start_up_errors.hpp"

namespace buzz {

namespace fs = std::filesystem;

std::vector<DataPlace> data_places(const DataLookup& lookup) {
  // An empty path counts as not given and falls through to the next source. The folder is not
  // tested here, so a wrong one is still returned and later reported as the only place tried.
  if (lookup.flag && !lookup.flag->empty()) return {{*lookup.flag, "--data", std::nullopt}};
  if (lookup.env && !lookup.env->empty()) return {{*lookup.env, "BUZZABOUT_DATA", std::nullopt}};
  std::vector<DataPlace> places;
  if (lookup.exe_dir.empty()) return places;
  places.push_back(
      {(lookup.exe_dir / lookup.installed_from_bin).lexically_normal(), "installed", std::nullopt});
  if (!lookup.build_root_from_bin.empty()) {
    // With exe_dir /b/src and ".." this gives /b/. The path is worked out as text alone, without
    // following links.
    const fs::path root = (lookup.exe_dir / lookup.build_root_from_bin).lexically_normal();
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined counts as no build tree instead
    // of throwing.
    if (fs::is_regular_file(root / "CMakeCache.txt", ec)) {
      places.push_back(
          {(root / lookup.build_data_from_root).lexically_normal(), "build tree", std::nullopt});
    }
  }
  return places;
}

std::optional<std::string> why_not_game_data(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (ec == std::errc::too_many_symbolic_link_levels) return "a loop of symbolic links";
  // Tested before ec, because a missing path can set ec too and would then read "cannot be read".
  if (status.type() == fs::file_type::not_found) return "missing";
  if (ec) return "cannot be read: " + ec.message();
  if (!fs::is_directory(status)) return "not a folder";
  for (const char* folder : {"images", "sounds", "fonts"}) {
    const fs::file_status sub = fs::status(dir / folder, ec);
    if (ec == std::errc::too_many_symbolic_link_levels) {
      return std::string(folder) + "/ is a loop of symbolic links";
    }
    if (sub.type() == fs::file_type::not_found) return std::string(folder) + "/ is missing";
    if (!fs::is_directory(sub)) return std::string(folder) + "/ is not a folder";
  }
  static constexpr const char* must_exist[] = {"fonts/wellwaitfree.ttf", "images/main_menu.jpg",
                                               "images/background_mask.jpg", "sounds/win.ogg"};
  for (const char* name : must_exist) {
    // The brackets make a std::string first; name + " " would add two pointers and not compile.
    if (const auto why = not_a_file(dir / name)) return name + (" " + *why);
  }
  return std::nullopt;
}

DataSearch find_data_dir(const DataLookup& lookup) {
  DataSearch search;
  for (DataPlace& place : data_places(lookup)) {
    place.why_not = why_not_game_data(place.dir);
    search.tried.push_back(std::move(place));
    // The place was moved into tried, so its reason is read from there.
    if (!search.tried.back().why_not) {
      search.found = search.tried.back().dir;
      break;
    }
  }
  return search;
}

std::string data_not_found_message(const DataSearch& search) {
  if (search.tried.empty()) {
    return "cannot find the game's data: the program cannot tell where it is; use --data DIR";
  }
  std::string line = "cannot find the game's data; looked in";
  for (std::size_t i = 0; i < search.tried.size(); ++i) {
    const DataPlace& place = search.tried[i];
    // Two failures read "looked in /a (installed: missing), /b (build tree: not a folder)".
    line += (i == 0 ? " " : ", ") + utf8_of(place.dir) + " (" + place.origin;
    if (place.why_not) line += ": " + *place.why_not;
    line += ")";
  }
  return line;
}

DataLookup data_lookup_here(std::optional<fs::path> flag, fs::path installed_from_bin,
                            fs::path build_root_from_bin, fs::path build_data_from_root) {
  DataLookup lookup;
  lookup.flag = std::move(flag);
  if (const char* env = std::getenv("BUZZABOUT_DATA"); env != nullptr && *env != '\0') {
    lookup.env = fs::path(env);
  }
  // On null exe_dir stays empty, which leaves only the flag and the environment. The string is
  // SDL's allocation, freed once copied.
  if (char* base = SDL_GetBasePath(); base != nullptr) {  // the real folder, links resolved
    lookup.exe_dir = path_from_utf8(base);                // SDL says it in UTF-8
    SDL_free(base);
  }
  lookup.installed_from_bin = std::move(installed_from_bin);
  lookup.build_root_from_bin = std::move(build_root_from_bin);
  lookup.build_data_from_root = std::move(build_data_from_root);
  return lookup;
}

bool display_exists() {
  const char* driver = SDL_GetCurrentVideoDriver();  // null while video is down
  return driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
         std::strcmp(driver, "offscreen") != 0;
}

void report_fatal(const char* program, const std::string& message, bool show_box) {
  // Written before the box opens, so the message is already out if a signal ends the program
  // there.
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
  if (show_box) show_error_box("Buzzabout", message);
}

}  // namespace buzz
