// The shell: start-up, the frame's phases, the change of screen behind the
// curtain, the one place that routes input to the screen it belongs to, and the
// keyboard bridge to the note engine with its sounds.
#pragma once

#include "app.hpp"

namespace buzz {

// Start-up after the platform is up: pictures, sounds, the menu, the spotlight, the characters'
// frames. A stop signal stops it between two files with StartUpStopped (system/preload.hpp);
// the App can then be dropped as it is.
//
// MenuFirst loads only what the menu's first frame shows (its picture; the font and texts come
// as it is drawn) and leaves the rest in `App::later`, loaded a step per frame after the
// present; whatever a frame or an input needs that is still there is loaded before it is used,
// so that nothing draws or sounds differently. Everything loads it all now.
enum class StartUp { Everything, MenuFirst };
void start_up(App& app, StartUp how = StartUp::Everything);
// Loads the next of what start-up left for later; after the last, the preloader stops.
void load_later_step(App& app);

// The screens (menu, game, win, lose) are one table in shell.cpp: each its time, its drawing,
// its keys and pointer, and the screen after it.
//
// The change of screen behind the closed curtain: the screen up leaves (a game stops and keeps
// its record), the next one comes (a game starts; a result plays its sound).
void change_screen(App& app);
// The screen the curtain opens on after the one up: menu to game, game to its result, result to
// menu (the game's own outcome decides which result).
GameState next_screen(const App& app);
// Lowers the curtain over the screen (a request while it moves is dropped) and tells the watcher.
void lower_curtain(App& app);
void start_game(App& app);
void stop_game(App& app);

// The game waits for its player. It can pause only with the game screen up and the curtain at
// rest; a pause holds its time (nothing of the game moves) and its sounds. Resuming lets both go
// on. Either does nothing when there is nothing to do.
bool can_pause(const App& app);
void pause_game(App& app);
void resume_game(App& app);

// Notes and the keyboard bridge.
void play_note(App& app, tonerain::Note note);
void tonerain_key_down_control(App& app, SDL_Scancode key);
void tonerain_key_up_control(App& app, SDL_Scancode key);
void tonerain_autoplay(App& app, double dt);

// The door for input (input.hpp): every input, from the window or handed over, is taken here,
// told to the watcher, and routed by kind to the handlers below.
void take_input(App& app, const Input& input);
// Gives the game an input for the next event phase, taken there before the window's own in the
// order handed: a script's and a replay's, already in the picture's coordinates.
void hand_input(App& app, Input input);
// The edge: what an SDL event is to the game, with the pointer mapped from the window to the
// picture; nothing for the window's own keys, a key's auto-repeat, a pointer the window moved
// under (after a resize), and events that are no input.
std::optional<Input> input_of(const App& app, const SDL_Event& event);

// Input, routed by screen.
void on_key_down(App& app, SDL_Scancode key);
void on_key_up(App& app, SDL_Scancode key);
void on_mouse_move(App& app, Point pos);
void on_mouse_down(App& app, int button, Point pos);

void update(App& app, double dt);
void draw(App& app);
// The event phase: what was handed over, then every pending event of the window; a close stops
// it at once and leaves the rest untaken. A window gone away then pauses a game.
void dispatch_events(App& app);
// Every pending event of SDL's queue, through the edge: the window's own part done, the input
// taken by the game unless the watcher keeps it (a replay's watcher between its frames).
void dispatch_window_events(App& app);
// F11, and Enter with Alt: the window's fullscreen switch, not the game's.
bool is_fullscreen_key(const SDL_Keysym& key);
// The frame's work: update, draw, present. False when the picture was held back unchanged and
// nothing was presented.
bool frame_work(App& app, double dt);
// The frame's event phase, which ends it.
void end_frame(App& app);
// One whole frame, as the driver runs it: the work, then the events. The game waits for the
// next frame's deadline between the two, so that input arriving meanwhile still reaches the next
// update.
void run_frame(App& app, double dt);

}  // namespace buzz
