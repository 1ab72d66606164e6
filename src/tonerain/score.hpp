// The built-in tune: twelve groups of entries and the two orders of the whole tune.
#pragma once

#include <span>
#include <vector>

#include "tonerain/tonerain.hpp"

namespace tonerain {

// Entries of a chosen group; empty for Group::none (and any value that is not one of the ten).
std::span<const MelodyEntry> group_entries(Group group);
// The groups heard only in the two-key order of the whole tune.
std::span<const MelodyEntry> bars5a_entries();
std::span<const MelodyEntry> bars63_entries();
// The whole tune: 155 entries in the two-key order, 149 in the one-key order.
const std::vector<MelodyEntry>& whole_tune(bool one_key_mode);

}  // namespace tonerain
