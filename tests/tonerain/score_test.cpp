// The shape of the built-in tune.
#include "tonerain/score.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tonerain/tonerain.hpp"

namespace tonerain {
namespace {

using Entries = std::vector<MelodyEntry>;

// A span has no == of its own and only views its elements, so the copy into a vector lets the
// tests compare groups entry by entry and erase from them.
Entries entries(std::span<const MelodyEntry> group) { return {group.begin(), group.end()}; }
using enum Group;

Entries group(Group g) { return entries(group_entries(g)); }

// The pitch alone decides; that a rest also has no key is checked by RestsAreAllAlikeAndKeyedNone.
bool is_rest(const MelodyEntry& e) { return e.note == Note::Pause; }

// Every group, chosen ones and the two of the whole tune alike.
std::vector<std::pair<std::string, Entries>> every_group() {
  std::vector<std::pair<std::string, Entries>> groups;
  for (Group g : all_groups) groups.emplace_back(group_name(g), group(g));
  // These two are not in all_groups, so they are added by hand; without them the checks over every
  // group would meet no rests at all.
  groups.emplace_back("bars5a", entries(bars5a_entries()));
  groups.emplace_back("bars63", entries(bars63_entries()));
  return groups;
}

TEST(Tune, ChosenGroupsHaveTheirLengthsAndStartOnTheirKey) {
  // The id is the number the scenario driver prints for the group.
  struct Row {
    Group group;
    int id;
    std::string_view name;
    std::size_t size;
    Key first;
  };
  const Row rows[]{{bars1, 1, "bars1", 10, Key::Left},     {bars2, 2, "bars2", 10, Key::Left},
                   {bars3, 3, "bars3", 10, Key::Middle},   {bars4, 4, "bars4", 19, Key::Right},
                   {bars41, 41, "bars41", 1, Key::Middle}, {bars42, 42, "bars42", 1, Key::Right},
                   {bars5, 5, "bars5", 12, Key::Middle},   {bars6, 6, "bars6", 7, Key::Middle},
                   {bars61, 61, "bars61", 3, Key::Middle}, {bars62, 62, "bars62", 7, Key::Left}};
  // The rows are matched to all_groups by index, so the table also fixes the order of the groups,
  // and unequal sizes must stop the test before the loop.
  ASSERT_EQ(std::size(rows), all_groups.size());
  for (std::size_t i = 0; i < all_groups.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(all_groups[i], row.group);
    EXPECT_EQ(group_id(row.group), row.id);
    EXPECT_EQ(group_name(row.group), row.name);
    const Entries g = group(row.group);
    // Stops here on a wrong size, since front() below needs at least one entry.
    ASSERT_EQ(g.size(), row.size);
    EXPECT_EQ(g.front().key, row.first);
    EXPECT_TRUE(std::none_of(g.begin(), g.end(), is_rest));
  }
  EXPECT_EQ(group_id(none), 0);
  EXPECT_EQ(group_name(none), "none");
  // No group, and numbers that are no group's id, have no entries.
  for (int stranger : {0, 7, 43, 63, -1}) {
    // 63 counts as a stranger although bars63 has entries: they are reached through
    // bars63_entries(), not through a group id.
    EXPECT_TRUE(group_entries(static_cast<Group>(stranger)).empty()) << stranger;
  }
}

TEST(Tune, TheBreathingRefrainAndTheClosingGroup) {
  Entries refrain = entries(bars5a_entries());
  ASSERT_EQ(refrain.size(), 14u);
  EXPECT_TRUE(is_rest(refrain[0]));
  EXPECT_TRUE(is_rest(refrain[7]));
  // The later rest goes first; erasing index 0 before it would move this one down to index 6.
  refrain.erase(refrain.begin() + 7);
  refrain.erase(refrain.begin());
  EXPECT_EQ(refrain, group(bars5));

  const Entries closing = entries(bars63_entries());
  ASSERT_EQ(closing.size(), 2u);
  EXPECT_TRUE(is_rest(closing[0]));
  EXPECT_FALSE(is_rest(closing[1]));
  EXPECT_EQ(closing[1].key, Key::Left);
}

TEST(Tune, RestsAreAllAlikeAndKeyedNone) {
  std::vector<int> rest_values;
  for (const auto& [name, g] : every_group()) {
    for (const MelodyEntry& e : g) {
      // Comparing the two truths catches both mistakes, a rest that has a key and a sounding note
      // that has none.
      EXPECT_EQ(is_rest(e), e.key == Key::None) << name;
      if (is_rest(e)) rest_values.push_back(e.value);
    }
  }
  // Two rests come from bars5a and one from bars63.
  ASSERT_EQ(rest_values.size(), 3u);
  EXPECT_TRUE(std::all_of(rest_values.begin(), rest_values.end(),
                          [&](int v) { return v == rest_values.front(); }));
}

TEST(Tune, EveryGroupIsWholeBeatsOfAllowedValues) {
  for (const auto& [name, g] : every_group()) {
    // A value-V entry lasts 4/V beats: count in 48ths of a beat.
    int length = 0;
    for (const MelodyEntry& e : g) {
      // Each allowed value divides 192 evenly, giving 96, 48, 32, 24 or 12, so the sum stays
      // exact. Three entries of value 6 add 3 × 32 = 96, two beats. Stopping here also keeps a
      // zero value out of the division.
      ASSERT_TRUE(e.value == 2 || e.value == 4 || e.value == 6 || e.value == 8 || e.value == 16)
          << name << " has value " << e.value;
      length += 4 * 48 / e.value;
    }
    EXPECT_EQ(length % 48, 0) << name << " lasts " << length / 48.0 << " beats";
  }
}

TEST(Tune, OnePitchAlwaysOnOneKeyLowToHigh) {
  std::map<Note, Key> key_of;
  for (const auto& [name, g] : every_group()) {
    for (const MelodyEntry& e : g) {
      if (is_rest(e)) continue;
      // emplace leaves an existing entry alone, so the first key seen for a pitch stays and each
      // later use of that pitch is compared with it.
      const auto [it, fresh] = key_of.emplace(e.note, e.key);
      EXPECT_EQ(it->second, e.key) << name << " plays " << note_name(e.note) << " on another key";
    }
  }
  // The notes are listed from low to high, and so must be the keys.
  int position = 0;
  // The map iterates in the order of the Note values. Neighbouring notes may share a key, so a
  // position may repeat but never fall.
  for (const auto& [note, key] : key_of) {
    EXPECT_GE(key_position(key), position) << note_name(note);
    position = key_position(key);
  }
}

TEST(Tune, NoChosenGroupEndsOnASixteenth) {
  // Its last line, let go unpressed, would be judged in time but left
  // standing on the hit line, stopping the finished melody's track.
  for (Group g : all_groups) EXPECT_NE(group(g).back().value, 16) << group_name(g);
}

TEST(Tune, WholeTuneInBothOrders) {
  const auto join = [](std::initializer_list<Entries> pieces) {
    Entries all;
    for (const Entries& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
  };
  const Entries bars5a = entries(bars5a_entries());
  const Entries bars63 = entries(bars63_entries());
  const Entries verse = join({group(bars1), group(bars2), group(bars3), group(bars4)});

  const Entries& two_keys = whole_tune(false);
  // The verse is 10 + 10 + 10 + 19 = 49 entries. Two verses with bars41 and bars42 make 100, the
  // first refrain part 14 + 7 + 3 + 1 = 25, the second 14 + 7 + 7 = 28, and the closing group 2.
  EXPECT_EQ(two_keys.size(), 155u);
  EXPECT_EQ(two_keys,
            join({verse, group(bars41), verse, group(bars42), bars5a, group(bars6), group(bars61),
                  group(bars42), bars5a, group(bars6), group(bars62), bars63}));
  // Two rests in each of the two refrains and one in the closing group.
  EXPECT_EQ(std::count_if(two_keys.begin(), two_keys.end(), is_rest), 5);

  const Entries& one_key = whole_tune(true);
  // Six fewer than with separate keys: bars5 replaces bars5a twice, dropping two rests each time,
  // and the two entries of bars63 are left out.
  EXPECT_EQ(one_key.size(), 149u);
  EXPECT_EQ(one_key,
            join({verse, group(bars41), verse, group(bars42), group(bars5), group(bars6),
                  group(bars61), group(bars42), group(bars5), group(bars6), group(bars62)}));
  EXPECT_TRUE(std::none_of(one_key.begin(), one_key.end(), is_rest));
}

}  // namespace
}  // namespace tonerain
