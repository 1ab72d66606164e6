// The forge's only source of randomness: a small fixed-seed generator
// (SplitMix64), so every run draws exactly the same pictures.
#pragma once

#include <cstdint>

namespace forge {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi).
  double uniform(double lo, double hi) {
    constexpr double unit = 1.0 / 9007199254740992.0;  // 2^-53
    return lo + (hi - lo) * static_cast<double>(next() >> 11) * unit;
  }

  // Uniform integer in [lo, hi].
  int integer(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

  bool chance(double p) { return uniform(0, 1) < p; }

 private:
  std::uint64_t state_;
};

}  // namespace forge
