// The built-in tune: twelve groups of entries and the two orders of the whole tune.
#pragma once

#include <span>
#include <vector>

#include "tonerain/tonerain.hpp"

namespace tonerain {

// The ten group ids that can be chosen one by one.
inline constexpr std::array<int, 10> group_ids{1, 2, 3, 4, 41, 42, 5, 6, 61, 62};

// Entries of a chosen group; empty for anything but the ten ids.
std::span<const MelodyEntry> group_entries(int group_id);
// The groups heard only in the two-key order of the whole tune.
std::span<const MelodyEntry> bars5a_entries();
std::span<const MelodyEntry> bars63_entries();
// The whole tune: 155 entries in the two-key order, 149 in the one-key order.
const std::vector<MelodyEntry>& whole_tune(bool one_key_mode);

}  // namespace tonerain
