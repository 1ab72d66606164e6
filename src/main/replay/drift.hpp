// A recording's check lines: once a second of play the recorder writes the hash of the game's
// state (state_hash.hpp) as `check FRAME HASH`, and whoever plays the recording (the window's
// replay, the driver, the browser) compares its own state with it as it passes the line. The
// first check that differs is said once; the replay plays on.
//
// The rule: a check follows every frame whose number, counted from 1 at the recording's first
// frame, is a multiple of CHECK_EVERY, with the state as that frame leaves it (after its update,
// its drawing and its events). FRAME is that number. A game's own file has none while the curtain
// closes over the menu at its start: those frames are the session's (its practice track, its
// random numbers), not the game's.
#pragma once

#include <cstdint>
#include <string>

#include "replay/script.hpp"

namespace buzz {
struct App;
}

namespace buzz::replay {

inline constexpr std::uint64_t CHECK_EVERY = 60;

// "check 60 00c0ffee00c0ffee"
std::string check_line(std::uint64_t frame, std::uint64_t hash);

// Where a replay left the game it was recorded from.
struct Drift {
  std::uint64_t frame = 0;  // frames played from the replay's first, at the check
  double seconds = 0;       // their time
  int line = 0;             // the check's line
  std::uint64_t recorded = 0;
  std::uint64_t played = 0;
};

// "this replay drifted from its game at 0:42, frame 2,520: it was recorded by another version or
// on other data"
std::string drift_text(const Drift& drift);

class DriftCheck {
 public:
  // The state the replay has reached against one check line (a Check command). True, with the
  // drift, the first time they differ: a recorded hash that is not this state's, or a check at
  // another frame than the replay's own count. Never again after that.
  bool compare(const App& app, const script::Command& check, Drift& drift);
  bool drifted() const { return drifted_; }

 private:
  bool drifted_ = false;
};

}  // namespace buzz::replay
