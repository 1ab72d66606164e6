// The swarm: building gnatlings and choosing each one's goal every frame.
#pragma once

#include <vector>

#include "game/characters.hpp"
#include "shared/game_data.hpp"
#include "tonerain/tonerain.hpp"

namespace buzz {

inline constexpr double LEAVING_LINE = HEIGHT - 100;  // 700
inline constexpr double REMOVAL_LINE = HEIGHT + 20;   // 820
// Above this score the gnatlings within FOLLOW_RADIUS of Zumi follow her.
inline constexpr double FOLLOW_SCORE = 50;

Gnatling set_gnatling_character(Gfx& gfx, tonerain::Random& random, int type);
std::vector<Gnatling> set_gnatlings(Gfx& gfx, tonerain::Random& random, int amount);
// One frame of the whole swarm; removes gnatlings that have flown off.
void gnatling_behaviour(std::vector<Gnatling>& gnatlings, const Zumi& zumi, double score,
                        double dt);

}  // namespace buzz
