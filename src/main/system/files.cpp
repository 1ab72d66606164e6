/*
 * Copies strerror's text into a string, since a later call may overwrite it.
 */
#include "system/files.hpp"

#include <cstring>

namespace buzz {

std::string errno_text(int error) { return std::strerror(error); }

}  // namespace buzz
