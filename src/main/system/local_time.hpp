// The local time of a moment, thread-safely (localtime_r on POSIX systems, localtime_s on
// Windows).
#pragma once

#include <ctime>

namespace buzz {

std::tm local_time(std::time_t t);

}  // namespace buzz
