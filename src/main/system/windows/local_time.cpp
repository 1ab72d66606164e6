/*
 * Converts through localtime_s, which fills the caller's own struct, not a shared one.
 */
#include "system/local_time.hpp"

namespace buzz {

std::tm local_time(std::time_t t) {
  std::tm tm{};
  localtime_s(&tm, &t);
  return tm;
}

}  // namespace buzz
