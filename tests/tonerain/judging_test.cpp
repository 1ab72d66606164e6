// Judging of presses and releases, the score, the frame update and the idle reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "play_helpers.hpp"
#include "tonerain/score.hpp"
#include "tonerain/tonerain.hpp"

namespace tonerain {
namespace {

using testing::playing;
using testing::three_keys;

// These three sound when no melody note is picked. In three_keys the notes are C4, G4 and C5, so a
// G4 or C5 proves that a note came from the melody.
bool stray(Note note) { return note == Note::C4 || note == Note::E4 || note == Note::A4; }

// The parameter is easy_add itself, 0 or 10, so a test can write an expected penalty as a number
// plus easy(). The fixture starts at a score of 50, which leaves room for gains and losses before
// the clamp at 0 or 100 could hide them.
class EasyOrNot : public ::testing::TestWithParam<int> {
 protected:
  int easy() const { return GetParam(); }
  EngineState fixture() const {
    EngineState state = playing(three_keys(), Group::bars5);
    state.easy_add = easy();
    state.score = 50;
    return state;
  }
};

INSTANTIATE_TEST_SUITE_P(Modes, EasyOrNot, ::testing::Values(0, 10),
                         [](const auto& info) { return info.param ? "Easy" : "Normal"; });

// A press counts once the line's bottom has reached y 680, that value included; 679.9 is too
// early. A hit gives 5 points, an early press costs 20, or 10 in easy mode. Being early neither
// fails the line nor moves playing_note, so the same line can still be pressed.
TEST_P(EasyOrNot, HitWindowReachesTwentyPixelsAboveTheBar) {
  struct Case {
    double y;
    bool hit;
  };
  for (const Case c : {Case{720, true}, Case{705, true}, Case{690, true}, Case{680, true},
                       Case{679.9, false}, Case{600, false}}) {
    SCOPED_TRACE(c.y);
    EngineState state = fixture();
    state.note_lines[0].y = c.y;
    Random random;
    EXPECT_EQ(play_key_down(state, Key::Left, random), Note::C4);  // sounds either way
    EXPECT_EQ(state.note_lines[0].pressed, c.hit);
    EXPECT_DOUBLE_EQ(state.score, c.hit ? 55 : 30 + easy());
    EXPECT_EQ(state.playing_note, 0);
    EXPECT_FALSE(state.note_lines[0].failed);
  }
}

// With nothing finished yet just Left leads on, so Middle and Right start no group. The press
// still sets waiting back to 0, because the idle time counts from the last press, useful or not.
TEST_P(EasyOrNot, APressThatStartsNothingCostsAndSoundsAStrayNote) {
  for (Key key : {Key::Middle, Key::Right}) {
    EngineState state;
    state.easy_add = easy();
    state.score = 50;
    state.waiting = 4;
    Random random;
    EXPECT_TRUE(stray(play_key_down(state, key, random)));
    EXPECT_DOUBLE_EQ(state.score, 30 + easy());
    EXPECT_TRUE(state.melody.empty());
    EXPECT_FALSE(state.playing_now);
    EXPECT_EQ(state.waiting, 0);
  }
}

// One press does two things: it builds the group and is then judged against its first line. That
// line starts with its bottom at 705, inside the hit window, hence the 5 points.
TEST(PlayKeyDown, ThePressThatStartsAGroupIsAHitOnItsFirstLine) {
  EngineState state;
  Random random;
  EXPECT_EQ(play_key_down(state, Key::Left, random), group_entries(Group::bars1).front().note);
  EXPECT_EQ(state.playing_bars, Group::bars1);
  EXPECT_DOUBLE_EQ(state.score, 5);
  EXPECT_TRUE(state.note_lines[0].pressed);
}

// The expected C4 is left out of the pick, so G4 or C5 must sound; forty seeds vary the choice. A
// wrong key costs 25, or 15 in easy mode, which is 5 more than the right key pressed too early,
// and the line remains to be played.
TEST_P(EasyOrNot, WrongKeySoundsAnotherNoteOfTheMelody) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    EngineState state = fixture();
    const EngineState before = state;
    Random random(seed);
    const Note note = play_key_down(state, Key::Right, random);
    EXPECT_TRUE(note == Note::G4 || note == Note::C5) << note_name(note);
    EXPECT_DOUBLE_EQ(state.score, 25 + easy());
    EXPECT_EQ(state.note_lines, before.note_lines);
    EXPECT_EQ(state.playing_note, 0);
  }
}

// The picks are limited because a melody may hold nothing but the excluded note, and an unlimited
// search would then not end. After thirty misses a stray note is returned, and the 200 calls must
// show all three.
TEST(RandomNote, FallsBackToAStrayNoteAfterThirtyMisses) {
  // Every entry has the expected note, so all thirty picks miss.
  EngineState state = playing({{Note::G4, 4, Key::Middle}, {Note::G4, 8, Key::Middle}});
  bool seen_c4 = false, seen_e4 = false, seen_a4 = false;
  Random random(3);
  for (int i = 0; i < 200; ++i) {
    const Note note = random_note(state, random, Note::G4);
    ASSERT_TRUE(stray(note)) << note_name(note);
    seen_c4 |= note == Note::C4;
    seen_e4 |= note == Note::E4;
    seen_a4 |= note == Note::A4;
  }
  EXPECT_TRUE(seen_c4 && seen_e4 && seen_a4);

  // One entry in ten differs: thirty picks find it.
  std::vector<MelodyEntry> mostly_g(9, {Note::G4, 4, Key::Middle});
  mostly_g.push_back({Note::D4, 4, Key::Left});
  state = playing(mostly_g);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(random_note(state, random, Note::G4), Note::D4);
}

// Without an excluded note the melody is not used, otherwise G4 or C5 would appear. An even choice
// gives about 100 of each in 300 draws; the bound of 50 leaves wide room for chance.
TEST(RandomNote, WithoutExclusionPicksAmongTheThreeStrayNotes) {
  const EngineState state = playing(three_keys());
  Random random(11);
  std::array<int, 3> seen{};
  for (int i = 0; i < 300; ++i) {
    const Note note = random_note(state, random);
    ASSERT_TRUE(stray(note));
    ++seen[note == Note::C4 ? 0 : note == Note::E4 ? 1 : 2];
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n > 50; }));
}

// Up to and including 15 px left counts as in time and gives 5 points; more costs 20, or 10 in
// easy mode. In time sets the height to 0 and keeps pressed as it was, while a failure clears
// pressed and keeps the height so the rest stays visible. Both move on to the next line, so a line
// is judged by one release.
TEST_P(EasyOrNot, ReleaseIsJudgedByTheHeightLeft) {
  struct Case {
    const char* name;
    bool pressed;
    double height;
    bool in_time;
  };
  const Case cases[]{
      {"held to the last 15 px", true, 15, true},
      {"held to its end", true, -1.5, true},
      {"let go 15.01 px early", true, 15.01, false},
      {"never pressed", false, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineState state = fixture();
    state.note_lines[0].pressed = c.pressed;
    state.note_lines[0].height = c.height;
    EXPECT_EQ(play_key_up(state, Key::Left), Note::Pause);
    const NoteLine& line = state.note_lines[0];
    EXPECT_EQ(line.failed, !c.in_time);
    EXPECT_EQ(line.pressed, c.in_time && c.pressed);
    EXPECT_DOUBLE_EQ(line.height, c.in_time ? 0 : c.height);
    EXPECT_DOUBLE_EQ(state.score, c.in_time ? 55 : 30 + easy());
    EXPECT_EQ(state.playing_note, 1);
  }
}

// The release looks at the height left, not at whether the line was pressed. A sixteenth is no
// taller than the 15 px limit from the start and passes even untouched; an eighth and a half note
// are taller and fail.
TEST(PlayKeyUp, ASixteenthIsAlwaysInTimeALongerLineNeverPressedFails) {
  struct Case {
    int value;
    bool in_time;
  };
  for (const Case c : {Case{16, true}, Case{8, false}, Case{2, false}}) {
    // The second entry keeps the first release from ending the melody.
    EngineState state = playing({{Note::F4, c.value, Key::Middle}, {Note::G4, 4, Key::Middle}});
    state.score = 50;
    play_key_up(state, Key::Middle);
    EXPECT_EQ(state.note_lines[0].failed, !c.in_time) << c.value;
    EXPECT_DOUBLE_EQ(state.score, c.in_time ? 55 : 30) << c.value;
  }
}

// In two-key play a release counts just for the key of the current entry, here Left. The
// comparison includes waiting, since a release is no sign of activity for the idle reset.
TEST(PlayKeyUp, OtherKeysAndAnEmptyMelodyChangeNothing) {
  EngineState state = playing(three_keys());
  state.waiting = 3;
  const EngineState before = state;
  for (Key key : {Key::Middle, Key::Right}) {
    EXPECT_EQ(play_key_up(state, key), Note::Pause);
    EXPECT_EQ(state, before);
  }
  EngineState idle;
  EXPECT_EQ(play_key_up(idle, Key::Left), Note::Pause);
  EXPECT_EQ(idle, EngineState{});
}

// The end of a group hands over its state: played_bars takes the group's name, the melody is
// emptied and playing_now drops. playing_note stays at 2, a valid line index, so the frame update
// can let the old lines fall on while the hints already show the next group.
TEST(PlayKeyUp, ReleasingTheLastLineEndsTheMelodyButKeepsItsLines) {
  EngineState state = playing(three_keys(), Group::bars42);
  state.playing_note = 2;
  state.note_lines[2].pressed = true;
  state.note_lines[2].height = 3;
  play_key_up(state, Key::Right);
  EXPECT_TRUE(state.melody.empty());
  EXPECT_EQ(state.note_lines.size(), 3u);
  EXPECT_EQ(state.playing_note, 2);
  EXPECT_EQ(state.played_bars, Group::bars42);
  EXPECT_FALSE(state.playing_now);
  EXPECT_EQ(possible_next_bars(state), (std::array{Hint::None, Hint::ContinuesTune, Hint::None}));
}

// The melody and its lines share playing_note, but a finished melody is emptied
// while its lines fall on, and the idle reset empties both and leaves
// playing_note where it was: whatever is read at playing_note must be there.
TEST(CurrentEntryAndLine, AreThereOnlyWhileTheirListReachesPlayingNote) {
  EngineState mid = playing(three_keys());
  mid.playing_note = 1;

  EngineState ended = playing(three_keys(), Group::bars42);
  ended.playing_note = 2;
  ended.note_lines[2].height = 3;
  play_key_up(ended, Key::Right);
  ASSERT_TRUE(ended.melody.empty());

  EngineState idle = ended;
  // 11 s in one step exceeds the limit of 10 s in normal mode, so this single update performs the
  // reset.
  state_update(idle, 11);  // past the idle limit
  ASSERT_TRUE(idle.note_lines.empty());
  ASSERT_EQ(idle.playing_note, 2);

  EngineState past_end = playing(three_keys());
  past_end.playing_note = 3;
  EngineState negative = playing(three_keys());
  negative.playing_note = -1;

  // Holds pointers, because the test compares addresses: current_entry and current_line must point
  // into the state's own lists, not to copies.
  struct Case {
    const char* name;
    EngineState* state;
    bool has_entry;
    bool has_line;
  };
  for (const Case& c :
       {Case{"in a melody", &mid, true, true}, Case{"after the melody ended", &ended, false, true},
        Case{"after the idle reset", &idle, false, false},
        Case{"past the last line", &past_end, false, false},
        Case{"before the first line", &negative, false, false}}) {
    SCOPED_TRACE(c.name);
    EngineState& state = *c.state;
    // For a playing_note of -1 this wraps to a huge index. That does no harm, as it is used just
    // in rows where the entry or line exists.
    const std::size_t at = static_cast<std::size_t>(state.playing_note);
    EXPECT_EQ(current_entry(state), c.has_entry ? &state.melody[at] : nullptr);
    EXPECT_EQ(current_line(state), c.has_line ? &state.note_lines[at] : nullptr);
    // The const and non-const forms must find the same line.
    EXPECT_EQ(current_line(std::as_const(state)), current_line(state));
    if (c.has_entry) continue;

    // With no entry to judge, a release of any key changes nothing.
    const EngineState before = state;
    for (Key key : {Key::Left, Key::Middle, Key::Right}) {
      EXPECT_EQ(play_key_up(state, key), Note::Pause);
      EXPECT_EQ(state, before);
    }
    // With no line to follow, a frame update moves no line and only decays.
    if (!c.has_line) {
      state.score = 50;
      // The idle state still carries 11 s of waiting. Without this the update would reset once
      // more and put the score at 0 instead of 47.5.
      state.waiting = 0;
      state_update(state, 0.1);
      EXPECT_EQ(state.note_lines, before.note_lines);
      EXPECT_DOUBLE_EQ(state.score, 50 - 2.5);
    }
  }
}

// The early press leaves no mark on the line. It goes on falling by 13 px in 0.1 s, from 645 to
// 658, and the release then finds its full 60 px, more than the 15 px allowed, and fails it.
TEST_P(EasyOrNot, ATooEarlyPressLeavesTheLineToBeJudgedByItsFullHeight) {
  EngineState state = fixture();
  state.playing_note = 1;  // its bottom at 645, above the window
  Random random;
  EXPECT_EQ(play_key_down(state, Key::Middle, random), Note::G4);
  EXPECT_FALSE(state.note_lines[1].pressed);
  EXPECT_DOUBLE_EQ(state.score, 30 + easy());

  state_update(state, 0.1);  // not held, not arrived: the track runs
  EXPECT_DOUBLE_EQ(state.note_lines[1].y, 658);
  play_key_up(state, Key::Middle);
  EXPECT_TRUE(state.note_lines[1].failed);
  EXPECT_EQ(state.playing_note, 2);
}

// Pressing the next key stands for letting go of the held one, so the release is judged before the
// press. With 4 px left that is 50 + 5 + 5 = 60; with 30 px left it is 50 - 20 + 5 = 35.
TEST(PlayKeyDown, TheNextKeyWhileHoldingReleasesTheHeldLineFirst) {
  struct Case {
    const char* name;
    double height_left;
    bool released_in_time;
    double score;
  };
  for (const Case c : {Case{"held to its end", 4, true, 60}, Case{"held half", 30, false, 35}}) {
    SCOPED_TRACE(c.name);
    EngineState state = playing(three_keys());
    state.score = 50;
    state.note_lines[0].pressed = true;
    state.note_lines[0].height = c.height_left;
    // Moves the second line into the hit window; at its starting place of 645 the press would be
    // too early.
    state.note_lines[1].y = 700;
    Random random;
    EXPECT_EQ(play_key_down(state, Key::Middle, random), Note::G4);
    EXPECT_EQ(state.note_lines[0].failed, !c.released_in_time);
    EXPECT_EQ(state.playing_note, 1);
    EXPECT_TRUE(state.note_lines[1].pressed);
    EXPECT_DOUBLE_EQ(state.score, c.score);
  }
}

// Here the implied release is that of a group's last line. It has to come first: it empties the
// melody and sets played_bars to bars2, and from there Middle leads to bars3. The press is then
// judged as a hit on the new group's first line.
TEST(PlayKeyDown, GroupsChainWhenTheNextGroupsKeyIsPressedWhileHolding) {
  EngineState state;
  state.played_bars = Group::bars1;
  Random random;
  play_key_down(state, Key::Left, random);
  ASSERT_EQ(state.playing_bars, Group::bars2);
  state.playing_note = 9;  // skip to group 2's last line, held and nearly eaten
  state.note_lines[9].y = 705;
  state.note_lines[9].pressed = true;
  state.note_lines[9].height = 8;
  state.score = 40;

  EXPECT_EQ(play_key_down(state, Key::Middle, random), group_entries(Group::bars3).front().note);
  EXPECT_EQ(state.played_bars, Group::bars2);
  EXPECT_EQ(state.playing_bars, Group::bars3);
  EXPECT_TRUE(state.playing_now);
  EXPECT_EQ(state.playing_note, 0);
  EXPECT_TRUE(state.note_lines[0].pressed);
  EXPECT_DOUBLE_EQ(state.score, 50);  // +5 for the release, +5 for the hit
}

// The key does not matter in this mode, neither on press nor on release. A second press while the
// first is held does not release the line as in two-key play, but counts as another hit: 50 + 5 +
// 5 = 60. The first release then ends the line although another key is still down.
TEST(OneKeyMode, EveryPressAndReleaseIsJudgedAgainstTheCurrentLine) {
  EngineState state = playing(three_keys());
  state.one_key_mode = true;
  state.score = 50;
  Random random;
  EXPECT_EQ(play_key_down(state, Key::Right, random), Note::C4);
  EXPECT_TRUE(state.note_lines[0].pressed);
  EXPECT_EQ(play_key_down(state, Key::Middle, random), Note::C4);  // a second key, still held
  EXPECT_DOUBLE_EQ(state.score, 60);
  EXPECT_EQ(state.playing_note, 0);

  state.note_lines[0].height = 10;
  play_key_up(state, Key::Right);
  EXPECT_EQ(state.playing_note, 1);
  EXPECT_DOUBLE_EQ(state.score, 65);
  play_key_up(state, Key::Left);  // judged too: line 1 was never pressed
  EXPECT_TRUE(state.note_lines[1].failed);
  EXPECT_DOUBLE_EQ(state.score, 45);
}

// The finished bars5 has no influence on what starts. At the end played_bars takes the value of
// playing_bars, which is none for the whole tune, so the hints are those of a fresh start.
TEST(OneKeyMode, AnyKeyPlaysTheWholeTuneAndItsEndLeavesNoGroupBehind) {
  EngineState state;
  state.one_key_mode = true;
  state.played_bars = Group::bars5;
  Random random;
  EXPECT_EQ(play_key_down(state, Key::Right, random), whole_tune(true).front().note);
  EXPECT_EQ(state.melody.size(), 149u);
  EXPECT_EQ(state.playing_bars, Group::none);
  EXPECT_DOUBLE_EQ(state.score, 5);

  state.playing_note = 148;
  state.note_lines[148].height = 0;
  play_key_up(state, Key::Middle);
  EXPECT_FALSE(state.playing_now);
  EXPECT_EQ(state.played_bars, Group::none);
  EXPECT_EQ(possible_next_bars(state), (std::array{Hint::ContinuesTune, Hint::None, Hint::None}));
}

// The range 0 to 100 is enforced in state_update, not by key events: 98 + 5 stays at 103 and 10 -
// 25 at -15 until the next frame. Code that reads the score between a key event and a frame must
// allow for such values.
TEST(Score, KeyEventsLeaveItUnclampedUntilTheNextFrameUpdate) {
  EngineState high = playing(three_keys());
  high.score = 98;
  Random random;
  play_key_down(high, Key::Left, random);
  EXPECT_DOUBLE_EQ(high.score, 103);
  state_update(high, 0.01);
  EXPECT_DOUBLE_EQ(high.score, 100);

  EngineState low = playing(three_keys());
  low.score = 10;
  play_key_down(low, Key::Middle, random);
  EXPECT_DOUBLE_EQ(low.score, -15);
  state_update(low, 0.01);
  EXPECT_DOUBLE_EQ(low.score, 0);
}

// The frame update: which lines fall and how the score moves, per second
// and net of the decay, for each situation of the current line.
TEST_P(EasyOrNot, FrameUpdateFollowsTheCurrentLine) {
  struct Case {
    const char* name;
    int current;
    bool pressed;
    bool failed;
    double current_y;
    double height;
    double next_y;  // ignored for the last line
    bool falls;
    double net_normal;
    double net_easy;
  };
  // The net rates include a decay of 25 per second, 10 in easy mode. Holding adds 25, or 30 on the
  // last line while height is left. Holding on after the next line has arrived takes 40 more, 30
  // in easy mode; a track stopped by a missing press takes 25 more, or 10.
  const Case cases[]{
      {"held, next still falling", 0, true, false, 705, 20, 700, true, 0, 15},
      {"held last line with height left", 2, true, false, 705, 10, 0, true, 5, 20},
      {"held last line used up", 2, true, false, 705, 0, 0, true, -25, -10},
      {"held past its end", 0, true, false, 705, -1, 705, false, -65, -40},
      {"failed last line", 2, false, true, 705, 30, 0, true, -25, -10},
      {"failed line with more to come", 0, false, true, 705, 60, 650, false, -50, -20},
      {"still falling", 1, false, false, 704.9, 60, 600, true, -25, -10},
      {"waiting for its press", 1, false, false, 705, 60, 600, false, -50, -20},
      {"last line let go unpressed", 2, false, false, 705, 0, 0, false, -50, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineState state = fixture();
    state.playing_note = c.current;
    NoteLine& line = state.note_lines[static_cast<std::size_t>(c.current)];
    line.pressed = c.pressed;
    line.failed = c.failed;
    line.y = c.current_y;
    line.height = c.height;
    // Where the next line stands decides whether a held line is overdue: at 705 it has arrived and
    // the track stops, at 700 it has not. The last line has no successor to place.
    if (c.current < 2) state.note_lines[static_cast<std::size_t>(c.current) + 1].y = c.next_y;
    // Picks a line that is not the current one, to see whether the rest of the track moves. Its y
    // is read after the next line is placed, because for current 1 the two are the same line.
    const std::size_t other = c.current == 2 ? 0 : 2;
    const double other_y = state.note_lines[other].y;

    state_update(state, 0.1);

    // 0.1 s at 130 px per second.
    const double drop = c.falls ? 13 : 0;
    EXPECT_NEAR(state.note_lines[other].y, other_y + drop, 1e-9);
    if (c.pressed) {
      EXPECT_NEAR(state.note_lines[static_cast<std::size_t>(c.current)].y, 705, 1e-9);
      // A held line shrinks just when the track runs and it was not below 0 before the step. The
      // used-up last line thus goes from 0 to -13, while the overdue one stays at -1.
      EXPECT_NEAR(state.note_lines[static_cast<std::size_t>(c.current)].height,
                  c.height - (c.falls && c.height >= 0 ? 13 : 0), 1e-9);
    }
    EXPECT_NEAR(state.score, 50 + 0.1 * (easy() ? c.net_easy : c.net_normal), 1e-9);
  }
}

// The decay alone takes 5 points in 0.2 s, or 2 in easy mode. From a score of 1 either would go
// below 0, so the clamp must work without lines too.
TEST_P(EasyOrNot, AFrameWithNoLinesOnlyDecaysClampsAndCounts) {
  EngineState state;
  state.easy_add = easy();
  state.score = 50;
  state_update(state, 0.2);
  EXPECT_DOUBLE_EQ(state.score, easy() ? 48 : 45);
  EXPECT_DOUBLE_EQ(state.waiting, 0.2);
  state.score = 1;
  state_update(state, 0.2);
  EXPECT_DOUBLE_EQ(state.score, 0);
}

TEST_P(EasyOrNot, IdleResetAfterTenSecondsOrFifteenInEasyMode) {
  // Half seconds are exact in binary, so the waiting time adds up without rounding and can meet
  // the limit exactly.
  const int limit_steps = easy() ? 30 : 20;  // of half a second
  EngineState state = fixture();
  state.playing_note = 1;
  state.played_bars = Group::bars3;
  state.reprise = false;

  for (int i = 0; i < limit_steps - 1; ++i) state_update(state, 0.5);
  // Moves playing_note from 1 to 2, which is the value the reset later leaves in place, and does
  // not restart the idle time.
  play_key_up(state, Key::Middle);  // a judged release is still no press
  EXPECT_DOUBLE_EQ(state.waiting, limit_steps * 0.5 - 0.5);
  // Brings waiting to exactly 10 s, or 15 s in easy mode. The limit has to be exceeded, so the
  // melody survives this step and goes with the next.
  state_update(state, 0.5);
  ASSERT_FALSE(state.melody.empty()) << "reset at exactly the limit";

  // Half a second of decay and penalties cannot use up 80 points, so the 0 below must come from
  // the reset.
  state.score = 80;
  state_update(state, 0.5);
  EXPECT_TRUE(state.melody.empty());
  EXPECT_TRUE(state.note_lines.empty());
  EXPECT_EQ(state.played_bars, Group::none);
  EXPECT_DOUBLE_EQ(state.score, 0);
  EXPECT_FALSE(state.playing_now);
  EXPECT_TRUE(state.reprise);
  // The idle reset is narrower than reset_tonerain: playing_note, playing_bars and waiting are
  // left as they were. Since playing_note may now point past the empty lists, readers must check
  // it against their size first.
  EXPECT_EQ(state.playing_note, 2);
  EXPECT_EQ(state.playing_bars, Group::bars5);
  EXPECT_DOUBLE_EQ(state.waiting, limit_steps * 0.5 + 0.5);
  EXPECT_EQ(possible_next_bars(state), (std::array{Hint::ContinuesTune, Hint::None, Hint::None}));

  state.score = 30;  // the reset repeats every frame until a press
  state_update(state, testing::frame);
  EXPECT_DOUBLE_EQ(state.score, 0);

  Random random;
  // The press clears waiting, which stops the repeated reset. With played_bars at none, Left
  // begins the tune again at bars1.
  play_key_down(state, Key::Left, random);
  EXPECT_EQ(state.waiting, 0);
  EXPECT_EQ(state.playing_bars, Group::bars1);
}

}  // namespace
}  // namespace tonerain
