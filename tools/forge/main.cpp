// forge --out DIR --font FONT.ttf [--licence FILE]
//
// Draws and synthesizes every picture and sound of the game into DIR/images
// (and every picture once more at twice the size into DIR/images@2x, for
// windows that show the game that large) and DIR/sounds, copies the font (with its licence) into DIR/fonts, and draws
// the desktop icons into DIR/icons/hicolor (installed apart from the data).
// Last it writes DIR/MANIFEST, the size and SHA-256 of every data file.
// The same inputs give the same bytes on every run.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "forge.hpp"
#include "shared/game_data.hpp"
#include "data_check/manifest.hpp"
#include "text.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* default_licence = "/usr/share/doc/fonts-comfortaa/copyright";

struct Options {
  fs::path out;
  fs::path font;
  fs::path licence = default_licence;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) throw std::runtime_error("missing value after " + flag);
    const fs::path value = argv[++i];
    if (flag == "--out") {
      options.out = value;
    } else if (flag == "--font") {
      options.font = value;
    } else if (flag == "--licence") {
      options.licence = value;
    } else {
      throw std::runtime_error("unknown option " + flag);
    }
  }
  if (options.out.empty() || options.font.empty()) {
    throw std::runtime_error("usage: forge --out DIR --font FONT.ttf [--licence FILE]");
  }
  return options;
}

void copy_font(const Options& options, const fs::path& fonts) {
  fs::copy_file(options.font, fonts / "wellwaitfree.ttf", fs::copy_options::overwrite_existing);
  fs::copy_file(options.licence, fonts / "OFL.txt", fs::copy_options::overwrite_existing);
}

void run(const Options& options) {
  const fs::path sounds = options.out / "sounds", fonts = options.out / "fonts";
  const forge::Pictures sets[] = {{options.out / "images", 1},
                                  {options.out / buzz::SHARP_IMAGES, buzz::SHARP_SCALE}};
  for (const fs::path& dir : {sets[0].dir, sets[1].dir, sounds, fonts}) fs::create_directories(dir);
  copy_font(options, fonts);
  const forge::Font font(options.font);
  // Every picture in each set, from the same drawing.
  for (const forge::Pictures& images : sets) {
    forge::forge_field(images);
    forge::forge_scenes(images, font);
    forge::forge_curtain(images);
    forge::forge_zumi(images);
    forge::forge_gnatlings(images);
    forge::forge_spotlight(images);
    forge::forge_instructions(images, font);
    forge::forge_pads(images);
    forge::forge_pointer(images);
  }
  forge::forge_sounds(sounds);
  forge::forge_icons(options.out / "icons" / "hicolor");
  buzz::write_manifest(options.out, {"images", buzz::SHARP_IMAGES, "sounds", "fonts"});
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse(argc, argv);
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) !=
        (IMG_INIT_PNG | IMG_INIT_JPG)) {
      throw std::runtime_error(std::string("cannot start SDL2_image: ") + IMG_GetError());
    }
    run(options);
    IMG_Quit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "forge: %s\n", e.what());
    return 1;
  }
  return 0;
}
