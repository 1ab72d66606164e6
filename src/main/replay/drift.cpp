#include "replay/drift.hpp"

#include <cmath>

#include "app.hpp"
#include "replay/state_hash.hpp"

namespace buzz::replay {

namespace {

// 2520 as "2,520".
std::string with_thousands(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

// 42.9 s as "0:42": whole minutes and seconds, the seconds in two digits. The time is a sum of
// frame times, rounded to the millisecond first, so that 540 frames of 1/60 s are 0:09.
std::string minutes_seconds(double seconds) {
  const double ms = std::round(std::max(seconds, 0.0) * 1000);
  const auto whole = static_cast<std::uint64_t>(ms / 1000);
  const std::uint64_t s = whole % 60;
  std::string text = std::to_string(whole / 60);
  text.push_back(':');
  text.push_back(static_cast<char>('0' + s / 10));
  text.push_back(static_cast<char>('0' + s % 10));
  return text;
}

}  // namespace

std::string check_line(std::uint64_t frame, std::uint64_t hash) {
  std::string line = "check ";
  line += std::to_string(frame);
  line += ' ';
  line += hash_text(hash);
  return line;
}

std::string drift_text(const Drift& drift) {
  std::string text = "this replay drifted from its game at ";
  text += minutes_seconds(drift.seconds);
  text += ", frame ";
  text += with_thousands(drift.frame);
  text += ": it was recorded by another version or on other data";
  return text;
}

bool DriftCheck::compare(const App& app, const script::Command& check, Drift& drift) {
  if (drifted_) return false;
  const std::uint64_t played = state_hash(app);
  if (played == check.hash && check.played_frames == check.check_frame) return false;
  drifted_ = true;
  drift = {check.played_frames, check.played_seconds, check.line, check.hash, played};
  return true;
}

}  // namespace buzz::replay
