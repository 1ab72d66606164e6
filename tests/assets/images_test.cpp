// The pictures the game reads: every file decodes, with the size and
// transparency the game relies on, and the sprites hold together as
// animations (frames differ, left is the mirror of right, feet where the
// walk mask is tested).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/asset_files.hpp"

namespace {

using assets::load_rgba;
using assets::pixel;
using assets::Rgba;
using assets::Surface;

// These words are pasted into file names by zumi_frames, so each must match the spelling used in
// the data folder.
const char* const facings[] = {"down_left", "down_right", "up_left", "up_right"};
// The order matters to the colour test: it fills its means in this order and names colours[i] in
// its failure messages.
const char* const colours[] = {"blue", "pink", "yellow", "brown"};

// Numbers start at 1 and are not padded: numbered("images/zumi_up_left", 4, ".png") gives
// images/zumi_up_left1.png to images/zumi_up_left4.png.
std::vector<std::string> numbered(const std::string& stem, int count, const std::string& suffix) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + std::to_string(i) + suffix);
  return names;
}

std::vector<std::string> zumi_frames(const std::string& facing) { return numbered("images/zumi_" + facing, 4, ".png"); }

std::vector<std::string> gnatling_frames(const std::string& colour, const std::string& side) {
  return numbered("images/gnatling_" + colour + "_" + side + "_fly", 4, ".png");
}

// Opaque asks for no pixel of alpha 0; translucent asks for a clear top-left corner and more than
// a tenth of the pixels clear.
enum class Kind { opaque, translucent };

// Pictures that share one size rule and one transparency rule, so a new file is checked by adding
// its name to a group.
struct ImageGroup {
  std::vector<std::string> names;
  int width, height;  // exact, or the most allowed when `at_most`
  bool at_most;
  Kind kind;
};

// The table the first test walks through. It builds the sprite names with the same helpers as the
// animation tests, so both look at the same files.
std::vector<ImageGroup> every_image() {
  std::vector<ImageGroup> groups = {
      {{"images/main_menu.jpg", "images/background.jpg", "images/background_mask.jpg", "images/win_screen.jpg",
        "images/lose_screen.jpg", "images/curtain.jpg"},
       1000, 800, false, Kind::opaque},
      {numbered("images/instruction", 5, ".jpg"), 510, 340, true, Kind::opaque},
  };
  groups.push_back({{"images/pad_pointer.png"}, 15, 23, false, Kind::translucent});
  for (const char* f : facings) groups.push_back({zumi_frames(f), 64, 80, false, Kind::translucent});
  for (const char* c : colours) {
    for (const char* side : {"left", "right"}) groups.push_back({gnatling_frames(c, side), 32, 32, false, Kind::translucent});
  }
  // The glow frames may differ in size: with at_most set, each side may be anything from 300 to
  // 600.
  for (const char* stem : {"images/vignette", "images/vignette_push", "images/vignette_shrink"}) {
    groups.push_back({numbered(stem, 8, ".png"), 600, 600, true, Kind::translucent});
  }
  return groups;
}

// Counts only alpha 0; a pixel with alpha 1 is not clear here. The comparison adds 1 or 0 to n.
int count_transparent(const SDL_Surface* s) {
  int n = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) n += pixel(s, x, y).a == 0;
  }
  return n;
}

TEST(Images, EveryPictureTheGameReadsDecodesWithItsSizeAndTransparency) {
  for (const ImageGroup& group : every_image()) {
    for (const std::string& name : group.names) {
      SCOPED_TRACE(name);
      const Surface s = load_rgba(name);
      ASSERT_TRUE(s) << IMG_GetError();
      if (group.at_most) {
        EXPECT_LE(s->w, group.width);
        EXPECT_LE(s->h, group.height);
        // The lower bound keeps a far too small picture from passing as "at most": an instruction
        // page must be at least 255 by 170.
        EXPECT_GE(s->w, group.width / 2);
        EXPECT_GE(s->h, group.height / 2);
      } else {
        EXPECT_EQ(s->w, group.width);
        EXPECT_EQ(s->h, group.height);
      }
      const int transparent = count_transparent(s.get());
      if (group.kind == Kind::opaque) {
        EXPECT_EQ(transparent, 0);
      } else {
        // The division is whole: a 32 × 32 gnatling has 1024 pixels, so at least 103 must be
        // clear, and a 64 × 80 Zumi needs 513 of 5120.
        EXPECT_GT(transparent, s->w * s->h / 10) << "a sprite should stand free of its frame";
        EXPECT_EQ(pixel(s.get(), 0, 0).a, 0);
      }
    }
  }
}

// Mean absolute difference of two same-sized images, over all four channels;
// `mirror` compares `a` with `b` flipped left to right.
double difference(const SDL_Surface* a, const SDL_Surface* b, bool mirror) {
  double sum = 0;
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) {
      // The size of `a` drives the loops, so `b` must be as large. Mirrored, column 0 of a 64 wide
      // frame is compared with column 63 of the other.
      const Rgba p = pixel(a, x, y), q = pixel(b, mirror ? b->w - 1 - x : x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
    }
  }
  // The result lies between 0 and 255. In a 32 × 32 frame one pixel that is 255 apart in all four
  // channels adds 1020 / 4096, about 0.25, so small limits already mean many changed pixels.
  return sum / (a->w * a->h * 4.0);
}

// A picture that fails to load is reported but keeps its place as null, so index k still belongs
// to names[k].
std::vector<Surface> load_all(const std::vector<std::string>& names) {
  std::vector<Surface> frames;
  for (const std::string& n : names) {
    frames.push_back(load_rgba(n));
    if (!frames.back()) ADD_FAILURE() << n << ": " << IMG_GetError();
  }
  return frames;
}

// left[k] and right[k] are the same step of one animation, seen from the two sides.
struct MirrorPair {
  std::vector<std::string> left, right;
};

TEST(Images, LeftFacingFramesMirrorTheRightFacingOnesAndEveryFrameMoves) {
  std::vector<MirrorPair> pairs = {{zumi_frames("down_left"), zumi_frames("down_right")},
                                   {zumi_frames("up_left"), zumi_frames("up_right")}};
  for (const char* c : colours) pairs.push_back({gnatling_frames(c, "left"), gnatling_frames(c, "right")});
  for (const MirrorPair& pair : pairs) {
    const auto left = load_all(pair.left), right = load_all(pair.right);
    ASSERT_EQ(left.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(pair.left[k]);
      ASSERT_TRUE(left[k] && right[k]);
      EXPECT_LT(difference(left[k].get(), right[k].get(), true), 1.0);
      // Without this check a symmetrical sprite, or the same file saved under both names, would
      // pass the mirror check.
      EXPECT_GT(difference(left[k].get(), right[k].get(), false), 2.0) << "left and right must not look the same";
      // The index wraps, so frame 4 is compared with frame 1 and the loop has no standstill at its
      // seam. The left frames are tied to this only through the mirror check.
      EXPECT_GT(difference(right[k].get(), right[(k + 1) % 4].get(), false), 0.3) << "each frame should move";
    }
  }
  const Surface up = load_rgba("images/zumi_up_right1.png"), down = load_rgba("images/zumi_down_right1.png");
  ASSERT_TRUE(up && down);
  EXPECT_GT(difference(up.get(), down.get(), false), 2.0) << "walking away shows her back, walking near her face";
}

TEST(Images, ZumiStandsWithHerFeetAtTheFootPoint) {
  // The same offset from the frame's top-left corner as foot_dx and foot_dy in walk_mask_test.cpp;
  // the two must change together.
  constexpr int foot_x = 32, foot_y = 70;
  constexpr int solid = 200;     // her boots; the soft shadow under them is fainter
  constexpr int boot_band = 6;  // rows above the lowest solid one that still hold her boots
  for (const char* f : facings) {
    for (const std::string& name : zumi_frames(f)) {
      SCOPED_TRACE(name);
      const Surface s = load_rgba(name);
      ASSERT_TRUE(s);
      int lowest = -1;
      for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
          // Rows are read from top to bottom and each solid pixel overwrites the value, so the
          // last row that has one remains.
          if (pixel(s.get(), x, y).a >= solid) lowest = y;
        }
      }
      EXPECT_GE(lowest, foot_y - 4);
      EXPECT_LE(lowest, foot_y + 4);
      double sum_x = 0;
      int count = 0;
      // Both ends are included, so the band is seven rows: with the lowest at 70 it covers 64 to
      // 70.
      for (int y = lowest - boot_band; y <= lowest; ++y) {
        for (int x = 0; x < s->w; ++x) {
          if (pixel(s.get(), x, y).a >= solid) sum_x += x, ++count;
        }
      }
      ASSERT_GT(count, 0);
      // Each solid pixel weighs the same whatever its alpha; the mean column may lie from 28 to
      // 36.
      EXPECT_NEAR(sum_x / count, foot_x, 4) << "her feet are centred on the foot point";
    }
  }
}

// Averages the fully opaque pixels only, so soft edges and clear background do not pull the
// colour. The means are cut down to whole numbers.
Rgba mean_solid_colour(const SDL_Surface* s) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const Rgba p = pixel(s, x, y);
      if (p.a < 255) continue;
      r += p.r, g += p.g, b += p.b, ++n;
    }
  }
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n), 255};
}

TEST(Images, TheFourGnatlingColoursAreClearlyDifferent) {
  std::vector<Rgba> means;
  for (const char* c : colours) {
    const Surface s = load_rgba("images/gnatling_" + std::string(c) + "_right_fly1.png");
    ASSERT_TRUE(s);
    means.push_back(mean_solid_colour(s.get()));
  }
  // Starting j after i takes each pair once, six for the four colours.
  for (std::size_t i = 0; i < means.size(); ++i) {
    for (std::size_t j = i + 1; j < means.size(); ++j) {
      // Straight-line distance in RGB: means that differ by 40, 40 and 20 are exactly 60 apart,
      // which is not enough.
      const double d = std::hypot(means[i].r - means[j].r, means[i].g - means[j].g, means[i].b - means[j].b);
      EXPECT_GT(d, 60) << colours[i] << " against " << colours[j];
    }
  }
}

// The spotlight's rim: the radius at which the mean alpha of a ring around the
// frame's middle is greatest.
struct Glow {
  int rim;
  double rim_alpha;          // mean alpha on the rim's ring
  double mean_alpha_inside;  // within 200 pixels of the middle
};

// Sorts the pixels into rings one pixel wide by their distance from the middle, then compares the
// rings' mean alpha. A mean is needed because outer rings hold more pixels, so plain sums would
// favour them.
Glow measure_glow(const SDL_Surface* s) {
  const int cx = s->w / 2, cy = s->h / 2, rings = s->w / 2;
  std::vector<double> sum(static_cast<std::size_t>(rings), 0);
  std::vector<int> count(static_cast<std::size_t>(rings), 0);
  Glow g{0, 0, 0};
  double inside = 0;
  int inside_count = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const int a = pixel(s, x, y).a;
      // Cutting off the fraction puts distances from 250 up to just under 251 into ring 250.
      const auto r = static_cast<int>(std::hypot(x - cx, y - cy));
      // Rings stop at half the width, so the corners of a square frame are left out: in a 600 wide
      // one, radii 0 to 299 count.
      if (r < rings) sum[static_cast<std::size_t>(r)] += a, ++count[static_cast<std::size_t>(r)];
      if (r < 200) inside += a, ++inside_count;
    }
  }
  double best = 0;
  // Ring 0 is the middle pixel alone, too little for a mean, so the search starts at 1.
  for (int r = 1; r < rings; ++r) {
    const double mean = sum[static_cast<std::size_t>(r)] / count[static_cast<std::size_t>(r)];
    // On a tie the smaller radius stays, and a wholly clear frame leaves the rim at 0.
    if (mean > best) best = mean, g.rim = r;
  }
  g.rim_alpha = best;
  g.mean_alpha_inside = inside / inside_count;
  return g;
}

TEST(Images, TheSpotlightRimMarksTheFollowRadiusAndGrowsAndShrinks) {
  constexpr int follow_radius = 250;
  for (const std::string& name : numbered("images/vignette", 8, ".png")) {
    SCOPED_TRACE(name);
    const Surface s = load_rgba(name);
    ASSERT_TRUE(s);
    const Glow g = measure_glow(s.get());
    // Allows 238 to 262. As measure_glow looks only below half the width, a frame narrower than
    // 478 cannot pass.
    EXPECT_NEAR(g.rim, follow_radius, 12);
    EXPECT_LT(g.rim_alpha, 215) << "even the rim lets the forest show through";
    EXPECT_LT(g.mean_alpha_inside, 80) << "the forest and Zumi stay visible under it";
  }
  std::vector<int> push, shrink;
  for (int k = 1; k <= 8; ++k) {
    // The temporary Surface lives to the end of the statement, so its pointer holds while
    // measure_glow reads it; only the rim is kept.
    push.push_back(measure_glow(load_rgba("images/vignette_push" + std::to_string(k) + ".png").get()).rim);
    shrink.push_back(measure_glow(load_rgba("images/vignette_shrink" + std::to_string(k) + ".png").get()).rim);
  }
  // Every step must change the rim by at least one pixel; two equal neighbours fail. The index
  // counts from 0, so the message adds 1 to give the file's number.
  for (std::size_t k = 1; k < 8; ++k) {
    EXPECT_GT(push[k], push[k - 1]) << "frame " << k + 1;
    EXPECT_LT(shrink[k], shrink[k - 1]) << "frame " << k + 1;
  }
  // The push starts with its rim below 125 and ends in the same band as the steady frames; the
  // shrink starts above 125 and ends below 50.
  EXPECT_LT(push.front(), follow_radius / 2);
  EXPECT_NEAR(push.back(), follow_radius, 12);
  EXPECT_GT(shrink.front(), follow_radius / 2);
  EXPECT_LT(shrink.back(), follow_radius / 5);
}

TEST(Images, TheCurtainHasTheSameHemOnBothVerticalEdges) {
  const Surface s = load_rgba("images/curtain.jpg");
  ASSERT_TRUE(s);
  // Mean colour of the columns from x0 up to but not including x1, over the full height.
  auto mean_columns = [&](int x0, int x1) {
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < s->h; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Rgba p = pixel(s.get(), x, y);
        r += p.r, g += p.g, b += p.b;
      }
    }
    const double n = s->h * (x1 - x0);
    return Rgba{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n), 255};
  };
  auto distance = [](Rgba a, Rgba b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); };
  // The edge strips are mirror images in a 1000 wide picture: 2 to 11 against 988 to 997, leaving
  // out the two outermost columns on each side.
  const Rgba left = mean_columns(2, 12), right = mean_columns(988, 998), middle = mean_columns(300, 700);
  EXPECT_LT(distance(left, right), 20);
  // A curtain of one plain colour would pass the comparison of the edges, so the hem must also
  // stand out from the cloth in the middle.
  EXPECT_GT(distance(left, middle), 60);
}

}  // namespace
