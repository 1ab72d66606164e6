// The game's own input: what a player does, in the picture's coordinates, as the shell takes it.
// Keyboard, mouse and window reach it through one edge (`input_of` in shell.hpp, which maps the
// pointer from the window to the picture); the driver's scripts and the replays hand it over
// as it is (`hand_input`). A new way to play (a pad's button, a finger) is one more kind here and
// one more branch of the edge.
#pragma once

#include <SDL.h>

#include <optional>

#include "draw/geometry.hpp"

namespace buzz {

// Pause is a pause the window caused (its focus lost, minimised) or a script asked for, Resume a
// script's own; the keys and clicks that pause or go on are keys and clicks.
struct Input {
  enum class Kind { KeyDown, KeyUp, Move, Click, Close, Pause, Resume };
  Kind kind;
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  Point pos{0, 0};
  int button = 0;
  // When it happened, in SDL's milliseconds (the frame log's key-to-sound time).
  std::optional<Uint32> time_ms = std::nullopt;

  bool operator==(const Input&) const = default;
};

}  // namespace buzz
