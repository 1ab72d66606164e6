// Autoplay: the tune played by itself, one frame at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "play_helpers.hpp"
#include "tonerain/score.hpp"
#include "tonerain/tonerain.hpp"

namespace tonerain {
namespace {

using testing::playing;

EngineState autoplaying(bool one_key_mode) {
  EngineState state;
  state.one_key_mode = one_key_mode;
  reset_tonerain(state);
  create_tonerain(state);
  return state;
}

TEST(PlayMelody, EachEntrySoundsItsFramesThenOnePauseFrame) {
  // 0.46 s and 0.23 s at frames of 0.1 s: five frames and two, each followed by a pause.
  EngineState state = playing({{Note::C4, 4, Key::Left}, {Note::G4, 8, Key::Middle}});
  std::vector<Note> heard;
  for (int i = 0; i < 9; ++i) heard.push_back(play_melody(state, 0.1));
  const std::vector<Note> expected{Note::C4,    Note::C4, Note::C4, Note::C4,   Note::C4,
                                   Note::Pause, Note::G4, Note::G4, Note::Pause};
  EXPECT_EQ(heard, expected);
}

TEST(PlayMelody, AnEntryEndsOnTheFirstFrameThatReachesItsDurationLessHalfAFrame) {
  for (double dt : {1.0 / 60, 0.05, 0.1}) {
    SCOPED_TRACE(dt);
    const double duration = bar / 4;
    EngineState sounding = playing({{Note::C4, 4, Key::Left}, {Note::G4, 4, Key::Middle}});
    sounding.playing_time = std::nextafter(duration - dt / 2, 0.0);
    EXPECT_EQ(play_melody(sounding, dt), Note::C4);
    EXPECT_EQ(sounding.playing_note, 0);

    EngineState ending = playing({{Note::C4, 4, Key::Left}, {Note::G4, 4, Key::Middle}});
    ending.playing_time = duration - dt / 2;
    const std::vector<NoteLine> lines = ending.note_lines;
    EXPECT_EQ(play_melody(ending, dt), Note::Pause);
    EXPECT_EQ(ending.playing_note, 1);
    EXPECT_EQ(ending.playing_time, 0);
    EXPECT_EQ(ending.note_lines, lines);  // nothing moves on the pause frame
  }
}

TEST(PlayMelody, AnEntryOfAtMostHalfAFrameIsSkippedUnheard) {
  // A sixteenth lasts 0.115 s, less than half of a 0.25 s frame.
  EngineState state = playing({{Note::C5, 16, Key::Right}, {Note::C4, 4, Key::Left}});
  EXPECT_EQ(play_melody(state, 0.25), Note::Pause);
  EXPECT_EQ(state.playing_note, 1);
  EXPECT_FALSE(state.note_lines[0].pressed);

  const double skipped_y = state.note_lines[0].y;
  EXPECT_EQ(play_melody(state, 0.25), Note::C4);
  EXPECT_FALSE(state.note_lines[0].pressed);
  EXPECT_DOUBLE_EQ(state.note_lines[0].y, skipped_y + 32.5);  // falls on with the others
  EXPECT_TRUE(state.note_lines[1].pressed);
  EXPECT_DOUBLE_EQ(state.note_lines[1].y, 705 - 15);  // held where it stood
}

TEST(PlayMelody, HoldsTheCurrentLineAndEatsItAtTheHitLine) {
  EngineState state = autoplaying(false);
  const double next_y = state.note_lines[1].y;
  EXPECT_EQ(play_melody(state, 0.1), whole_tune(false).front().note);
  EXPECT_TRUE(state.note_lines[0].pressed);
  EXPECT_DOUBLE_EQ(state.note_lines[0].y, 705);
  EXPECT_DOUBLE_EQ(state.note_lines[0].height, bar / whole_tune(false).front().value * 130 - 13);
  EXPECT_DOUBLE_EQ(state.note_lines[1].y, next_y + 13);
  EXPECT_DOUBLE_EQ(state.playing_time, 0.1);
}

TEST(PlayMelody, ScoreReadsHundredAfterEveryTick) {
  EngineState state = autoplaying(false);
  state.score = 3;
  for (int i = 0; i < 600; ++i) {
    play_melody(state, testing::frame);
    ASSERT_DOUBLE_EQ(state.score, 100) << "tick " << i;
  }
}

// Plays one whole loop of the tune and checks every frame's note against
// the entry it belongs to, then that the tune starts over.
void plays_the_whole_tune_then_starts_again(bool one_key_mode) {
  EngineState state = autoplaying(one_key_mode);
  const std::vector<MelodyEntry>& tune = whole_tune(one_key_mode);
  std::vector<int> frames_of(tune.size(), 0);
  std::size_t entries_done = 0;
  for (int tick = 0; entries_done < tune.size(); ++tick) {
    ASSERT_LT(tick, 60 * 200) << "the tune never ended";
    const auto at = static_cast<std::size_t>(state.playing_note);
    ASSERT_EQ(at, entries_done);
    const Note note = play_melody(state, testing::frame);
    if (state.playing_note != static_cast<int>(at)) {
      EXPECT_EQ(note, Note::Pause) << "entry " << at;
      ++entries_done;
    } else {
      ASSERT_EQ(note, tune[at].note) << "entry " << at;  // a rest stays silent
      ++frames_of[at];
    }
    EXPECT_EQ(state.playing_bars, Group::none);
    EXPECT_EQ(state.played_bars, Group::none);
    EXPECT_TRUE(state.playing_now);
  }
  for (std::size_t i = 0; i < tune.size(); ++i) {
    // The entry's length rounded to whole frames.
    EXPECT_EQ(frames_of[i], std::lround(bar / tune[i].value * 60)) << "entry " << i;
  }
  EXPECT_EQ(state.playing_note, 0);
  EXPECT_EQ(state.melody, tune);
  EXPECT_DOUBLE_EQ(state.note_lines.front().y, 705);
  EXPECT_FALSE(state.note_lines.front().pressed);
  EXPECT_EQ(play_melody(state, testing::frame), tune.front().note);
}

TEST(PlayMelody, LoopsTheTwoKeyTuneWithItsSilentRests) {
  plays_the_whole_tune_then_starts_again(false);
}

TEST(PlayMelody, LoopsTheOneKeyTune) { plays_the_whole_tune_then_starts_again(true); }

}  // namespace
}  // namespace tonerain
