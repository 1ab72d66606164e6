// The error box of a failed start. One implementation per system (system/posix/,
// system/windows/).
#pragma once

#include <string>

namespace buzz {

// Shows an error box and waits for the player to close it. A stop request, before or while it is
// up, closes the box and ends the program by that request; so does one caught earlier (no box).
void show_error_box(const std::string& title, const std::string& message);

// True where the game has no terminal to say a failed start on (Windows: it is a windowed
// program), so that every failed start is shown in a box as well.
bool game_has_no_terminal();

}  // namespace buzz
