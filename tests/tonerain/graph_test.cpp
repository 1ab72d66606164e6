// The engine's state, its note lines and the group graph with its hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "play_helpers.hpp"
#include "tonerain/score.hpp"
#include "tonerain/tonerain.hpp"

namespace tonerain {
namespace {

using testing::playing;
using testing::three_keys;

using enum Group;

// Hints come back as an array indexed Left, Middle, Right, and tests pair hints[k] with keys[k],
// so this order must stay as it is.
constexpr std::array<Key, 3> keys{Key::Left, Key::Middle, Key::Right};
// Holds each value of played_bars that the graph has an edge from, with none standing for a fresh
// engine. The sweeps below run over it, so a new group has to be added here as well as to the
// graph.
constexpr std::array<Group, 11> every_played_bars{none,   bars1, bars2, bars3,  bars4, bars41,
                                                  bars42, bars5, bars6, bars61, bars62};

TEST(Names, KeysAndNotesRoundTrip) {
  EXPECT_EQ(key_name(Key::Left), "Left");
  EXPECT_EQ(key_name(Key::Middle), "Middle");
  EXPECT_EQ(key_name(Key::Right), "Right");
  EXPECT_EQ(key_name(Key::None), "None");
  EXPECT_EQ(key_position(Key::Left), 1);
  EXPECT_EQ(key_position(Key::Middle), 2);
  EXPECT_EQ(key_position(Key::Right), 3);
  // Position 0 is no column at all; rests use it too, as the whole tune test checks.
  EXPECT_EQ(key_position(Key::None), 0);

  const std::vector<std::string_view> bank{"a#3", "c4",  "d4", "d#4", "e4", "f4",
                                           "g4",  "g#4", "a4", "a#4", "c5", "pause"};
  // Fatal on purpose: the loop indexes all_notes with the bank's indices, so the sizes must agree
  // first. The order matters too, since entries are compared one by one.
  ASSERT_EQ(bank.size(), all_notes.size());
  for (std::size_t i = 0; i < bank.size(); ++i) {
    EXPECT_EQ(note_name(all_notes[i]), bank[i]);
    EXPECT_EQ(note_from_name(bank[i]), all_notes[i]) << bank[i];
  }
  // Names match exactly: an empty name, a note outside the bank, a capital letter, a trailing
  // space and a synonym for the pause must each give nullopt.
  for (std::string_view stranger : {"", "b4", "D#4", "c4 ", "rest"}) {
    EXPECT_EQ(note_from_name(stranger), std::nullopt) << stranger;
  }
}

TEST(NoteLine, StandsAboveTheHitLineByTheTimeBeforeIt) {
  // Arguments are the position, the length in seconds and the time before the hit line. At 130
  // pixels a second, 0.5 s makes a height of 65, and 2 s puts the bottom edge 260 above 705, at
  // 445.
  const NoteLine line(3, 0.5, 2.0);
  EXPECT_EQ(line.position, 3);
  EXPECT_DOUBLE_EQ(line.height, 65);
  EXPECT_DOUBLE_EQ(line.y, 705 - 260);
  EXPECT_FALSE(line.pressed);
  EXPECT_FALSE(line.failed);
}

TEST(NoteLine, BoxSitsOnItsColumnAndOneKeyModeMovesItToTheMiddleForGood) {
  struct Case {
    int position;
    double x;
  };
  // Columns are 30 pixels apart, so x is 25 + 30 × (position - 1). Position 0 follows the same
  // rule and lands at -5; box parameters exist for a rest as well.
  for (const Case c : {Case{0, -5}, Case{1, 25}, Case{2, 55}, Case{3, 85}}) {
    NoteLine line(c.position, 0.25, 1.0);
    line.failed = c.position == 3;
    const BoxParams box = line.get_box_params();
    EXPECT_DOUBLE_EQ(box.x, c.x);
    EXPECT_DOUBLE_EQ(box.y, line.y);
    EXPECT_EQ(box.width, 25);
    EXPECT_DOUBLE_EQ(box.height, line.height);
    EXPECT_EQ(box.position, c.position);
    EXPECT_EQ(box.failed, c.position == 3);
  }
  EngineState state;
  state.note_lines.emplace_back(3, 0.25, 0);
  one_key_layout(state);
  EXPECT_EQ(state.note_lines[0].position, 3) << "two-key play keeps the columns";
  state.one_key_mode = true;
  one_key_layout(state);
  const BoxParams moved = state.note_lines[0].get_box_params();
  EXPECT_DOUBLE_EQ(moved.x, 55);
  EXPECT_EQ(moved.position, 2);
  // The layout overwrites the stored position instead of shifting the box while drawing, so
  // switching the mode off cannot bring column 3 back.
  state.one_key_mode = false;
  one_key_layout(state);
  EXPECT_EQ(state.note_lines[0].get_box_params().position, 2);
}

TEST(NoteLine, FallsFreelyOrIsEatenFromTheTopWhileHeld) {
  // A line that is not pressed moves by 130 × dt, here 13 pixels from 705 to 718, and keeps its
  // height, even below the hit line.
  NoteLine free(1, 0.5, 0);
  free.falling(0.1);
  EXPECT_DOUBLE_EQ(free.y, 718);
  EXPECT_DOUBLE_EQ(free.height, 65);

  NoteLine held(1, 0.1, 0);  // 13 px
  held.pressed = true;
  // While held, the bottom edge stays at 705 and the height shrinks by the distance the line would
  // have fallen: 13 - 6.5 leaves 6.5. The height before the step decides, so one step can take it
  // from 0 to -6.5, and only a negative height lets the line fall again.
  held.falling(0.05);
  EXPECT_DOUBLE_EQ(held.y, 705);
  EXPECT_DOUBLE_EQ(held.height, 6.5);
  held.falling(0.05);
  EXPECT_NEAR(held.height, 0, 1e-12);
  held.falling(0.05);  // a height of 0 is still eaten
  EXPECT_NEAR(held.y, 705, 1e-12);
  EXPECT_NEAR(held.height, -6.5, 1e-12);
  held.falling(0.05);  // used up: it falls with the others
  EXPECT_NEAR(held.y, 711.5, 1e-12);
  EXPECT_NEAR(held.height, -6.5, 1e-12);
}

TEST(NoteLines, StackWithoutGapsFromTheHitLineUp) {
  EngineState state;
  state.melody = three_keys();
  state.note_lines.emplace_back(1, 1.0, 0);  // extend appends, it does not rebuild
  note_lines_extend(state);
  ASSERT_EQ(state.note_lines.size(), 4u);
  const std::vector<int> positions{1, 1, 2, 3};
  const std::vector<double> heights{130, 60, 60, 30};
  // The first value in each list belongs to the line that was already there. The appended stack
  // starts again at 705 regardless of it, and each bottom is the previous bottom less the previous
  // height: 705 - 60 = 645, then 645 - 60 = 585.
  const std::vector<double> bottoms{705, 705, 645, 585};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(state.note_lines[i].position, positions[i]);
    EXPECT_NEAR(state.note_lines[i].height, heights[i], 1e-9);
    EXPECT_NEAR(state.note_lines[i].y, bottoms[i], 1e-9);
  }
}

TEST(CreateTonerain, BuildsAGroupAndTouchesNothingElse) {
  EngineState state = playing(three_keys(), bars6);
  state.playing_note = 2;
  state.played_bars = bars5;
  state.reprise = false;
  state.score = 42;
  state.waiting = 3;
  state.playing_time = 0.2;
  // Copied after the odd values are set, so the final comparison also proves that score, waiting,
  // playing_time, reprise, played_bars and playing_bars survive. In particular playing_bars stays
  // bars6: naming the new group is left to chose_next_bars.
  EngineState expected = state;

  create_tonerain(state, bars61);

  const auto group = group_entries(bars61);
  expected.melody.assign(group.begin(), group.end());
  // note_lines_extend appends, so without this the three old lines would stay in front of the
  // expected ones.
  expected.note_lines.clear();
  note_lines_extend(expected);
  expected.playing_note = 0;
  expected.playing_now = true;
  EXPECT_EQ(state, expected);
  EXPECT_DOUBLE_EQ(state.note_lines.front().y, 705);
}

TEST(CreateTonerain, WholeTuneFollowsTheMode) {
  EngineState two_keys;
  // With no group given, the whole tune is loaded, in the version that one_key_mode selects.
  create_tonerain(two_keys);
  EXPECT_EQ(two_keys.melody, whole_tune(false));
  ASSERT_EQ(two_keys.note_lines.size(), 155u);
  for (std::size_t i = 0; i < 155; ++i) {
    EXPECT_EQ(two_keys.note_lines[i].position == 0, two_keys.melody[i].note == Note::Pause) << i;
  }
  EXPECT_EQ(std::count_if(two_keys.note_lines.begin(), two_keys.note_lines.end(),
                          [](const NoteLine& l) { return l.position == 0; }),
            5);

  EngineState one_key;
  one_key.one_key_mode = true;
  create_tonerain(one_key);
  EXPECT_EQ(one_key.melody, whole_tune(true));
  // The one-key tune is not simply the other one without its rests: 155 less 5 rests would be 150.
  ASSERT_EQ(one_key.note_lines.size(), 149u);
  // Checked before the layout, which rewrites positions and leaves 2 on each line here.
  EXPECT_TRUE(std::none_of(one_key.note_lines.begin(), one_key.note_lines.end(),
                           [](const NoteLine& l) { return l.position == 0; }));
  one_key_layout(one_key);
  for (const NoteLine& line : one_key.note_lines) {
    EXPECT_DOUBLE_EQ(line.get_box_params().x, 55);
    EXPECT_EQ(line.position, 2);
  }
}

TEST(ResetTonerain, BackToTheStartButForTheTwoModes) {
  EngineState state = playing(three_keys(), bars42);
  state.easy_add = 10;
  state.one_key_mode = true;
  state.score = 77;
  state.waiting = 4;
  state.played_bars = bars4;
  state.reprise = false;
  state.playing_note = 1;
  state.playing_time = 0.3;

  reset_tonerain(state);

  // Starts from a default state and puts back just the two settings, so anything else that
  // reset_tonerain leaves behind breaks the equality.
  EngineState expected;
  expected.easy_add = 10;
  expected.one_key_mode = true;
  EXPECT_EQ(state, expected);
}

// One edge: after played_bars has ended, pressing key starts next.
struct Transition {
  Group played_bars;
  Key key;
  Group next;
  std::optional<bool> reprise;  // nullopt: left as it was
};

// A pair of group and key that is not listed starts nothing. Only the forks after bars4 and bars6
// set reprise, false for bars41 and bars61, true for bars42 and bars62. Each pair may appear once,
// because edge returns the first match.
const std::vector<Transition> graph{
    {none, Key::Left, bars1, {}},        {bars41, Key::Left, bars1, {}},
    {bars62, Key::Left, bars1, {}},      {bars1, Key::Left, bars2, {}},
    {bars2, Key::Left, bars1, {}},       {bars2, Key::Middle, bars3, {}},
    {bars3, Key::Left, bars1, {}},       {bars3, Key::Right, bars4, {}},
    {bars4, Key::Middle, bars41, false}, {bars4, Key::Right, bars42, true},
    {bars42, Key::Middle, bars5, {}},    {bars5, Key::Middle, bars6, {}},
    {bars6, Key::Middle, bars61, false}, {bars6, Key::Left, bars62, true},
    {bars61, Key::Right, bars42, {}},    {bars61, Key::Middle, bars41, {}},
};

std::optional<Transition> edge(Group played_bars, Key key) {
  for (const Transition& t : graph) {
    if (t.played_bars == played_bars && t.key == key) return t;
  }
  return std::nullopt;
}

// The engine as it stands after group `played_bars` ended, its lines still falling.
EngineState after_group(Group played_bars, bool reprise) {
  EngineState state;
  // For none, nothing has been played yet, so the lines and melody stay empty.
  if (played_bars != none) {
    create_tonerain(state, played_bars);
    // The melody is used up but its lines remain, with playing_note on the last of them. A new
    // group must therefore replace these lines and reset the index.
    state.melody.clear();
    state.playing_note = static_cast<int>(state.note_lines.size()) - 1;
  }
  state.played_bars = state.playing_bars = played_bars;
  // create_tonerain has switched playing on, so this has to come after it.
  state.playing_now = false;
  state.reprise = reprise;
  // Score and waiting get values unlike a new engine's, so a choice that wrongly resets them shows
  // up when whole states are compared.
  state.score = 63;
  state.waiting = 2;
  return state;
}

TEST(ChoseNextBars, EveryEdgeOfTheGraphStartsItsGroup) {
  for (const Transition& t : graph) {
    for (bool reprise : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "after " << t.played_bars << " " << key_name(t.key)
                                        << " reprise " << reprise);
      EngineState state = after_group(t.played_bars, reprise);
      ASSERT_TRUE(chose_next_bars(state, t.key));
      EXPECT_EQ(state.playing_bars, t.next);
      // The finished group stays in played_bars while the new one plays; it moves on only when
      // that group ends.
      EXPECT_EQ(state.played_bars, t.played_bars);
      EXPECT_EQ(state.reprise, t.reprise.value_or(reprise));
      const auto group = group_entries(t.next);
      EXPECT_TRUE(std::equal(state.melody.begin(), state.melody.end(), group.begin(), group.end()));
      // Equal sizes show that the old falling lines were replaced, not added to.
      EXPECT_EQ(state.note_lines.size(), group.size());
      EXPECT_TRUE(state.playing_now);
      EXPECT_EQ(state.playing_note, 0);
      EXPECT_EQ(state.melody.front().key, t.key);  // the choosing press is also the first note
    }
  }
}

TEST(ChoseNextBars, AKeyOffTheGraphOnlyClearsPlayingBars) {
  for (Group played : every_played_bars) {
    for (Key key : keys) {
      if (edge(played, key)) continue;
      for (bool reprise : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "after " << played << " " << key_name(key));
        EngineState state = after_group(played, reprise);
        EngineState expected = state;
        // played_bars is kept, so a wrong key does not lose the place in the graph.
        expected.playing_bars = none;
        EXPECT_FALSE(chose_next_bars(state, key));
        EXPECT_EQ(state, expected);
      }
    }
  }
}

TEST(ChoseNextBars, OneKeyModeAlwaysStartsTheWholeTune) {
  for (Group played : every_played_bars) {
    for (Key key : keys) {
      // Starts with reprise false because a new engine has it true, so a reset would be noticed.
      // Even Right after bars4, which sets it to true in two-key play, must leave it alone here.
      EngineState state = after_group(played, false);
      state.one_key_mode = true;
      ASSERT_TRUE(chose_next_bars(state, key));
      EXPECT_EQ(state.melody, whole_tune(true));
      EXPECT_EQ(state.playing_bars, none);
      EXPECT_EQ(state.played_bars, played);
      EXPECT_FALSE(state.reprise);
    }
  }
}

TEST(PossibleNextBars, HintsForEveryGroupFinishedLast) {
  // off: the key starts nothing; tune: it carries the tune on; other: another group.
  constexpr Hint off = Hint::None, tune = Hint::ContinuesTune, other = Hint::OtherGroup;
  struct Row {
    Group played_bars;
    bool reprise;
    std::array<Hint, 3> hints;
  };
  // Reprise changes the hints only at the two forks. After bars4 the tune goes on with Middle
  // (bars41) when it is true and with Right (bars42) when false; after bars6, with Middle (bars61)
  // when true and Left (bars62) when false.
  const std::vector<Row> rows{
      {none, true, {tune, off, off}},     {none, false, {tune, off, off}},
      {bars41, true, {tune, off, off}},   {bars41, false, {tune, off, off}},
      {bars62, true, {tune, off, off}},   {bars62, false, {tune, off, off}},
      {bars1, true, {tune, off, off}},    {bars1, false, {tune, off, off}},
      {bars2, true, {other, tune, off}},  {bars2, false, {other, tune, off}},
      {bars3, true, {other, off, tune}},  {bars3, false, {other, off, tune}},
      {bars4, true, {off, tune, other}},  {bars4, false, {off, other, tune}},
      {bars42, true, {off, tune, off}},   {bars42, false, {off, tune, off}},
      {bars5, true, {off, tune, off}},    {bars5, false, {off, tune, off}},
      {bars6, true, {other, tune, off}},  {bars6, false, {tune, other, off}},
      {bars61, true, {off, other, tune}}, {bars61, false, {off, other, tune}},
  };
  for (const Row& row : rows) {
    const EngineState state = after_group(row.played_bars, row.reprise);
    EXPECT_EQ(possible_next_bars(state), row.hints)
        << "after " << row.played_bars << " reprise " << row.reprise;
  }
}

TEST(PossibleNextBars, HintedKeysAreExactlyTheKeysThatStartAGroup) {
  for (Group played : every_played_bars) {
    for (bool reprise : {true, false}) {
      const auto hints = possible_next_bars(after_group(played, reprise));
      for (std::size_t k = 0; k < keys.size(); ++k) {
        // Built anew for each key, since chose_next_bars changes the state it is given.
        EngineState state = after_group(played, reprise);
        EXPECT_EQ(hints[k] != Hint::None, chose_next_bars(state, keys[k]))
            << "after " << played << " " << key_name(keys[k]);
      }
    }
  }
}

TEST(PossibleNextBars, FollowingTheMarkedKeysPlaysTheWholeTuneInOrder) {
  struct Step {
    Group group;
    bool reprise;  // after choosing it
  };
  // The forks steer by reprise: bars4 first leads to bars41, which clears it, so the second time
  // round bars4 leads to bars42. Likewise bars6 goes to bars61 and later to bars62. The last step
  // shows the tune closing its circle, back at bars1 with reprise true.
  const std::vector<Step> path{{bars1, true},   {bars2, true},   {bars3, true},  {bars4, true},
                               {bars41, false}, {bars1, false},  {bars2, false}, {bars3, false},
                               {bars4, false},  {bars42, true},  {bars5, true},  {bars6, true},
                               {bars61, false}, {bars42, false}, {bars5, false}, {bars6, false},
                               {bars62, true},  {bars1, true}};
  // One engine runs through the entire path, so each hint depends on what the earlier steps left
  // behind.
  EngineState state;
  Random random;
  for (const Step& step : path) {
    SCOPED_TRACE(::testing::Message() << "group " << step.group);
    const auto hints = possible_next_bars(state);
    // Must be fatal: with no marked key the search below would give index 3, past the end of keys.
    ASSERT_EQ(std::count(hints.begin(), hints.end(), Hint::ContinuesTune), 1);
    const Key key = keys[static_cast<std::size_t>(
        std::find(hints.begin(), hints.end(), Hint::ContinuesTune) - hints.begin())];

    // This press both chooses the group and plays its first note, so play_to_end begins with the
    // first line already held.
    EXPECT_EQ(play_key_down(state, key, random), group_entries(step.group).front().note);
    EXPECT_EQ(state.playing_bars, step.group);
    EXPECT_EQ(state.reprise, step.reprise);
    testing::play_to_end(state, random);
    // A fatal assertion inside play_to_end only leaves that helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;

    EXPECT_EQ(state.played_bars, step.group);
    EXPECT_FALSE(state.playing_now);
    EXPECT_TRUE(std::none_of(state.note_lines.begin(), state.note_lines.end(),
                             [](const NoteLine& l) { return l.failed; }));
  }
}

}  // namespace
}  // namespace tonerain
