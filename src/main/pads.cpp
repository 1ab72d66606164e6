/*
 * Turns SDL's game controller events and stick positions into the game's key, click and pointer
 * inputs. Buttons arrive as events through inputs_of, while sticks and D-pads are polled by
 * pointer_step, which needs the time since its last call. pads_ owns the opened controllers by
 * instance id, and holders_ counts across all of them how many hold a key, so that pads sharing a
 * key act as one keyboard. start brings up SDL's controller subsystem and the destructor takes it
 * down again. took_pointer and mouse_moved pass the visible cursor between pad and mouse.
 */
#include "pads.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shared/game_data.hpp"

namespace buzz {

namespace {

// The keys the pad's buttons stand for.
SDL_Scancode button_key(SDL_GameControllerButton button) {
  // Buttons without a key, the D-pad's among them, give SDL_SCANCODE_UNKNOWN, which
  // pad_button_input takes as "no input".
  switch (button) {
    case SDL_CONTROLLER_BUTTON_X:  // West
      return SDL_SCANCODE_A;
    case SDL_CONTROLLER_BUTTON_A:  // South
      return SDL_SCANCODE_S;
    case SDL_CONTROLLER_BUTTON_B:  // East
      return SDL_SCANCODE_D;
    case SDL_CONTROLLER_BUTTON_START:
      return SDL_SCANCODE_P;
    case SDL_CONTROLLER_BUTTON_BACK:
      return SDL_SCANCODE_ESCAPE;
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

bool clicks(SDL_GameControllerButton button) {
  return button == SDL_CONTROLLER_BUTTON_Y || button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
}

}  // namespace

std::optional<Input> pad_button_input(SDL_GameControllerButton button, bool down, Point pointer) {
  // A click is complete on the press, so letting go gives nothing. Being neither KeyDown nor
  // KeyUp, it also passes by the holder counts in inputs_of.
  if (clicks(button)) {
    if (!down) return std::nullopt;
    return Input{Input::Kind::Click, SDL_SCANCODE_UNKNOWN, pointer, 1};
  }
  const SDL_Scancode key = button_key(button);
  if (key == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return Input{down ? Input::Kind::KeyDown : Input::Kind::KeyUp, key};
}

// The dead zone is a circle, measured on the stick's whole travel and not on each axis. With x
// 20384 and y 0 the stick is half way from the dead zone to the rim: past is about 0.5 and the
// speed about 1000 x 0.25 = 250.
PadVelocity stick_velocity(int x, int y) {
  const double travel = std::hypot(static_cast<double>(x), static_cast<double>(y));
  if (travel <= PAD_DEAD_ZONE) return {};
  // A stick pushed into a corner can travel further than 32767; the cap holds it to the top speed.
  const double past = std::min(1.0, (travel - PAD_DEAD_ZONE) / (32767.0 - PAD_DEAD_ZONE));
  const double speed = PAD_POINTER_TOP_SPEED * past * past;
  // x / travel and y / travel give the direction with length 1. travel is above the dead zone
  // here, so it cannot be zero.
  return {speed * x / travel, speed * y / travel};
}

// Opposite directions cancel out. A diagonal has length 1.41, so each axis gets about 283 and the
// pointer still goes at 400.
PadVelocity dpad_velocity(bool left, bool right, bool up, bool down) {
  const double dx = (right ? 1.0 : 0.0) - (left ? 1.0 : 0.0);
  const double dy = (down ? 1.0 : 0.0) - (up ? 1.0 : 0.0);
  const double length = std::hypot(dx, dy);
  // Without this, nothing pressed would divide zero by zero.
  if (length == 0) return {};
  return {PAD_DPAD_SPEED * dx / length, PAD_DPAD_SPEED * dy / length};
}

// The controllers are closed while their subsystem is still up. SDL counts the starts of a
// subsystem, so it is quit only if start succeeded here.
Pads::~Pads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Further calls after a success do nothing, which keeps one start to one quit; after a failure the
// next call tries again.
bool Pads::start() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "buzzabout: no gamepads: %s\n", SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

bool Pads::is_pad_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

// Drops a pad and lets go of what it held. A key gets its KeyUp only when this pad was its last
// holder: with S held on two pads the count goes from 2 to 1 and nothing is released. An unknown
// id is ignored. The inputs carry no time yet; inputs_of stamps them.
void Pads::close(SDL_JoystickID id, std::vector<Input>& released) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  for (const int button : it->second.held) {
    if (auto up = pad_button_input(static_cast<SDL_GameControllerButton>(button), false, {})) {
      if (--holders_[up->key] == 0) released.push_back(*up);
    }
  }
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
}

std::vector<Input> Pads::inputs_of(const SDL_Event& event, Point pointer) {
  std::vector<Input> inputs;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device's index here; the pad is known by its instance id from now on.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) break;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // SDL hands back the same controller for a pad already open and raises its reference count,
      // so the close below undoes just this extra opening.
      if (pads_.contains(id)) {
        SDL_GameControllerClose(controller);  // announced twice: opened once already
      } else {
        pads_[id].controller = controller;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // Unlike in the added event, `which` is the instance id here, the key of pads_.
      close(event.cdevice.which, inputs);
      for (Input& input : inputs) input.time_ms = event.cdevice.timestamp;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto it = pads_.find(event.cbutton.which);
      if (it == pads_.end()) break;
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      const auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
      std::optional<Input> input = pad_button_input(button, down, pointer);
      if (!input) break;
      // A key is down while any pad holds it: pressed by the first, let go by the last.
      if (input->kind == Input::Kind::KeyDown) {
        if (!it->second.held.insert(button).second) break;  // one press per press
        // A key not counted before starts at 0 in the map. Two pads pressing S make 1 and then 2,
        // and only the first gives a KeyDown; the releases make 1 and then 0, and only the last
        // gives a KeyUp.
        if (++holders_[input->key] > 1) break;
      } else if (input->kind == Input::Kind::KeyUp) {
        if (it->second.held.erase(button) == 0) break;  // pressed before the pad was opened
        if (--holders_[input->key] > 0) break;
      }
      input->time_ms = event.cbutton.timestamp;
      inputs.push_back(*input);
      break;
    }
    default:
      break;  // the axes are read once a frame, by pointer_step
  }
  return inputs;
}

// Adds up the velocities of all pads, caps the sum and moves a fractional position by it. A Move
// comes out only when that position reaches another whole pixel.
std::optional<Input> Pads::pointer_step(Point pointer, double dt) {
  PadVelocity v;
  for (const auto& [id, pad] : pads_) {
    SDL_GameController* c = pad.controller;
    const PadVelocity stick =
        stick_velocity(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                       SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    const PadVelocity dpad =
        dpad_velocity(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0,
                      SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0,
                      SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0,
                      SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0);
    v.x += stick.x + dpad.x;
    v.y += stick.y + dpad.y;
  }
  // Several pads pushed together go no faster than one.
  const double speed = std::hypot(v.x, v.y);
  // A resting stick leaves x_ and y_ alone, so the fraction gathered so far outlives a pause.
  if (speed == 0 || dt <= 0) return std::nullopt;
  if (speed > PAD_POINTER_TOP_SPEED) {
    v.x *= PAD_POINTER_TOP_SPEED / speed;
    v.y *= PAD_POINTER_TOP_SPEED / speed;
  }
  // The fraction of a pixel carries over while the pointer is where the pad left it; from
  // anywhere else (the mouse moved it, a new game) the pad starts where the pointer is.
  if (!tracking_ || static_cast<int>(x_) != pointer.x || static_cast<int>(y_) != pointer.y) {
    // Starting from the middle of the pixel makes the way to the next one equally long in both
    // directions.
    x_ = pointer.x + 0.5;
    y_ = pointer.y + 0.5;
  }
  // The upper bound sits inside the last pixel, so cutting off the fraction gives at most WIDTH -
  // 1; the lower bound keeps the cut a plain rounding down.
  x_ = std::clamp(x_ + v.x * dt, 0.0, WIDTH - 0.5);
  y_ = std::clamp(y_ + v.y * dt, 0.0, HEIGHT - 0.5);
  tracking_ = true;
  const Point to{static_cast<int>(x_), static_cast<int>(y_)};
  // Slow movement adds up unseen: at 20 pixels a second and 60 frames a second, 10.5 becomes 10.83
  // and gives nothing, then 11.17 gives a Move to 11.
  if (to == pointer) return std::nullopt;
  return Input{Input::Kind::Move, SDL_SCANCODE_UNKNOWN, to};
}

// The flag lets the system's cursor be hidden once, at the handover, however many Moves follow.
void Pads::took_pointer() {
  if (!pointing_) SDL_ShowCursor(SDL_DISABLE);
  pointing_ = true;
}

void Pads::mouse_moved() {
  if (pointing_) SDL_ShowCursor(SDL_ENABLE);
  pointing_ = false;
}

}  // namespace buzz
