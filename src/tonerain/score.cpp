#include "tonerain/score.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace tonerain {

namespace {

// The tune, one row per group, each entry written note/value (the entry
// lasts a bar divided by its value). It is in E-flat major: the verse
// (groups 1 to 4) sings around the E-flat chord and climbs to C; the
// refrain (groups 42 to 6) turns toward C minor and rises through A natural
// to C; 41 and 42 are the one-beat pickups back into the verse and into the
// refrain, 61 the climb into the refrain's repeat and 62 the cadence home.
// Bar lines "|" are only for reading.
struct GroupText {
  Group group;  // none for the closing group heard only in the whole tune
  std::size_t size;
  std::string_view text;
};

constexpr std::array<GroupText, 11> score_table{{
    {Group::bars1, 10, "d#4/8 d#4/8 g4/4 a#4/4 g4/4 | g#4/8 g4/8 f4/8 d#4/8 f4/2"},
    {Group::bars2, 10, "d#4/8 d#4/8 g4/4 a#4/4 c5/4 | a#4/8 g#4/8 g4/8 f4/8 d#4/2"},
    {Group::bars3, 10, "g4/4 c5/4 a#4/8 g#4/8 g4/4 | f4/8 g4/8 g#4/8 f4/8 d4/2"},
    {Group::bars4, 19,
     "a#4/8 c5/8 a#4/8 g#4/8 g4/4 a#4/4 | c5/6 a#4/6 g#4/6 g4/4 f4/4 |"
     " a#4/4 g4/16 g#4/16 a#4/8 c5/2 | g4/8 f4/8 d#4/2"},
    {Group::bars41, 1, "g4/4"},
    {Group::bars42, 1, "a#4/4"},
    {Group::bars5, 12, "g4/4 c5/4 c5/2 | a#4/4 g#4/4 g4/2 | g4/8 a4/8 a#4/4 c5/2 | a#4/2 g4/2"},
    {Group::bars6, 7, "f4/8 e4/8 f4/4 g#4/4 g4/4 | f4/2 d4/2"},
    {Group::bars61, 3, "f4/2 g4/8 g#4/8"},
    {Group::bars62, 7, "d#4/4 g4/4 a#4/4 g#4/8 g4/8 | f4/2 d#4/2"},
    {Group::none, 2, "pause/4 d#4/2"},
}};

// One key per pitch for the whole tune: the four lowest notes on the left,
// the middle three in the middle, the four highest on the right.
constexpr Key key_of(Note note) {
  switch (note) {
    case Note::As3:
    case Note::C4:
    case Note::D4:
    case Note::Ds4:
      return Key::Left;
    case Note::E4:
    case Note::F4:
    case Note::G4:
      return Key::Middle;
    case Note::Gs4:
    case Note::A4:
    case Note::As4:
    case Note::C5:
      return Key::Right;
    case Note::Pause:
      break;
  }
  return Key::None;
}

// The refrain as heard in the whole tune of two keys breathes before each
// of its two phrases.
constexpr std::size_t refrain_phrase = 6;
constexpr int rest_value = 4;
constexpr MelodyEntry rest{Note::Pause, rest_value, Key::None};

// Every entry of the table, group after group, then the breathing refrain.
constexpr std::size_t table_entries = 82;
constexpr std::size_t refrain_entries = 12;
constexpr std::size_t all_entries = table_entries + refrain_entries + 2;

struct Score {
  std::array<MelodyEntry, all_entries> entries{};
  std::array<std::size_t, score_table.size()> row_start{};  // where each row's entries begin
  std::size_t breathing_refrain = 0;                        // where bars5a's entries begin
};

constexpr std::string_view next_token(std::string_view& text) {
  const auto begin = text.find_first_not_of(" |");
  if (begin == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(begin);
  const auto end = std::min(text.find_first_of(" |"), text.size());
  const std::string_view token = text.substr(0, end);
  text.remove_prefix(end);
  return token;
}

constexpr MelodyEntry parse_entry(std::string_view token) {
  const auto slash = token.find('/');
  if (slash == std::string_view::npos) throw "an entry is written note/value";
  const std::string_view name = token.substr(0, slash);
  std::size_t index = 0;
  while (index < note_names.size() && note_names[index] != name) ++index;
  if (index == note_names.size()) throw "not a note of the sound bank";
  const Note note = all_notes[index];
  int value = 0;
  for (char digit : token.substr(slash + 1)) {
    if (digit < '0' || digit > '9') throw "a value is a whole number";
    value = value * 10 + (digit - '0');
  }
  if (value != 2 && value != 4 && value != 6 && value != 8 && value != 16) {
    throw "values are 2, 4, 6, 8 or 16";
  }
  return {note, value, key_of(note)};
}

// Read at compile time, so a slip in the table stops the build.
consteval Score read_score() {
  Score score;
  std::size_t at = 0;
  for (std::size_t row = 0; row < score_table.size(); ++row) {
    score.row_start[row] = at;
    std::string_view text = score_table[row].text;
    for (auto token = next_token(text); !token.empty(); token = next_token(text)) {
      if (at == table_entries) throw "more entries than counted";
      score.entries[at++] = parse_entry(token);
    }
    if (at - score.row_start[row] != score_table[row].size) throw "a group has the wrong length";
  }
  if (at != table_entries) throw "fewer entries than counted";

  score.breathing_refrain = at;
  std::size_t refrain = 0;
  while (score_table[refrain].group != Group::bars5) ++refrain;
  for (std::size_t i = 0; i < refrain_entries; ++i) {
    if (i % refrain_phrase == 0) score.entries[at++] = rest;
    score.entries[at++] = score.entries[score.row_start[refrain] + i];
  }
  return score;
}

constexpr Score built_in = read_score();

// The table's row of a group; the table's size for a value it has no row for.
constexpr std::size_t row_of(Group group) {
  std::size_t row = 0;
  while (row < score_table.size() && score_table[row].group != group) ++row;
  return row;
}

std::span<const MelodyEntry> row_entries(std::size_t row) {
  return {built_in.entries.data() + built_in.row_start[row], score_table[row].size};
}

std::vector<MelodyEntry> join(std::initializer_list<std::span<const MelodyEntry>> groups) {
  std::vector<MelodyEntry> tune;
  for (const auto group : groups) tune.insert(tune.end(), group.begin(), group.end());
  return tune;
}

}  // namespace

std::span<const MelodyEntry> group_entries(Group group) {
  if (group == Group::none) return {};
  const std::size_t row = row_of(group);
  if (row == score_table.size()) return {};
  return row_entries(row);
}

std::span<const MelodyEntry> bars5a_entries() {
  return {built_in.entries.data() + built_in.breathing_refrain, refrain_entries + 2};
}

std::span<const MelodyEntry> bars63_entries() { return row_entries(row_of(Group::none)); }

const std::vector<MelodyEntry>& whole_tune(bool one_key_mode) {
  const auto bars1 = group_entries(Group::bars1), bars2 = group_entries(Group::bars2),
             bars3 = group_entries(Group::bars3), bars4 = group_entries(Group::bars4),
             bars41 = group_entries(Group::bars41), bars42 = group_entries(Group::bars42),
             bars5 = group_entries(Group::bars5), bars6 = group_entries(Group::bars6),
             bars61 = group_entries(Group::bars61), bars62 = group_entries(Group::bars62),
             bars5a = bars5a_entries(), bars63 = bars63_entries();
  static const std::vector<MelodyEntry> two_keys =
      join({bars1, bars2, bars3, bars4, bars41, bars1, bars2, bars3, bars4, bars42, bars5a, bars6,
            bars61, bars42, bars5a, bars6, bars62, bars63});
  static const std::vector<MelodyEntry> one_key =
      join({bars1, bars2, bars3, bars4, bars41, bars1, bars2, bars3, bars4, bars42, bars5, bars6,
            bars61, bars42, bars5, bars6, bars62});
  return one_key_mode ? one_key : two_keys;
}

}  // namespace tonerain
