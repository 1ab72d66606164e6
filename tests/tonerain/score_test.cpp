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

Entries entries(std::span<const MelodyEntry> group) { return {group.begin(), group.end()}; }
Entries group(int id) { return entries(group_entries(id)); }

bool is_rest(const MelodyEntry& e) { return e.note == Note::Pause; }

// Every group, chosen ones and the two of the whole tune alike.
std::vector<std::pair<std::string, Entries>> all_groups() {
  std::vector<std::pair<std::string, Entries>> groups;
  for (int id : group_ids) groups.emplace_back("bars" + std::to_string(id), group(id));
  groups.emplace_back("bars5a", entries(bars5a_entries()));
  groups.emplace_back("bars63", entries(bars63_entries()));
  return groups;
}

TEST(Tune, ChosenGroupsHaveTheirLengthsAndStartOnTheirKey) {
  struct Row {
    int id;
    std::size_t size;
    Key first;
  };
  const Row rows[]{{1, 10, Key::Left},   {2, 10, Key::Left},   {3, 10, Key::Middle},
                   {4, 19, Key::Right},  {41, 1, Key::Middle}, {42, 1, Key::Right},
                   {5, 12, Key::Middle}, {6, 7, Key::Middle},  {61, 3, Key::Middle},
                   {62, 7, Key::Left}};
  for (const Row& row : rows) {
    const Entries g = group(row.id);
    ASSERT_EQ(g.size(), row.size) << "group " << row.id;
    EXPECT_EQ(g.front().key, row.first) << "group " << row.id;
    EXPECT_TRUE(std::none_of(g.begin(), g.end(), is_rest)) << "group " << row.id;
  }
  for (int stranger : {0, 7, 43, 63, -1}) EXPECT_TRUE(group_entries(stranger).empty()) << stranger;
}

TEST(Tune, TheBreathingRefrainAndTheClosingGroup) {
  Entries refrain = entries(bars5a_entries());
  ASSERT_EQ(refrain.size(), 14u);
  EXPECT_TRUE(is_rest(refrain[0]));
  EXPECT_TRUE(is_rest(refrain[7]));
  refrain.erase(refrain.begin() + 7);
  refrain.erase(refrain.begin());
  EXPECT_EQ(refrain, group(5));

  const Entries closing = entries(bars63_entries());
  ASSERT_EQ(closing.size(), 2u);
  EXPECT_TRUE(is_rest(closing[0]));
  EXPECT_FALSE(is_rest(closing[1]));
  EXPECT_EQ(closing[1].key, Key::Left);
}

TEST(Tune, RestsAreAllAlikeAndKeyedNone) {
  std::vector<int> rest_values;
  for (const auto& [name, g] : all_groups()) {
    for (const MelodyEntry& e : g) {
      EXPECT_EQ(is_rest(e), e.key == Key::None) << name;
      if (is_rest(e)) rest_values.push_back(e.value);
    }
  }
  ASSERT_EQ(rest_values.size(), 3u);
  EXPECT_TRUE(std::all_of(rest_values.begin(), rest_values.end(),
                          [&](int v) { return v == rest_values.front(); }));
}

TEST(Tune, EveryGroupIsWholeBeatsOfAllowedValues) {
  for (const auto& [name, g] : all_groups()) {
    // A value-V entry lasts 4/V beats: count in 48ths of a beat.
    int length = 0;
    for (const MelodyEntry& e : g) {
      ASSERT_TRUE(e.value == 2 || e.value == 4 || e.value == 6 || e.value == 8 || e.value == 16)
          << name << " has value " << e.value;
      length += 4 * 48 / e.value;
    }
    EXPECT_EQ(length % 48, 0) << name << " lasts " << length / 48.0 << " beats";
  }
}

TEST(Tune, OnePitchAlwaysOnOneKeyLowToHigh) {
  std::map<Note, Key> key_of;
  for (const auto& [name, g] : all_groups()) {
    for (const MelodyEntry& e : g) {
      if (is_rest(e)) continue;
      const auto [it, fresh] = key_of.emplace(e.note, e.key);
      EXPECT_EQ(it->second, e.key) << name << " plays " << note_name(e.note) << " on another key";
    }
  }
  // The notes are listed from low to high, and so must be the keys.
  int position = 0;
  for (const auto& [note, key] : key_of) {
    EXPECT_GE(key_position(key), position) << note_name(note);
    position = key_position(key);
  }
}

TEST(Tune, NoChosenGroupEndsOnASixteenth) {
  // Its last line, let go unpressed, would be judged in time but left
  // standing on the hit line, stopping the finished melody's track.
  for (int id : group_ids) EXPECT_NE(group(id).back().value, 16) << "group " << id;
}

TEST(Tune, WholeTuneInBothOrders) {
  const auto join = [](std::initializer_list<Entries> pieces) {
    Entries all;
    for (const Entries& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
  };
  const Entries bars5a = entries(bars5a_entries());
  const Entries bars63 = entries(bars63_entries());
  const Entries verse = join({group(1), group(2), group(3), group(4)});

  const Entries& two_keys = whole_tune(false);
  EXPECT_EQ(two_keys.size(), 155u);
  EXPECT_EQ(two_keys, join({verse, group(41), verse, group(42), bars5a, group(6), group(61),
                            group(42), bars5a, group(6), group(62), bars63}));
  EXPECT_EQ(std::count_if(two_keys.begin(), two_keys.end(), is_rest), 5);

  const Entries& one_key = whole_tune(true);
  EXPECT_EQ(one_key.size(), 149u);
  EXPECT_EQ(one_key, join({verse, group(41), verse, group(42), group(5), group(6), group(61),
                           group(42), group(5), group(6), group(62)}));
  EXPECT_TRUE(std::none_of(one_key.begin(), one_key.end(), is_rest));
}

}  // namespace
}  // namespace tonerain
