#include "shell.hpp"

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "draw/picture_set.hpp"
#include "frame_log.hpp"
#include "kit/animation.hpp"
#include "kit/button.hpp"
#include "menu/instructions.hpp"
#include "pads.hpp"
#include "shared/game_data.hpp"
#include "start_up_errors.hpp"
#include "touch.hpp"

namespace buzz {

namespace {

constexpr int NOTE_FADE_MS = 100;
// How long a result screen is up with the curtain open before the line saying how to go on
// appears.
constexpr double RESULT_PROMPT_DELAY = 2.0;

std::optional<tonerain::Key> engine_key(SDL_Scancode key) {
  // Physical keys: the game means the places of A, S and D on any layout.
  switch (key) {
    case SDL_SCANCODE_A:
      return tonerain::Key::Left;
    case SDL_SCANCODE_S:
      return tonerain::Key::Middle;
    case SDL_SCANCODE_D:
      return tonerain::Key::Right;
    default:
      return std::nullopt;
  }
}

// The keys that leave a result screen as the left click does.
bool is_go_on_key(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER || key == SDL_SCANCODE_SPACE ||
         key == SDL_SCANCODE_ESCAPE;
}

// P, and the Pause key, pause a game. Matched by scancode: the key where P is on any layout.
bool is_pause_key(SDL_Scancode key) { return key == SDL_SCANCODE_P || key == SDL_SCANCODE_PAUSE; }

// The keys that end a pause: a player ready to go on, not the mere return of the window's focus.
bool is_resume_key(SDL_Scancode key) {
  return is_pause_key(key) || key == SDL_SCANCODE_SPACE || key == SDL_SCANCODE_RETURN ||
         key == SDL_SCANCODE_KP_ENTER;
}

// The window leaves the player's hands: its focus goes elsewhere, or it is minimised or hidden
// (a window manager unmaps a minimised window).
bool window_goes_away(const App& app, const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      return true;
    case SDL_WINDOWEVENT_HIDDEN:
      return app.platform.scales_to_window();  // the headless window is hidden from the start
    default:
      return false;
  }
}

// After a resize or a switch of fullscreen SDL reports the pointer once more where it rests in
// the window (and after a switch it has moved the system's pointer to keep its distance from the
// window's corner), mapped to the picture as it is placed now, or as SDL believes it is placed
// before the window manager has done it: a place the player never pointed at, often the corner.
// Such a report moves nothing in the window; the game keeps the pointer it knew until the player
// moves it. A replay's own events (of no window) always count.
bool resting_pointer_report(const App& app, const SDL_MouseMotionEvent& motion) {
  return app.window_changed_under_pointer && motion.xrel == 0 && motion.yrel == 0 &&
         motion.windowID == SDL_GetWindowID(app.platform.window());
}

}  // namespace

void start_game(App& app) {
  if (app.next_game_seed) {
    app.random = tonerain::Random(*app.next_game_seed);
    app.next_game_seed.reset();
  }
  app.session = start_session(app.gfx, app.random);
  app.menu.settings.show_instruction = false;
  tonerain::reset_tonerain(app.engine);
  if (app.menu.settings.autoplay) {
    tonerain::create_tonerain(app.engine);
  }
}

void stop_game(App& app) {
  resume_game(app);
  app.window_away = false;
  app.menu.settings.autoplay = false;
  app.last_game = {app.session->time_left, app.session->is_win};
  app.session.reset();
  tonerain::reset_tonerain(app.engine);
}

namespace {

// One screen of the game, all it does in one entry: its time, its drawing, its keys and pointer,
// and the screen the curtain opens on after it. Which screen is up and when it changes stays
// the shell's: the curtain, and `change_screen` behind it.
struct Screen {
  std::string_view name;
  // Behind the closed curtain, as it becomes the screen and as it stops being it.
  void (*enter)(App&);
  void (*leave)(App&);
  GameState (*after)(const App&);
  // Its own time in the frame, before the curtain's and the note engine's.
  void (*update)(App&, double dt);
  void (*draw)(App&);
  // A key pressed with the curtain at rest (the note keys have reached the engine already).
  void (*key_down)(App&, SDL_Scancode);
  void (*pointer_move)(App&, Point);
  // The left button.
  void (*click)(App&, Point);
  // The note keys reach the engine (with the curtain at rest and no autoplay).
  bool plays_notes;
  bool can_pause;
};

void nothing(App&) {}
void no_time(App&, double) {}
void no_pointer(App&, Point) {}

// The menu: its buttons and the instruction pages.
GameState after_menu(const App&) { return GameState::Game; }

void draw_menu_screen(App& app) { draw_menu(app.gfx, app.menu, app.menu_assets, app.engine); }

void menu_key_down(App& app, SDL_Scancode key) {
  // Escape closes the instruction pages.
  if (key == SDL_SCANCODE_ESCAPE) app.menu.settings.show_instruction = false;
}

void menu_pointer(App& app, Point pos) {
  menu_pointer_move(app.menu, app.menu_assets, app.audio, pos);
}

void menu_screen_click(App& app, Point pos) {
  if (menu_click(app.menu, app.menu_assets, app.audio, app.engine, pos, app.curtain.resting()) ==
      MenuRequest::Play) {
    lower_curtain(app);
  }
  update_switch_labels(app.menu, app.engine);
}

// The game: Zumi, the swarm, the countdown.
GameState after_game(const App& app) {
  const bool won = app.session ? app.session->is_win : app.last_game.is_win;
  return won ? GameState::Win : GameState::Lose;
}

void game_time(App& app, double dt) {
  if (game_update(*app.session, app.mouse_pos, app.game_assets.walk_mask, app.gfx, app.random,
                  *app.spotlight, app.engine.score, dt)) {
    lower_curtain(app);
  }
}

void draw_game_screen(App& app) {
  draw_game(app.gfx, *app.session, app.game_assets, *app.spotlight, app.engine);
  if (app.paused) draw_pause(app.gfx);
}

void game_key_down(App& app, SDL_Scancode key) {
  // Escape gives a game up; P and the Pause key make it wait.
  if (key == SDL_SCANCODE_ESCAPE) lower_curtain(app);
  if (is_pause_key(key)) pause_game(app);
}

void game_click(App& app, Point) {
  // The click that ends a pause does only that: Zumi walks or stands as she did.
  if (app.paused) {
    resume_game(app);
  } else if (app.curtain.resting()) {
    toggle_walk(*app.session);
  }
}

// The win and lose screens: the game's outcome, then a click or a key goes back to the menu.
GameState after_result(const App&) { return GameState::Menu; }

void enter_result(App& app) {
  Sound& sound = app.last_game.is_win ? app.game_assets.win_sound : app.game_assets.lose_sound;
  app.result_time = 0;
  app.audio.set_volume(sound, app.menu.settings.volume);
  app.audio.play(sound);
}

void result_time(App& app, double dt) {
  // It counts once the curtain has opened on it and a click would go on.
  if (app.curtain.resting()) app.result_time += dt;
}

void draw_result_screen(App& app, bool won) {
  draw_result(app.gfx, app.game_assets, won, app.result_time >= RESULT_PROMPT_DELAY);
}
void draw_win(App& app) { draw_result_screen(app, true); }
void draw_lose(App& app) { draw_result_screen(app, false); }

void result_key_down(App& app, SDL_Scancode key) {
  // Enter, Space and Escape go on, as the left click does.
  if (is_go_on_key(key)) lower_curtain(app);
}

void result_click(App& app, Point) {
  if (app.curtain.resting()) lower_curtain(app);
}

constexpr Screen MENU{
    "Menu",        nothing,      nothing,           after_menu, no_time, draw_menu_screen,
    menu_key_down, menu_pointer, menu_screen_click, true,       false};
constexpr Screen GAME{
    "Game",        start_game, stop_game,  after_game, game_time, draw_game_screen,
    game_key_down, no_pointer, game_click, true,       true};
// Win and Lose differ only in what they show.
constexpr Screen result_screen(std::string_view name, void (*draw)(App&)) {
  return {name,       enter_result, nothing, after_result, result_time, draw, result_key_down,
          no_pointer, result_click, false,   false};
}
constexpr Screen WIN = result_screen("Win", draw_win);
constexpr Screen LOSE = result_screen("Lose", draw_lose);

// The one place that tells the screens apart.
const Screen& screen_of(GameState state) {
  switch (state) {
    case GameState::Menu:
      return MENU;
    case GameState::Game:
      return GAME;
    case GameState::Win:
      return WIN;
    case GameState::Lose:
      return LOSE;
  }
  return MENU;
}

bool keys_reach_engine(const App& app) {
  return app.curtain.resting() && screen_of(app.game_state).plays_notes &&
         !app.menu.settings.autoplay;
}

}  // namespace

std::string_view game_state_name(GameState state) { return screen_of(state).name; }

bool can_pause(const App& app) {
  return screen_of(app.game_state).can_pause && app.curtain.resting();
}

void pause_game(App& app) {
  if (app.paused || !can_pause(app)) return;
  app.paused = true;
  app.window_away = false;
  app.audio.pause_all();
}

void resume_game(App& app) {
  if (!app.paused) return;
  app.paused = false;
  app.audio.resume_all();
}

GameState next_screen(const App& app) { return screen_of(app.game_state).after(app); }

void lower_curtain(App& app) {
  if (!app.curtain.resting()) return;
  app.curtain.lower();
  if (app.observer) app.observer->curtain_lowered(app, next_screen(app));
}

void change_screen(App& app) {
  const GameState to = next_screen(app);
  screen_of(app.game_state).leave(app);
  app.game_state = to;
  screen_of(to).enter(app);
  if (app.observer) app.observer->screen_changed(app, app.game_state);
}

void play_note(App& app, tonerain::Note note) {
  app.audio.fade_out(app.notes.at(app.current_note), NOTE_FADE_MS);
  Sound& sound = app.notes.at(note);
  app.audio.set_volume(sound, app.menu.settings.volume);
  app.audio.play(sound);
  app.current_note = note;
  if (app.frame_log) app.frame_log->note(app.frame, tonerain::note_name(note), app.key_event_ms);
}

void tonerain_key_down_control(App& app, SDL_Scancode key) {
  if (auto k = engine_key(key)) {
    play_note(app, tonerain::play_key_down(app.engine, *k, app.random));
  }
}

void tonerain_key_up_control(App& app, SDL_Scancode key) {
  if (auto k = engine_key(key)) {
    play_note(app, tonerain::play_key_up(app.engine, *k));
  }
}

void tonerain_autoplay(App& app, double dt) {
  const tonerain::Note note = tonerain::play_melody(app.engine, dt);
  if (note != app.current_note) {
    play_note(app, note);
  }
}

void on_key_down(App& app, SDL_Scancode key) {
  if (app.paused) {
    // A paused game hears only the keys that go on, and Escape, which still gives it up.
    if (is_resume_key(key)) resume_game(app);
    if (key == SDL_SCANCODE_ESCAPE) {
      resume_game(app);
      lower_curtain(app);
    }
    return;
  }
  if (keys_reach_engine(app)) {
    tonerain_key_down_control(app, key);
  }
  if (app.curtain.resting()) screen_of(app.game_state).key_down(app, key);
}

void on_key_up(App& app, SDL_Scancode key) {
  // Letting A, S or D go counts in a pause too, as a release at the moment the game stopped:
  // a note the player no longer holds must not be held on through the rest of the game.
  if (keys_reach_engine(app)) {
    tonerain_key_up_control(app, key);
  }
}

void on_mouse_move(App& app, Point pos) {
  app.mouse_pos = pos;
  screen_of(app.game_state).pointer_move(app, pos);
}

void on_mouse_down(App& app, int button, Point pos) {
  if (button != 1) return;
  screen_of(app.game_state).click(app, pos);
}

void take_input(App& app, const Input& input) {
  ready_for_input(app, input);
  if (app.observer) app.observer->dispatched(app, input);
  switch (input.kind) {
    case Input::Kind::KeyDown:
    case Input::Kind::KeyUp:
      app.key_event_ms = input.time_ms;  // for the frame log's note
      if (input.kind == Input::Kind::KeyDown) {
        on_key_down(app, input.key);
      } else {
        on_key_up(app, input.key);
      }
      app.key_event_ms.reset();
      break;
    case Input::Kind::Move:
      on_mouse_move(app, input.pos);
      break;
    case Input::Kind::Click:
      on_mouse_down(app, input.button, input.pos);
      break;
    case Input::Kind::Close:
      app.running = false;
      break;
    case Input::Kind::Pause:
      pause_game(app);
      break;
    case Input::Kind::Resume:
      resume_game(app);
      break;
  }
}

void hand_input(App& app, Input input) {
  // Timed as it is handed over, as SDL times an event put into its queue.
  if (!input.time_ms) input.time_ms = SDL_GetTicks();
  app.handed_input.push_back(input);
}

namespace {

// The frame's time for the screen, the curtain and the note engine.
void advance(App& app, double dt) {
  screen_of(app.game_state).update(app, dt);
  if (!app.curtain.resting()) {
    if (app.curtain.move(dt)) change_screen(app);
    if (app.curtain.resting() && app.observer) app.observer->curtain_rested(app);
  } else if (app.menu.settings.autoplay) {
    tonerain_autoplay(app, dt);
  } else {
    tonerain::state_update(app.engine, dt);
  }
}

}  // namespace

void update(App& app, double dt) {
  // A paused game takes no time: the countdown, the notes, Zumi, the swarm and the spotlight
  // stay where they are.
  if (!app.paused) advance(app, dt);
  // What the frame shows follows from the state the update left.
  tonerain::one_key_layout(app.engine);
  update_switch_labels(app.menu, app.engine);
}

namespace {

// Over everything, the curtain too: with a pad the game's pointer is the only one (the system's
// cursor is hidden, and a fullscreen window may show none). Its tip is the pointer's pixel.
void draw_pad_pointer(App& app) {
  if (!app.pads.draws_pointer()) return;
  app.gfx.draw(app.pad_pointer, app.mouse_pos.x - PAD_POINTER_TIP,
               app.mouse_pos.y - PAD_POINTER_TIP);
}

}  // namespace

void draw(App& app) {
  screen_of(app.game_state).draw(app);
  draw_note_pads(app);
  if (!app.curtain.resting()) {
    app.curtain.draw(app.gfx, app.curtain_picture);
  }
  draw_pad_pointer(app);
}

bool is_fullscreen_key(const SDL_Keysym& key) {
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

std::optional<Input> input_of(const App& app, const SDL_Event& event) {
  if (is_mouse_from_finger(event)) return std::nullopt;  // the finger itself is taken
  switch (event.type) {
    case SDL_QUIT:
      return Input{Input::Kind::Close};
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The window's own keys never reach the game, and a held key is one press: SDL's
      // auto-repeat never reaches it either.
      if (is_fullscreen_key(event.key.keysym)) return std::nullopt;
      const bool down = event.type == SDL_KEYDOWN;
      if (down && event.key.repeat) return std::nullopt;
      return Input{down ? Input::Kind::KeyDown : Input::Kind::KeyUp,
                   event.key.keysym.scancode,
                   {0, 0},
                   0,
                   event.key.timestamp};
    }
    case SDL_MOUSEBUTTONDOWN:
      return Input{Input::Kind::Click, SDL_SCANCODE_UNKNOWN,
                   app.platform.game_point({event.button.x, event.button.y}), event.button.button};
    case SDL_MOUSEMOTION:
      if (resting_pointer_report(app, event.motion)) return std::nullopt;
      return Input{Input::Kind::Move, SDL_SCANCODE_UNKNOWN,
                   app.platform.game_point({event.motion.x, event.motion.y})};
    default:
      return std::nullopt;
  }
}

namespace {

// What an event does to the window itself, whoever its input goes to: the fullscreen switch, the
// window going away and coming back, a picture to show again.
void window_event(App& app, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (is_fullscreen_key(event.key.keysym) && !event.key.repeat) {
        app.platform.toggle_fullscreen();
      }
      break;
    case SDL_MOUSEMOTION:
      if (!resting_pointer_report(app, event.motion)) app.window_changed_under_pointer = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && app.platform.scales_to_window()) {
        app.window_changed_under_pointer = true;
      }
      if (app.pause_when_away && window_goes_away(app, event.window)) app.window_away = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app.window_away = false;
      app.gfx.redraw();
      break;
    case SDL_KEYMAPCHANGED:
      // The player switched the keyboard's layout: the pages show the note keys' new letters.
      app.menu.key_letters = note_key_letters();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Shown, exposed, resized or reset: what the window shows may be gone.
      app.gfx.redraw();
      break;
    // The sound device going and coming is the sound layer's affair, never the game's: a
    // recording holds none of it.
    case SDL_AUDIODEVICEREMOVED:
      if (!event.adevice.iscapture) app.audio.device_removed(event.adevice.which);
      break;
    case SDL_AUDIODEVICEADDED:
      if (!event.adevice.iscapture) app.audio.device_added();
      break;
    default:
      break;
  }
}

}  // namespace

namespace {

// An input of the window's own (its keyboard, mouse, pads), unless the watcher keeps it; whether
// the game took it.
bool take_window_input(App& app, const Input& input) {
  if (app.observer && app.observer->keeps_window_input(input)) return false;
  take_input(app, input);
  return true;
}

// The pads' pointer over the frame's time: a Move like the mouse's, and the game draws it.
void move_pad_pointer(App& app) {
  const std::optional<Input> move = app.pads.pointer_step(app.mouse_pos, app.frame_dt);
  if (!move || (app.observer && app.observer->keeps_window_input(*move))) return;
  take_input(app, *move);
  app.pads.took_pointer();
}

}  // namespace

void dispatch_window_events(App& app) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (Pads::is_pad_event(event)) {
      // A pad's buttons are the keys and clicks they stand for (pads.hpp).
      for (const Input& input : app.pads.inputs_of(event, app.mouse_pos)) {
        take_window_input(app, input);
      }
      continue;
    }
    std::vector<Input> inputs;
    if (is_finger_event(event)) {
      inputs = finger_inputs(app, event);
    } else if (const std::optional<Input> input = input_of(app, event)) {
      inputs.push_back(*input);
    }
    window_event(app, event);
    for (const Input& input : inputs) {
      // A mouse or a finger that moves takes the pointer back from the pads.
      if (input.kind == Input::Kind::Move) app.pads.mouse_moved();
      if (take_window_input(app, input) && input.kind == Input::Kind::Close) {
        return;  // the rest stays undispatched
      }
    }
  }
  app.audio.keep_trying();
}

void dispatch_events(App& app) {
  while (!app.handed_input.empty()) {
    const Input input = app.handed_input.front();
    app.handed_input.pop_front();
    take_input(app, input);
    if (input.kind == Input::Kind::Close) return;
  }
  dispatch_window_events(app);
  if (!app.running) return;
  move_pad_pointer(app);
  // A window out of the player's hands makes the game wait once it is up with the curtain at
  // rest (a focus lost while the curtain opens on a game pauses it as it comes to rest). What a
  // recording keeps is this pause, not the window's events.
  if (app.window_away && can_pause(app)) {
    if (!app.paused) take_input(app, {Input::Kind::Pause});
    app.window_away = false;
  }
}

namespace {

// The window is shown with its first frame, never black: the frame is drawn out of sight, and
// only the present that puts it on the screen comes after the window is mapped. Renderers hold
// their drawing until they must (OpenGL on a software rasteriser until the present), and do
// their first-use work then (shaders, texture uploads): reading a pixel back makes them finish
// the frame here.
void show_window(App& app) {
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(app.gfx.renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  app.platform.show();
}

}  // namespace

bool frame_work(App& app, double dt) {
  if (app.observer) app.observer->frame_starts(app, dt);
  app.frame_dt = dt;
  ready_for_frame(app);
  update(app, dt);
  draw(app);
  // A held picture that has not changed is not drawn again: the window still shows it.
  const bool changed = app.gfx.send_frame();
  if (changed) {
    if (app.observer) app.observer->frame_drawn(app);
    const bool first = app.platform.hidden();
    if (first) show_window(app);
    SDL_RenderPresent(app.gfx.renderer());
    if (first) app.platform.fit_to_borders();
  }
  // After the present, so that the frame shows first: the next part of what start-up left.
  load_later_step(app);
  // The pictures follow the size the window shows them at: a switch of sets is made behind the
  // picture, a texture a frame, and comes between two frames.
  if (app.platform.scales_to_window()) {
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(app.gfx.renderer(), &output_w, &output_h);
    const PictureSet wanted =
        app.sharp_pictures_here ? picture_set_for(output_w, output_h) : PictureSet::Plain;
    const auto note = [&app](const char* what, PictureSet set) {
      if (!app.frame_log) return;
      std::string line = "pictures: ";
      line += set == PictureSet::Sharp ? "sharp" : "plain";
      line += what;
      line += std::to_string(app.frame);
      app.frame_log->comment(line);
    };
    if (wanted != app.pictures_wanted) note(" set wanted at frame ", wanted);
    app.pictures_wanted = wanted;
    app.gfx.want_pictures(wanted);
    if (app.gfx.step_pictures()) note(" set in use after frame ", app.gfx.pictures_in_use());
  }
  return changed;
}

void end_frame(App& app) {
  dispatch_events(app);
  ++app.frame;
  if (app.observer) app.observer->frame_ends(app);
}

void run_frame(App& app, double dt) {
  frame_work(app, dt);
  end_frame(app);
}

}  // namespace buzz
