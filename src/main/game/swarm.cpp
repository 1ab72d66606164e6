#include "game/swarm.hpp"

#include <cstddef>
#include <string>
#include <utility>

namespace buzz {

namespace {

constexpr int COLOUR_TYPES = static_cast<int>(GNATLING_COLOURS.size());
// How far below itself a leaving gnatling aims: always beyond the stop distance.
constexpr double FALL_GOAL = 100;

}  // namespace

Gnatling set_gnatling_character(Gfx& gfx, tonerain::Random& random, int type) {
  constexpr double length = 0.1;
  // A type outside 1 to 3 wears the last colour.
  const std::string_view colour = GNATLING_COLOURS[static_cast<std::size_t>(
      type >= 1 && type < COLOUR_TYPES ? type - 1 : COLOUR_TYPES - 1)];
  const auto frames = [&](bool right) {
    return load_frames(gfx, "images/" + gnatling_stem(colour, right), GNATLING_WING_FRAMES);
  };
  // LEFT first, then RIGHT: the order in which the files are read.
  Animation left(frames(false), length);
  Animation right(frames(true), length);
  std::vector<std::pair<std::string, Animation>> animations;
  animations.emplace_back("LEFT", std::move(left));
  animations.emplace_back("RIGHT", std::move(right));
  // The draws in this order: home x, home y, speed.
  const int home_x = random.uniform_int(50, WIDTH - 50);
  const int home_y = random.uniform_int(50, HEIGHT - 200);
  const int speed = random.uniform_int(40, 55);
  return Gnatling(Animator(std::move(animations), Gnatling::RIGHT), speed, home_x, home_y, {-1, 0},
                  type);
}

std::vector<Gnatling> set_gnatlings(Gfx& gfx, tonerain::Random& random, int amount) {
  std::vector<Gnatling> gnatlings;
  gnatlings.reserve(static_cast<std::size_t>(amount > 0 ? amount : 0));
  for (int i = 0; i < amount; ++i) {
    gnatlings.push_back(set_gnatling_character(gfx, random, i % COLOUR_TYPES + 1));
  }
  return gnatlings;
}

void gnatling_behaviour(std::vector<Gnatling>& gnatlings, const Zumi& zumi, double score,
                        double dt) {
  // Nothing moves Zumi during the pass.
  const Vec2 z = zumi.get_position();
  // Every gnatling steps exactly once; the ones that fly off are dropped while
  // the rest close up in their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < gnatlings.size(); ++i) {
    Gnatling& gnatling = gnatlings[i];
    const Vec2 p = gnatling.get_position();
    bool remove = false;
    if (p.y > LEAVING_LINE) {
      gnatling.move({p.x, p.y + FALL_GOAL}, dt);
      remove = p.y > REMOVAL_LINE;
    } else if (distance(z, p) < FOLLOW_RADIUS && score > FOLLOW_SCORE) {
      gnatling.move(z, dt);
    } else {
      gnatling.move(gnatling.first_position, dt);
    }
    if (!remove) {
      if (kept != i) {
        gnatlings[kept] = std::move(gnatling);
      }
      ++kept;
    }
  }
  gnatlings.erase(gnatlings.begin() + static_cast<std::ptrdiff_t>(kept), gnatlings.end());
}

}  // namespace buzz
