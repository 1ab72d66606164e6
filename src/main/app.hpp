// Everything one run of the game owns, grouped by owner: the platform, the
// pictures and sounds, the screen and the curtain over its changes, the menu,
// the game in progress, the note engine, and the pointer and note the shell
// keeps for the rooms.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string_view>

#include "asset_list.hpp"
#include "curtain.hpp"
#include "frame_observer.hpp"
#include "game/session.hpp"
#include "game/spotlight.hpp"
#include "menu/menu.hpp"
#include "pads.hpp"
#include "draw/gfx.hpp"
#include "draw/platform.hpp"
#include "system/preload.hpp"
#include "sound/sound.hpp"
#include "tonerain/tonerain.hpp"
#include "touch.hpp"

namespace buzz {

class FrameLog;

enum class GameState { Menu, Game, Win, Lose };
std::string_view game_state_name(GameState state);

// The countdown and the outcome a game ended with, kept after it for the
// result screen and for inspection: 60 s and no win before the first game.
struct GameRecord {
  double time_left = 60;
  bool is_win = false;
};

struct App {
  explicit App(const PlatformOptions& options, std::uint32_t seed = std::random_device{}());
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Decodes the start-up's pictures and sounds on the other cores while the main thread works,
  // from before SDL starts.
  Preloader preload;
  Platform platform;
  Gfx gfx;
  Audio audio;
  // The gamepads plugged in, once started (the game's own window; not the driver's).
  Pads pads;

  // Loaded once at start-up.
  MenuAssets menu_assets;
  GameAssets game_assets;
  Image curtain_picture;
  // The pointer the game draws while a pad moves it.
  Image pad_pointer;
  std::map<tonerain::Note, Sound> notes;
  std::optional<Spotlight> spotlight;
  // What start-up left for after the first frame, in the order it is loaded.
  std::deque<LoadStep> later;

  GameState game_state = GameState::Menu;
  // Seconds the win or lose screen has been up with the curtain open.
  double result_time = 0;
  Curtain curtain;
  Menu menu;
  // Present exactly while the game screen is up.
  std::optional<GameSession> session;
  GameRecord last_game;
  tonerain::EngineState engine;
  tonerain::Random random;
  // The seed the next game starts with, when one is given (the game picks one for each game so
  // that a recorded game replays by itself; the driver only when a script says `seed N`).
  std::optional<std::uint32_t> next_game_seed;

  // The game waits for its player (P, the Pause key, the window's focus lost or the window
  // minimised): no time passes for it and its sounds are held until a click, Space, Enter or P.
  bool paused = false;
  // The window lost the keyboard focus, or was minimised, and has not had the focus back: the
  // game pauses as soon as it is up with the curtain at rest.
  bool window_away = false;
  // Whether the window's focus and minimising pause the game: not while a recording plays.
  bool pause_when_away = true;

  Point mouse_pos{0, 0};
  // The fingers on a touch screen, and the note pads they play (touch.hpp).
  Touch touch;
  // What a script or a replay handed the game for the next event phase, in order; taken there
  // before the window's own events.
  std::deque<Input> handed_input;
  // The window changed size or mode since the pointer last moved in it (see dispatch_events).
  bool window_changed_under_pointer = false;
  tonerain::Note current_note = tonerain::Note::Pause;  // the last note sound started

  // The key event being dispatched, for the frame log's note lines.
  std::optional<Uint32> key_event_ms;
  FrameLog* frame_log = nullptr;  // --frame-log, when asked for
  // The set of pictures the window's size asks for (the set in use may still be the other one
  // while this one is made).
  PictureSet pictures_wanted = PictureSet::Plain;
  // Whether the sharp pictures may be asked for: the data has them, checked. The page's come in a
  // download of their own, after start-up; until they are in, the pictures stay plain.
  bool sharp_pictures_here = true;

  bool running = true;
  // Frames run since start-up; the frame being run while inside one.
  std::uint64_t frame = 0;
  // The time of the frame being run: its event phase moves the pad's pointer by it.
  double frame_dt = 0;
  // The recorder or the replay, when one watches; not owned.
  FrameObserver* observer = nullptr;
};

// The countdown and outcome of the game in progress, else of the last game.
double time_left(const App& app);
bool is_win(const App& app);
void set_time_left(App& app, double seconds);

}  // namespace buzz
