// The keys of the note sound bank: what the game's notes are called, and the
// stem of each note's sound file, which the forge synthesizes and the game
// loads. Plain constants, no dependencies.
#pragma once

#include <array>
#include <string_view>

namespace buzz {

// The eleven pitches of the tune from low to high, then the rest.
inline constexpr std::array<std::string_view, 12> NOTE_BANK{
    "a#3", "c4", "d4", "d#4", "e4", "f4", "g4", "g#4", "a4", "a#4", "c5", "pause"};
// The rest: a note that sounds nothing.
inline constexpr std::string_view REST_NOTE = "pause";

}  // namespace buzz
