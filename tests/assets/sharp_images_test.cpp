// The sharp set (images@2x): every picture of the game's own set once more at exactly twice the
// size, drawn by the same code, so that scaled back down by two it differs from the plain one only
// by resampling and JPEG; and nothing that the rules read at the game's own size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_files.hpp"

namespace {

namespace fs = std::filesystem;
using assets::load_rgba;
using assets::pixel;
using assets::Rgba;
using assets::Surface;

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(assets::data_file(folder))) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(SharpImages, HoldEveryPlainPictureButTheWalkMaskAndNothingElse) {
  std::set<std::string> plain = names_in("images");
  ASSERT_TRUE(plain.erase("background_mask.jpg"));
  EXPECT_EQ(names_in("images@2x"), plain);
}

// How far a sharp picture, averaged down over 2 × 2 blocks, is from the plain one: the mean and
// the largest difference of a channel (colour weighted by alpha, so that the colour of clear
// pixels, which nobody sees, does not count).
struct Difference {
  double mean = 0;
  int largest = 0;
  double over_24 = 0;  // the share of channel values more than 24 apart
};

Difference downscaled_difference(const SDL_Surface* plain, const SDL_Surface* sharp) {
  Difference d;
  long long sum = 0, over = 0, count = 0;
  for (int y = 0; y < plain->h; ++y) {
    for (int x = 0; x < plain->w; ++x) {
      double down[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const Rgba s = pixel(sharp, 2 * x + dx, 2 * y + dy);
          const double a = s.a / 255.0;
          down[0] += s.r * a / 4, down[1] += s.g * a / 4, down[2] += s.b * a / 4, down[3] += s.a / 4.0;
        }
      }
      const Rgba p = pixel(plain, x, y);
      const double pa = p.a / 255.0;
      const double own[4] = {p.r * pa, p.g * pa, p.b * pa, double(p.a)};
      for (int c = 0; c < 4; ++c) {
        const int diff = static_cast<int>(std::lround(std::abs(down[c] - own[c])));
        sum += diff;
        over += diff > 24;
        d.largest = std::max(d.largest, diff);
        ++count;
      }
    }
  }
  d.mean = double(sum) / double(count);
  d.over_24 = double(over) / double(count);
  return d;
}

TEST(SharpImages, AreTwiceTheSizeAndScaledDownDifferOnlyByResampling) {
  std::set<std::string> plain = names_in("images");
  plain.erase("background_mask.jpg");
  double worst_mean = 0, worst_share = 0;
  for (const std::string& name : plain) {
    SCOPED_TRACE(name);
    const Surface one = load_rgba("images/" + name);
    const Surface two = load_rgba("images@2x/" + name);
    ASSERT_TRUE(one && two) << IMG_GetError();
    ASSERT_EQ(two->w, 2 * one->w);
    ASSERT_EQ(two->h, 2 * one->h);
    const Difference d = downscaled_difference(one.get(), two.get());
    worst_mean = std::max(worst_mean, d.mean);
    worst_share = std::max(worst_share, d.over_24);
    // Measured on the forged set: the means lie below 1.6 (the JPEG pictures with fine detail,
    // whose blocks fall differently at each size) and under 0.3 % of the values are more than 24
    // apart. Another drawing (a shape moved, a colour changed) is far over both.
    EXPECT_LT(d.mean, 2.5);
    EXPECT_LT(d.over_24, 0.01);
  }
  std::printf("worst mean %.3f, worst share over 24 %.5f\n", worst_mean, worst_share);
}

// The bound above tells a different picture apart: a plain picture against the sharp one of its
// neighbour in the sequence (the next frame of the same walk, which differs only by a step) is
// over it.
TEST(SharpImages, TheBoundTellsTheNextFrameApart) {
  const Surface one = load_rgba("images/zumi_down_left1.png");
  const Surface next = load_rgba("images@2x/zumi_down_left2.png");
  ASSERT_TRUE(one && next);
  const Difference d = downscaled_difference(one.get(), next.get());
  EXPECT_TRUE(d.mean >= 2.5 || d.over_24 >= 0.01) << d.mean << " " << d.over_24;
  std::printf("next frame: mean %.3f, share over 24 %.5f\n", d.mean, d.over_24);
}

}  // namespace
