// Gamepads, through SDL's game controller API and its mapping database (SDL reads
// SDL_GAMECONTROLLERCONFIG itself): every pad plugged in, before the window or in the middle of a
// game, plays, and what it does becomes the game's own inputs at the edge, so that the rules,
// the recorder and the replays see a pad as a keyboard and a mouse.
//
//   West, South, East    the low, middle and high notes: A, S, D as held keys
//   North, right shoulder a left click where the pointer is
//   Start                P (pause, and go on)
//   Back                 Escape (give a game up, close the instruction pages)
//   left stick, D-pad    the pointer, as Move inputs in the picture's coordinates
//
// A key is down while any pad holds it; a pad unplugged with a note held lets the note go (its
// KeyUp), unless another pad still holds it. While a pad moves the pointer
// the game draws it (the system's cursor is hidden); a mouse move hands it back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "input.hpp"

namespace buzz {

// The stick's travel that moves nothing, of SDL's 32767.
inline constexpr int PAD_DEAD_ZONE = 8000;
// The pointer's speed with the stick pushed all the way, in picture pixels per second; between
// the dead zone and the rim it grows with the square of the travel past the dead zone.
inline constexpr double PAD_POINTER_TOP_SPEED = 1000;
// The D-pad's steady speed, for aiming at a button.
inline constexpr double PAD_DPAD_SPEED = 400;
// The drawn pointer (images/pad_pointer.png) has its tip this many pixels in from its top left
// corner, inside its rim.
inline constexpr int PAD_POINTER_TIP = 2;

// What one pad button does, pressed (`down`) or let go, with the pointer at `pointer`: a key
// pressed or released, a click, or nothing.
std::optional<Input> pad_button_input(SDL_GameControllerButton button, bool down, Point pointer);

// The pointer's velocity in picture pixels per second for the stick at (x, y) (SDL's axes,
// y growing downwards) and the D-pad's four directions.
struct PadVelocity {
  double x = 0;
  double y = 0;
};
PadVelocity stick_velocity(int x, int y);
PadVelocity dpad_velocity(bool left, bool right, bool up, bool down);

class Pads {
 public:
  Pads() = default;
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Starts SDL's game controllers; the pads already plugged in come as device-added events. Not
  // fatal: without it the game plays by keyboard and mouse, and says so once on stderr.
  bool start();
  bool started() const { return started_; }

  // Whether the event is a pad's (plugging, buttons, axes); those give no input of the window.
  static bool is_pad_event(const SDL_Event& event);
  // The inputs a pad's event gives, in order: a button's key or click; the keys a pad held,
  // released as it is unplugged. Opens and closes pads as they come and go.
  std::vector<Input> inputs_of(const SDL_Event& event, Point pointer);

  // The pointer moved by the sticks and D-pads over `dt` seconds from `pointer`: the Move to the
  // new place, when it is another whole pixel, else nothing.
  std::optional<Input> pointer_step(Point pointer, double dt);
  // The game took a pad's Move: the pad has the pointer, which the game draws.
  void took_pointer();
  // The mouse moved: the system's cursor has the pointer again.
  void mouse_moved();
  bool draws_pointer() const { return pointing_; }

  std::size_t count() const { return pads_.size(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    // The buttons held down that gave a key, let go as the pad goes.
    std::set<int> held;
  };
  void close(SDL_JoystickID id, std::vector<Input>& released);

  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
  // How many pads hold each key down.
  std::map<SDL_Scancode, int> holders_;
  bool pointing_ = false;
  // The pad's pointer to the fraction of a pixel, kept while it is where the game's pointer is.
  bool tracking_ = false;
  double x_ = 0, y_ = 0;
};

}  // namespace buzz
