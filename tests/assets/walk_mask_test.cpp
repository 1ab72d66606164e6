// The walk mask against the rules of Zumi's walk: her foot point stands only
// on pure white, below x 995 and y 795; she starts with it at (532, 570); she
// must reach every gnatling's home within the follow radius and lead them down
// to the bottom rows; and the white ground is the open ground of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/asset_files.hpp"

namespace {

using assets::load_rgba;
using assets::pixel;
using assets::pure_white;
using assets::Surface;

constexpr int width = 1000, height = 800;
constexpr int last_x = width - 5, last_y = height - 5;  // the foot point's limits
constexpr int start_foot_x = 500 + 32, start_foot_y = 500 + 70;
constexpr int foot_dx = 32, foot_dy = 70;

class WalkMask : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mask_ = load_rgba("images/background_mask.jpg").release();
    background_ = load_rgba("images/background.jpg").release();
  }
  static void TearDownTestSuite() {
    SDL_FreeSurface(mask_);
    SDL_FreeSurface(background_);
  }
  void SetUp() override {
    ASSERT_NE(mask_, nullptr);
    ASSERT_NE(background_, nullptr);
    ASSERT_EQ(mask_->w, width);
    ASSERT_EQ(mask_->h, height);
  }

  static bool walkable(int x, int y) {
    return x >= 0 && y >= 0 && x <= last_x && y <= last_y && pure_white(pixel(mask_, x, y));
  }

  // Every foot point Zumi can reach from the start, one-pixel steps in the eight directions.
  static std::vector<bool> reachable() {
    std::vector<bool> seen(static_cast<std::size_t>(width * height), false);
    std::vector<int> todo{start_foot_y * width + start_foot_x};
    seen[static_cast<std::size_t>(todo.front())] = true;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = at % width + dx, y = at / width + dy;
          if (!walkable(x, y) || seen[static_cast<std::size_t>(y * width + x)]) continue;
          seen[static_cast<std::size_t>(y * width + x)] = true;
          todo.push_back(y * width + x);
        }
      }
    }
    return seen;
  }

  static SDL_Surface* mask_;
  static SDL_Surface* background_;
};

SDL_Surface* WalkMask::mask_ = nullptr;
SDL_Surface* WalkMask::background_ = nullptr;

TEST_F(WalkMask, IsPureWhiteOrClearlyDarkWithNoNearWhiteInBetween) {
  EXPECT_TRUE(walkable(start_foot_x, start_foot_y)) << "Zumi's start";
  int white = 0, unclear = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const assets::Rgba p = pixel(mask_, x, y);
      if (pure_white(p)) {
        ++white;
      } else if (p.r > 60 || p.g > 60 || p.b > 60) {
        ++unclear;
      }
    }
  }
  EXPECT_EQ(unclear, 0) << "near-white pixels would be invisible walls inside the ground";
  EXPECT_GT(white, width * height / 3) << "a big open clearing";
}

TEST_F(WalkMask, ZumiCanLeadTheSwarmDownAndReachEveryHome) {
  const std::vector<bool> seen = reachable();
  auto reached = [&](int x, int y) { return seen[static_cast<std::size_t>(y * width + x)]; };

  // a wide stretch of the lowest rows, where followers cross the leaving line
  int longest = 0, run = 0;
  for (int x = 0; x <= last_x; ++x) {
    run = reached(x, last_y) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 200);

  // every home a gnatling can get (x 50–950, y 50–600) lies well within the
  // follow radius (250) of some place where Zumi can stand
  constexpr double within = 200;
  std::vector<std::pair<int, int>> corners;  // her top-left corners, sampled
  for (int y = 0; y <= last_y; y += 4) {
    for (int x = 0; x <= last_x; x += 4) {
      if (reached(x, y)) corners.emplace_back(x - foot_dx, y - foot_dy);
    }
  }
  for (int hy = 50; hy <= 600; hy += 50) {
    for (int hx = 50; hx <= 950; hx += 50) {
      double nearest = 1e9;
      for (const auto& [cx, cy] : corners) nearest = std::min(nearest, std::hypot(cx - hx, cy - hy));
      EXPECT_LT(nearest, within) << "home (" << hx << ", " << hy << ")";
    }
  }
}

TEST_F(WalkMask, WhiteGroundIsTheOpenGroundOfTheBackground) {
  // The clearing is painted light and the forest around it dark, so the
  // brightness of the picture tells where the ground is.
  constexpr double ground_light = 120;
  constexpr int far = 24;  // pixels beyond the white ground that count as surely forest
  int ground = 0, lit_ground = 0, forest = 0, dark_forest = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double light = assets::luminance(pixel(background_, x, y));
      if (pure_white(pixel(mask_, x, y))) {
        ++ground;
        lit_ground += light >= ground_light;
        continue;
      }
      bool surely_forest = true;
      for (int dy = -far; dy <= far && surely_forest; dy += far) {
        for (int dx = -far; dx <= far && surely_forest; dx += far) {
          const int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
          surely_forest = !pure_white(pixel(mask_, nx, ny));
        }
      }
      if (surely_forest) {
        ++forest;
        dark_forest += light < ground_light;
      }
    }
  }
  ASSERT_GT(ground, 0);
  ASSERT_GT(forest, 0);
  EXPECT_GT(static_cast<double>(lit_ground) / ground, 0.99);
  EXPECT_GT(static_cast<double>(dark_forest) / forest, 0.85);
}

}  // namespace
