// The page's pacing: which animation frames of displays of every common rate run a game frame.
#include "page_pacer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace buzz {
namespace {

// The animation frames of `seconds` of a display of `hz`, each timestamp off by up to `jitter_ms`
// (a deterministic pattern), and which ones ran a game frame.
std::vector<bool> run(double hz, double seconds, double jitter_ms = 0) {
  PagePacer pacer;
  std::vector<bool> ran;
  const int frames = static_cast<int>(std::lround(hz * seconds));
  for (int i = 0; i < frames; ++i) {
    const double wobble = jitter_ms * std::sin(i * 2.3);
    ran.push_back(pacer.due(1000.0 * i / hz + wobble));
  }
  return ran;
}

int count(const std::vector<bool>& ran) {
  int n = 0;
  for (const bool r : ran) n += r;
  return n;
}

TEST(PagePacer, DisplaysOfSixtyHertzOrLessRunEveryFrame) {
  // Ten minutes each: a schedule that drifted against the display would skip now and then.
  for (const double hz : {60.0, 59.94, 60.05, 50.0, 30.0}) {
    const std::vector<bool> ran = run(hz, 600);
    EXPECT_EQ(count(ran), static_cast<int>(ran.size())) << hz << " Hz";
  }
  // A 60 Hz display whose frames come up to 2 ms early or late.
  const std::vector<bool> jittery = run(60, 600, 2.0);
  EXPECT_EQ(count(jittery), static_cast<int>(jittery.size()));
}

TEST(PagePacer, FasterDisplaysRunAboutSixtyGameFramesASecond) {
  struct Case {
    double hz;
    int least, most;  // game frames in 10 s
  };
  const Case cases[] = {
      {75, 595, 605}, {90, 595, 605}, {100, 595, 605}, {120, 595, 605},
      {144, 595, 625}, {165, 595, 625}, {240, 595, 625},
  };
  for (const Case& c : cases) {
    const std::vector<bool> ran = run(c.hz, 10);
    EXPECT_GE(count(ran), c.least) << c.hz << " Hz";
    EXPECT_LE(count(ran), c.most) << c.hz << " Hz";
  }
  // Animation frames in uneven pairs, 2 ms then 17.6 ms apart (about 102 a second, as headless
  // Chromium gives them with its frame rate unlimited): still about 60 game frames a second.
  PagePacer pacer;
  int runs = 0;
  for (int i = 0; i < 1020; ++i) {
    runs += pacer.due(i / 2 * 19.6 + (i % 2) * 2.0);
  }
  EXPECT_GE(runs, 595);
  EXPECT_LE(runs, 620);
  // At 120 Hz exactly every other animation frame, never two in a row.
  const std::vector<bool> twice = run(120, 10, 1.0);
  for (std::size_t i = 1; i < twice.size(); ++i) {
    EXPECT_NE(twice[i], twice[i - 1]) << "animation frame " << i;
  }
}

TEST(PagePacer, AfterAStallTheNextFrameRunsAndTheFollowingOneWaits) {
  PagePacer pacer;
  EXPECT_TRUE(pacer.due(0));
  EXPECT_FALSE(pacer.due(8.3));
  // The tab was hidden for a second: its first animation frame back runs, and a 120 Hz display's
  // next one does not run a second game frame to catch up.
  EXPECT_TRUE(pacer.due(1000));
  EXPECT_FALSE(pacer.due(1008.3));
  EXPECT_TRUE(pacer.due(1016.7));
  // A clock that steps back (it should not) runs nothing twice and stops nothing.
  EXPECT_FALSE(pacer.due(1010));
  EXPECT_TRUE(pacer.due(1030));
}

}  // namespace
}  // namespace buzz
