// A small data folder with every frame file of Zumi, the gnatlings and the
// spotlight, written once per test program. Sizes and colours tell the files
// apart, so a test can see which file a frame came from.
#pragma once

#include <string>
#include <vector>

#include "kit/animation.hpp"
#include "kit/frame_files.hpp"

namespace buzz::testing {

// The frame an animation shows after each of `count` steps of `dt` seconds.
inline std::vector<int> frames_stepped(Animation& animation, double dt, int count) {
  std::vector<int> frames;
  for (int i = 0; i < count; ++i) {
    animation.check_state(dt);
    frames.push_back(animation.state);
  }
  return frames;
}

// Zumi's frame k (from 1) of a facing is (base + k) × (80 + k).
inline int zumi_base_width(const std::string& facing) {
  if (facing == "down_left") return 40;
  if (facing == "down_right") return 50;
  if (facing == "up_left") return 60;
  return 70;  // up_right
}

// A gnatling's frame k (from 1) is (base + k) × (10 + k) flying left and
// (base + k) × (20 + k) flying right.
inline int gnatling_base_width(const std::string& colour) {
  if (colour == "blue") return 10;
  if (colour == "pink") return 20;
  if (colour == "yellow") return 30;
  return 40;  // brown
}

// Spotlight frames are 6 × 4, one solid colour each: red tells the sequence,
// green the frame.
inline constexpr std::uint8_t LOOP_RED = 50;
inline constexpr std::uint8_t PUSH_RED = 100;
inline constexpr std::uint8_t SHRINK_RED = 150;
inline std::uint8_t frame_green(int frame) { return static_cast<std::uint8_t>(10 + 10 * frame); }

inline void write_character_files(const DataDir& data) {
  for (const char* facing : {"down_left", "down_right", "up_left", "up_right"}) {
    data.sequence(std::string("images/zumi_") + facing, 4, zumi_base_width(facing), 80);
  }
  for (const char* colour : {"blue", "pink", "yellow", "brown"}) {
    const std::string stem = std::string("images/gnatling_") + colour;
    data.sequence(stem + "_left_fly", 4, gnatling_base_width(colour), 10);
    data.sequence(stem + "_right_fly", 4, gnatling_base_width(colour), 20);
  }
  const std::pair<const char*, std::uint8_t> spotlight[] = {{"images/vignette", LOOP_RED},
                                                            {"images/vignette_push", PUSH_RED},
                                                            {"images/vignette_shrink", SHRINK_RED}};
  for (const auto& [stem, red] : spotlight) {
    for (int k = 0; k < 8; ++k) {
      data.png(std::string(stem) + std::to_string(k + 1) + ".png", 6, 4,
               {red, frame_green(k), 0, 255});
    }
  }
}

// The folder shared by the tests that only read it.
inline const DataDir& character_data() {
  static const DataDir data;
  static const bool written = (write_character_files(data), true);
  (void)written;
  return data;
}

}  // namespace buzz::testing
