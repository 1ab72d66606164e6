// The error box of a failed start. One implementation per system (platform/posix/,
// platform/windows/).
#pragma once

#include <string>

namespace buzz {

// Shows an error box and waits for the player to close it. A stop request, before or while it is
// up, closes the box and ends the program by that request; so does one caught earlier (no box).
void show_error_box(const std::string& title, const std::string& message);

}  // namespace buzz
