// The game's random numbers: the same seed gives the same picks on every system.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "tonerain/tonerain.hpp"

namespace tonerain {
namespace {

// The expected numbers come from a separate Python program, not from this code
// (random_sequences.py beside this file): MT19937 written out from its published definition
// (checked against the standard's own check, the 10000th output of the default seed 5489 being
// 4123659995, and seed 1's first output 1791095845), and uniform_int's rule as its comment
// states it:
//
//   def uniform_int(g, lo, hi):
//       n = hi - lo + 1
//       while True:
//           m = g() * n
//           if m % 2**32 >= 2**32 % n:
//               return lo + m // 2**32
//
// `then` is one more pick over the whole 32-bit range, which is the generator's next output
// less 2^31: it shows how many outputs the picks before it used (a rejected draw takes one more).
TEST(Random, SeedsGiveTheseNumbersOnEverySystem) {
  struct Case {
    std::uint32_t seed;
    int lo, hi;
    std::vector<int> picks;
    int then;
  };
  const Case cases[] = {
      // where a gnatling's home is picked across the field
      {1, 50, 950, {425, 948, 699, 890, 50, 165, 322, 950}, -1517171889},
      // a stray note out of three
      {1, 0, 2, {1, 2, 2, 2, 0, 0, 0, 2, 0, 0}, -1750892400},
      // a gnatling's speed
      {7, 40, 55, {41, 43, 52, 45, 47, 55, 51, 47}, 2052949340},
      // the whole 32-bit range: each output as it is, shifted by lo
      {3, INT_MIN, INT_MAX, {218175338, -1843722600, 893988089, 1460070019}, -898057288},
      // one value: still one output drawn per pick
      {5, 4, 4, {4, 4, 4}, 1423042237},
      // 2^31 + 1 values: nearly half the outputs are rejected (five of them here)
      {2, -(1 << 30), 1 << 30,
       {-676281081, -1018065674, 926726948, 106649355, -32751067, -385395069, -742113064,
        -634262225},
       854108747},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " in [" << c.lo << ", " << c.hi << "]");
    Random random(c.seed);
    std::vector<int> picks;
    for (std::size_t i = 0; i < c.picks.size(); ++i) picks.push_back(random.uniform_int(c.lo, c.hi));
    EXPECT_EQ(picks, c.picks);
    EXPECT_EQ(random.uniform_int(INT_MIN, INT_MAX), c.then);
  }
}

TEST(Random, StaysInTheClosedRangeAndReachesBothEnds) {
  Random random(7);
  bool low = false, high = false;
  for (int i = 0; i < 500; ++i) {
    const int n = random.uniform_int(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 6);
    low |= n == 3;
    high |= n == 6;
  }
  EXPECT_TRUE(low && high);
  EXPECT_EQ(Random(5).uniform_int(-1000, 1000), Random(5).uniform_int(-1000, 1000));
}

}  // namespace
}  // namespace tonerain
