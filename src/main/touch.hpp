// Playing by touch. A touch screen's fingers become the game's own input at the edge (input.hpp),
// so the rules, the recorder and the replays know nothing of them:
//
// - A finger put down on the picture is a tap: the pointer moves there and the left button
//   clicks there (a menu's button, the instruction pages' Дальше and Назад, a result screen left).
//   In a game the tap clicks only while Zumi stands, so the first tap sets her walking and later
//   ones only show her where to go: a click would stop her.
// - A finger held and moved moves the pointer with it: Zumi follows the finger.
// - Three note pads in the picture's lower right corner, shown from the first finger on, are the
//   note keys A, S and D: a finger down on one presses its key, lifting it or sliding it off the
//   pad lets the key go. A pad is drawn pressed while a finger holds it. Each finger is followed
//   by its own id, so one can hold a note while another steers or plays the next.
//
// SDL's mouse events made from fingers are turned off (and any that come are dropped at the
// edge), so a tap is taken once.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "draw/gfx.hpp"
#include "input.hpp"

namespace buzz {

struct App;

// A pad and the key it stands for, in the picture's coordinates.
struct NotePad {
  SDL_Scancode key;
  Rect box;
};
// Left to right: the left, middle and right note key's pad.
const std::array<NotePad, 3>& note_pads();

struct TouchPictures {
  std::array<Image, 3> pads;          // at rest, in note_pads() order
  std::array<Image, 3> pressed_pads;  // held
};

// One finger down now.
struct Finger {
  enum class Role { Steers, Holds, Spent };
  // It moves the pointer; it holds a pad's key; or it slid off its pad and does nothing more
  // until it is lifted.
  Role role = Role::Steers;
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;  // the key it holds
};

struct Touch {
  // A finger has touched the window since start-up: the pads are shown from then on.
  bool pads_shown = false;
  // Every finger down now, by its device and its own id.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, Finger> fingers;
  TouchPictures pictures;
};

bool is_finger_event(const SDL_Event& event);
// A mouse event SDL made from a finger.
bool is_mouse_from_finger(const SDL_Event& event);
// A finger's place (SDL's 0..1 over the window) in the picture: as the mouse is mapped, the
// letterbox's bars included, and held inside the picture.
Point finger_point(const App& app, float x, float y);
// Whether the pads are up and take fingers: once shown, over the menu (not its instruction pages,
// whose buttons lie there) and over a game that is not paused.
bool pads_in_play(const App& app);
// Whether a finger holds the pad of `key`.
bool pad_held(const Touch& touch, SDL_Scancode key);
// What a finger event is to the game, in order (nothing, or a key, or a move and a click); it
// keeps the finger's part in `app.touch`.
std::vector<Input> finger_inputs(App& app, const SDL_Event& event);
// The pads over the screen, when they are in play.
void draw_note_pads(App& app);

}  // namespace buzz
