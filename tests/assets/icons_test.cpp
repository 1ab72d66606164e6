// The desktop icons the forge draws: one PNG per hicolor size, each exactly that size, a rounded
// badge (clear corners, solid middle), and the scalable SVG declaring the same square.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "assets/asset_files.hpp"

namespace {

using assets::load_rgba;
using assets::pixel;

class IconSizes : public ::testing::TestWithParam<int> {};

TEST_P(IconSizes, SquareOfItsFolderSizeWithClearCornersAndASolidMiddle) {
  const int size = GetParam();
  const std::string name =
      "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/buzzabout.png";
  const auto icon = load_rgba(name);
  ASSERT_TRUE(icon) << name << ": " << IMG_GetError();
  EXPECT_EQ(icon->w, size);
  EXPECT_EQ(icon->h, size);
  for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
    EXPECT_EQ(pixel(icon.get(), x, y).a, 0) << name << " corner " << x << "," << y;
  }
  EXPECT_EQ(pixel(icon.get(), size / 2, size / 2).a, 255) << name;
}

INSTANTIATE_TEST_SUITE_P(Hicolor, IconSizes, ::testing::Values(16, 32, 48, 64, 128, 256));

TEST(ScalableIcon, IsAnSvgOfTheSameSquare) {
  std::ifstream in(assets::data_file("icons/hicolor/scalable/apps/buzzabout.svg"));
  const std::string svg{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(svg.empty());
  EXPECT_NE(svg.find("<svg "), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos) << "pictures inside would not scale";
  EXPECT_NE(svg.rfind("</svg>"), std::string::npos);
}

}  // namespace
