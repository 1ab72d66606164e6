#include "kit/button.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kit/text.hpp"

namespace buzz {
namespace {

struct CollisionCase {
  std::string text;
  Vec2 position;
  double size;
  Rect collision;
};

// Every label of the menu and of the instruction pages, in both texts of the
// switches, and the rounding cases: odd widths, fractional anchors and sizes.
const std::vector<CollisionCase> collision_cases = {
    {"Играть", {200, 100}, 50, {50, 25, 300, 75}},
    {"Проще (выкл)", {200, 200}, 25, {50, 163, 300, 37}},
    {"Проще (вкл)", {200, 200}, 25, {63, 163, 275, 37}},
    {"Авто (выкл)", {200, 250}, 25, {63, 213, 275, 37}},
    {"Авто (вкл)", {200, 250}, 25, {75, 213, 250, 37}},
    {"Одинарный (выкл)", {200, 300}, 20, {40, 270, 320, 30}},
    {"Одинарный (вкл)", {200, 300}, 20, {50, 270, 300, 30}},
    {"Громче", {125, 375}, 25, {50, 338, 150, 37}},
    {"Тише", {275, 375}, 25, {225, 338, 100, 37}},
    {"Как играть", {200, 450}, 25, {75, 413, 250, 37}},
    {"Дальше", {900, 790}, 20, {840, 760, 120, 30}},
    {"Назад", {500, 790}, 20, {450, 760, 100, 30}},
    // The anchor loses its fraction before the half width comes off.
    {"Играть", {200.9, 100.9}, 50, {50, 25, 300, 75}},
    // 3 × 12.5 = 37.5 wide and 18.75 high, both cut to whole pixels; the odd
    // width puts the extra pixel right of the anchor.
    {"abc", {100, 100}, 12.5, {82, 82, 37, 18}},
    {"", {100, 100}, 25, {100, 63, 0, 37}},
};

TEST(ButtonTest, CollisionRectangleFromCharacterCount) {
  for (const CollisionCase& c : collision_cases) {
    const Button b(c.text, c.position, c.size);
    EXPECT_EQ(b.collision, c.collision)
        << c.text << " at (" << c.position.x << ", " << c.position.y << ") size " << c.size;
  }
}

TEST(ButtonTest, NewButtonKeepsItsArgumentsAndIsNotHovered) {
  const Button b("Тише", {275, 375}, 25.0);
  EXPECT_EQ(b.text, "Тише");
  EXPECT_EQ(b.position, (Vec2{275, 375}));
  EXPECT_DOUBLE_EQ(b.size, 25.0);
  EXPECT_FALSE(b.hover);
}

// left 50, top 25, width 300, height 75: the left and top edges are inside,
// the right and bottom ones are not.
TEST(ButtonTest, CollidepointIsHalfOpen) {
  const Button b("Играть", {200, 100}, 50);
  struct Probe {
    Point p;
    bool inside;
  };
  const std::vector<Probe> probes = {
      {{50, 25}, true},    {{349, 99}, true}, {{200, 60}, true}, {{350, 99}, false},
      {{349, 100}, false}, {{49, 25}, false}, {{50, 24}, false}, {{200, 100}, false},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(b.collidepoint(probe.p), probe.inside) << probe.p.x << ", " << probe.p.y;
  }
}

TEST(ButtonTest, ChangeTextRebuildsAroundTheSameAnchorAndKeepsHover) {
  Button b("Тише", {200, 100}, 50);
  b.hover = true;
  ASSERT_EQ(b.collision, (Rect{100, 25, 200, 75}));

  b.change_text("Громче");
  EXPECT_EQ(b.text, "Громче");
  EXPECT_EQ(b.collision, (Rect{50, 25, 300, 75}));  // 50 more on each side
  EXPECT_TRUE(b.hover);
  EXPECT_EQ(b.position, (Vec2{200, 100}));
  EXPECT_DOUBLE_EQ(b.size, 50);

  // A switch label and back: the rectangle follows the text both ways.
  Button easy("Проще (выкл)", {200, 200}, 25);
  easy.change_text("Проще (вкл)");
  EXPECT_EQ(easy.collision, (Rect{63, 163, 275, 37}));
  easy.change_text("Проще (выкл)");
  EXPECT_EQ(easy.collision, (Rect{50, 163, 300, 37}));
  EXPECT_FALSE(easy.hover);
}

// After the switch turns on, its shorter label no longer covers a point near
// its old left edge.
TEST(ButtonTest, ShorterLabelLeavesItsOldEdge) {
  Button easy("Проще (выкл)", {200, 200}, 25);
  ASSERT_TRUE(easy.collidepoint({55, 180}));
  easy.change_text("Проще (вкл)");
  EXPECT_FALSE(easy.collidepoint({55, 180}));
}

TEST(ButtonTableTest, KeepsInsertionOrderAndFindsByKey) {
  ButtonTable table;
  table.add("PLAY", Button("Играть", {200, 100}, 50));
  table.add("LOUDER", Button("Громче", {125, 375}, 25));
  table.add("QUIETER", Button("Тише", {275, 375}, 25));

  std::vector<std::string> keys;
  for (const auto& [key, button] : table) {
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"PLAY", "LOUDER", "QUIETER"}));
  EXPECT_EQ(table.size(), 3u);

  table.at("LOUDER").hover = true;
  const ButtonTable& read_only = table;
  EXPECT_TRUE(read_only.at("LOUDER").hover);
  EXPECT_EQ(read_only.at("QUIETER").text, "Тише");
}

TEST(ButtonTableTest, UnknownKeyThrows) {
  ButtonTable table;
  table.add("PLAY", Button("Играть", {200, 100}, 50));
  EXPECT_THROW(table.at("PLAYY"), std::out_of_range);
  const ButtonTable& read_only = table;
  EXPECT_THROW(read_only.at(""), std::out_of_range);
}

}  // namespace
}  // namespace buzz
