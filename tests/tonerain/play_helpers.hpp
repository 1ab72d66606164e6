// Small melodies and a careful player for the note engine tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tonerain/tonerain.hpp"

namespace tonerain {

// Failures name the group and the hint instead of printing raw bytes.
inline std::ostream& operator<<(std::ostream& out, Group group) { return out << group_name(group); }
inline std::ostream& operator<<(std::ostream& out, Hint hint) {
  switch (hint) {
    case Hint::ContinuesTune:
      return out << "continues the tune";
    case Hint::OtherGroup:
      return out << "another group";
    case Hint::None:
      break;
  }
  return out << "nothing";
}

}  // namespace tonerain

namespace tonerain::testing {

inline constexpr double frame = 1.0 / 60;

// An engine in the middle of a melody, its first line on the hit line.
inline EngineState playing(std::vector<MelodyEntry> melody, Group playing_bars = Group::none) {
  EngineState state;
  state.melody = std::move(melody);
  note_lines_extend(state);
  state.playing_now = true;
  state.playing_bars = playing_bars;
  return state;
}

// Three entries on three keys: lines 60, 60 and 30 pixels tall.
inline std::vector<MelodyEntry> three_keys() {
  return {{Note::C4, 4, Key::Left}, {Note::G4, 4, Key::Middle}, {Note::C5, 8, Key::Right}};
}

inline bool in_hit_window(const NoteLine& line) { return bar_y - line.y <= bar_h; }

// Plays the melody in progress to its end as a careful player would: a
// line not yet pressed is pressed once it is in the hit window, and every
// line is let go as soon as no more than note_moe of it is left. The line
// the caller's press started is already held. Gives up after a minute.
inline void play_to_end(EngineState& state, Random& random, double dt = frame) {
  int frames = 0;
  auto step = [&] {
    state_update(state, dt);
    return ++frames < 3600;
  };
  while (state.playing_now) {
    const auto at = static_cast<std::size_t>(state.playing_note);
    const Key key = state.melody[at].key;
    if (!state.note_lines[at].pressed) {
      while (!in_hit_window(state.note_lines[at])) ASSERT_TRUE(step()) << "line never came down";
      ASSERT_EQ(play_key_down(state, key, random), state.melody[at].note);
      ASSERT_TRUE(state.note_lines[at].pressed);
    }
    while (state.note_lines[at].height > state.note_moe) ASSERT_TRUE(step()) << "line never eaten";
    ASSERT_EQ(play_key_up(state, key), Note::Pause);
  }
}

}  // namespace tonerain::testing
