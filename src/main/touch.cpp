#include "touch.hpp"

#include <cmath>

#include "app.hpp"
#include "draw/window_fit.hpp"
#include "shared/game_data.hpp"

namespace buzz {

namespace {

// The pads in a row in the lower right corner, clear of the note track on the left.
constexpr int PAD_GAP = 10;
constexpr int PAD_MARGIN = 10;
constexpr Rect pad_box(int i) {
  const int left = WIDTH - PAD_MARGIN - 3 * NOTE_PAD_WIDTH - 2 * PAD_GAP;
  return {left + i * (NOTE_PAD_WIDTH + PAD_GAP), HEIGHT - PAD_MARGIN - NOTE_PAD_HEIGHT,
          NOTE_PAD_WIDTH, NOTE_PAD_HEIGHT};
}

const NotePad* pad_at(Point at) {
  for (const NotePad& pad : note_pads()) {
    if (pad.box.contains(at)) return &pad;
  }
  return nullptr;
}

// A tap in a game sets Zumi walking when she stands, and ends a pause; it never stops her.
bool tap_clicks(const App& app) {
  if (app.game_state != GameState::Game || app.paused || !app.session) return true;
  return !app.session->zumi.moving;
}

Input key_input(Input::Kind kind, SDL_Scancode key, Uint32 time) {
  return Input{kind, key, {0, 0}, 0, time};
}

Input pointer_input(Input::Kind kind, Point at, Uint32 time) {
  return Input{kind, SDL_SCANCODE_UNKNOWN, at, kind == Input::Kind::Click ? 1 : 0, time};
}

// The finger lets its pad go: the key goes up when no other finger still holds it.
void release(Touch& touch, Finger& finger, Finger::Role becomes, Uint32 time,
             std::vector<Input>& out) {
  const SDL_Scancode key = finger.key;
  finger = {becomes, SDL_SCANCODE_UNKNOWN};
  if (!pad_held(touch, key)) out.push_back(key_input(Input::Kind::KeyUp, key, time));
}

}  // namespace

const std::array<NotePad, 3>& note_pads() {
  static constexpr std::array<NotePad, 3> pads{{{SDL_SCANCODE_A, pad_box(0)},
                                                {SDL_SCANCODE_S, pad_box(1)},
                                                {SDL_SCANCODE_D, pad_box(2)}}};
  return pads;
}

bool is_finger_event(const SDL_Event& event) {
  return event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION ||
         event.type == SDL_FINGERUP;
}

bool is_mouse_from_finger(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      return event.motion.which == SDL_TOUCH_MOUSEID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.which == SDL_TOUCH_MOUSEID;
    case SDL_MOUSEWHEEL:
      return event.wheel.which == SDL_TOUCH_MOUSEID;
    default:
      return false;
  }
}

Point finger_point(const App& app, float x, float y) {
  float px = x * WIDTH, py = y * HEIGHT;
  if (app.platform.scales_to_window()) {
    // The finger is over the window; the picture sits in it as the renderer scales it.
    int w = 0, h = 0;
    SDL_GetWindowSize(app.platform.window(), &w, &h);
    SDL_RenderWindowToLogical(app.platform.renderer(), static_cast<int>(std::floor(x * w)),
                              static_cast<int>(std::floor(y * h)), &px, &py);
  }
  return clamp_to_picture(
      {static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py))});
}

bool pads_in_play(const App& app) {
  if (!app.touch.pads_shown) return false;
  switch (app.game_state) {
    case GameState::Menu:
      return !app.menu.settings.show_instruction;
    case GameState::Game:
      return !app.paused;
    default:
      return false;
  }
}

bool pad_held(const Touch& touch, SDL_Scancode key) {
  for (const auto& [id, finger] : touch.fingers) {
    if (finger.role == Finger::Role::Holds && finger.key == key) return true;
  }
  return false;
}

std::vector<Input> finger_inputs(App& app, const SDL_Event& event) {
  std::vector<Input> out;
  if (!is_finger_event(event)) return out;
  Touch& touch = app.touch;
  const SDL_TouchFingerEvent& f = event.tfinger;
  const std::pair<SDL_TouchID, SDL_FingerID> id{f.touchId, f.fingerId};
  const Point at = finger_point(app, f.x, f.y);
  switch (event.type) {
    case SDL_FINGERDOWN: {
      // The finger that shows the pads is a tap wherever it lands: no pad was there to see.
      const NotePad* pad = pads_in_play(app) ? pad_at(at) : nullptr;
      touch.pads_shown = true;
      if (touch.fingers.contains(id)) break;  // a finger never lifted is not put down twice
      if (pad) {
        const bool held = pad_held(touch, pad->key);
        touch.fingers[id] = {Finger::Role::Holds, pad->key};
        if (!held) out.push_back(key_input(Input::Kind::KeyDown, pad->key, f.timestamp));
        break;
      }
      touch.fingers[id] = {Finger::Role::Steers};
      out.push_back(pointer_input(Input::Kind::Move, at, f.timestamp));
      if (tap_clicks(app)) out.push_back(pointer_input(Input::Kind::Click, at, f.timestamp));
      break;
    }
    case SDL_FINGERMOTION: {
      const auto found = touch.fingers.find(id);
      if (found == touch.fingers.end()) break;
      Finger& finger = found->second;
      if (finger.role == Finger::Role::Steers) {
        out.push_back(pointer_input(Input::Kind::Move, at, f.timestamp));
      } else if (finger.role == Finger::Role::Holds) {
        const NotePad* pad = pad_at(at);
        if (!pad || pad->key != finger.key) {
          release(touch, finger, Finger::Role::Spent, f.timestamp, out);
        }
      }
      break;
    }
    case SDL_FINGERUP: {
      const auto found = touch.fingers.find(id);
      if (found == touch.fingers.end()) break;
      if (found->second.role == Finger::Role::Holds) {
        release(touch, found->second, Finger::Role::Spent, f.timestamp, out);
      }
      touch.fingers.erase(found);
      break;
    }
    default:
      break;
  }
  return out;
}

void draw_note_pads(App& app) {
  if (!pads_in_play(app)) return;
  const TouchPictures& pictures = app.touch.pictures;
  for (std::size_t i = 0; i < note_pads().size(); ++i) {
    const NotePad& pad = note_pads()[i];
    const bool held = pad_held(app.touch, pad.key);
    // One-key play draws every line in the middle column's colour, and any key plays it.
    const std::size_t look = app.engine.one_key_mode ? 1 : i;
    app.gfx.draw(held ? pictures.pressed_pads[look] : pictures.pads[look], pad.box.x, pad.box.y);
  }
}

}  // namespace buzz
