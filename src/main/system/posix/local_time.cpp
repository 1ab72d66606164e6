/*
 * Has localtime_r fill a local tm, so no shared static buffer is involved.
 */
#include "system/local_time.hpp"

namespace buzz {

std::tm local_time(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace buzz
