// The hash a recording's check lines carry: what of the game's state decides what comes next, fed
// in a fixed order as fixed-width little-endian integers (a double by its bits) to 64-bit FNV-1a.
// It is the same number on every system and in every build, so a replay can tell, once a second,
// whether it still plays the game it was recorded from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace buzz {
struct App;
}

namespace buzz::replay {

// 64-bit FNV-1a, fed a value at a time.
class StateHasher {
 public:
  static constexpr std::uint64_t OFFSET_BASIS = 0xcbf29ce484222325ULL;
  static constexpr std::uint64_t PRIME = 0x100000001b3ULL;

  void bytes(std::string_view data);
  void u8(std::uint8_t v);
  // Least significant byte first, whatever the machine's own order.
  void u32(std::uint32_t v);
  void u64(std::uint64_t v);
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void flag(bool v) { u8(v ? 1 : 0); }
  // By its bits: -0.0 and 0.0 differ, as a NaN's payload would.
  void f64(double v);

  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = OFFSET_BASIS;
};

// FNV-1a 64 of a byte string.
std::uint64_t fnv1a64(std::string_view data);

// The parts of the game's state a check covers, in the order they are fed. A part that does not
// exist at the moment (Zumi and the swarm outside a game) is fed as absent.
//   screen      the screen up, the time a result screen has been up, the pause, the pointer,
//               the last note sound, the menu's settings
//   curtain     its phase, position and speed
//   countdown   the game's time left and outcome, and the last game's record
//   engine      every field of the note engine's state, the melody and note lines included
//   zumi        her place, speed, direction, walk and the frame of her selected animation
//   gnatlings   each of the swarm in order, the same and its colour and first place
//   spotlight   its three sequences, while a game is up (it loads with the game's pictures)
//   random      the generator's seed and how many numbers it has drawn since
std::uint64_t state_hash(const App& app);

// "00c0ffee…": sixteen lower-case hex digits.
std::string hash_text(std::uint64_t hash);

}  // namespace buzz::replay
