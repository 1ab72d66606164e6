// What the game and the forge that draws its data agree on: the window's size,
// Zumi's frame and feet, the spotlight's reach, and the names and frame counts
// of the character pictures. Plain constants, no dependencies.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace buzz {

inline constexpr int WIDTH = 1000;
inline constexpr int HEIGHT = 800;

// Zumi's frame, and her feet in it: the walk mask is read under them.
inline constexpr int ZUMI_FRAME_WIDTH = 64;
inline constexpr int ZUMI_FRAME_HEIGHT = 80;
inline constexpr double ZUMI_FOOT_X = 32;
inline constexpr double ZUMI_FOOT_Y = 70;

// Gnatlings closer to Zumi than this follow her; the spotlight is drawn this wide.
inline constexpr double FOLLOW_RADIUS = 250;

// Frame files are "<stem><n>.png" for n from 1 to the sequence's frame count.
inline constexpr int ZUMI_WALK_FRAMES = 4;
inline constexpr std::array<std::string_view, 4> ZUMI_WALKS{"down_left", "down_right", "up_left",
                                                            "up_right"};
inline constexpr int GNATLING_WING_FRAMES = 4;
// In the order of the colour types 1 to 4.
inline constexpr std::array<std::string_view, 4> GNATLING_COLOURS{"blue", "pink", "yellow",
                                                                  "brown"};
inline constexpr int SPOTLIGHT_FRAMES = 8;
inline constexpr std::string_view SPOTLIGHT_LOOP = "vignette";
inline constexpr std::string_view SPOTLIGHT_PUSH = "vignette_push";
inline constexpr std::string_view SPOTLIGHT_SHRINK = "vignette_shrink";

// The pictures drawn at twice the size, file for file as in "images": the game takes them where
// it is shown at 1.5 times its size or more. The walk mask is only in "images", at the size the
// game reads it.
inline constexpr const char* SHARP_IMAGES = "images@2x";
inline constexpr int SHARP_SCALE = 2;

// Stems relative to the images folder.
inline std::string zumi_stem(std::string_view walk) { return "zumi_" + std::string(walk); }
inline std::string gnatling_stem(std::string_view colour, bool facing_right) {
  return "gnatling_" + std::string(colour) + (facing_right ? "_right" : "_left") + "_fly";
}
inline std::string frame_file(std::string_view stem, int number) {
  return std::string(stem) + std::to_string(number) + ".png";
}

// Every character's frame sequence (Zumi's walks, then each gnatling colour facing left and
// right), and how many frames it has.
inline std::vector<std::string> character_stems() {
  std::vector<std::string> stems;
  for (std::string_view walk : ZUMI_WALKS) stems.push_back(zumi_stem(walk));
  for (std::string_view colour : GNATLING_COLOURS) {
    for (bool right : {false, true}) stems.push_back(gnatling_stem(colour, right));
  }
  return stems;
}
inline int character_frame_count(std::string_view stem) {
  return stem.starts_with("zumi_") ? ZUMI_WALK_FRAMES : GNATLING_WING_FRAMES;
}

// The note pads a touch screen plays with, one per note key's column (left, middle, right), in
// the picture's lower right corner; each drawn at rest and pressed.
inline constexpr int NOTE_PAD_WIDTH = 110;
inline constexpr int NOTE_PAD_HEIGHT = 100;
inline constexpr std::array<std::string_view, 3> NOTE_PAD_COLUMNS{"left", "middle", "right"};
inline std::string note_pad_file(std::string_view column, bool pressed) {
  return "pad_" + std::string(column) + (pressed ? "_pressed" : "") + ".png";
}

// The window icon: the first blue gnatling frame, facing left.
inline std::string icon_file() { return "images/" + frame_file(gnatling_stem("blue", false), 1); }

}  // namespace buzz
