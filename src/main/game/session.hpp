// A game in progress: Zumi, the swarm and the countdown, from the curtain that
// opens it to the curtain that closes it, with its update and its drawing.
#pragma once

#include <vector>

#include "game/characters.hpp"
#include "game/spotlight.hpp"
#include "sound/sound.hpp"
#include "tonerain/tonerain.hpp"

namespace buzz {

inline constexpr double GAME_TIME = 146;
inline constexpr int WAVE_SIZE = 10;
// A wave joins whenever the countdown's whole seconds are a multiple of this...
inline constexpr int WAVE_EVERY = 20;
// ... while more than this is left.
inline constexpr double LAST_WAVE_ABOVE = 60;
// At the time-out the swarm must be gathered around Zumi below this line.
inline constexpr double WAITING_LINE = HEIGHT - 200;  // 600

// The game's own pictures and sounds (loaded by start-up's list, asset_list.hpp).
struct GameAssets {
  Image background;
  PixelMap walk_mask;
  Image win_screen;
  Image lose_screen;
  Sound win_sound;
  Sound lose_sound;
};

struct GameSession {
  Zumi zumi;
  std::vector<Gnatling> gnatlings;
  double time_left = GAME_TIME;
  bool is_win = false;
};

// Zumi at her start and the first wave.
GameSession start_session(Gfx& gfx, tonerain::Random& random);

// One frame of a game: Zumi walks toward the pointer, the swarm moves, the
// countdown and its waves, the spotlight. True when the game is over and the
// curtain should close.
bool game_update(GameSession& session, Point mouse_pos, const PixelMap& walk_mask, Gfx& gfx,
                 tonerain::Random& random, Spotlight& spotlight, double score, double dt);
// The countdown, its waves and the end of the game; true when it is over.
bool check_game_progress(GameSession& session, Gfx& gfx, tonerain::Random& random, double dt);

// A left click in a game starts or stops Zumi's walk.
void toggle_walk(GameSession& session);

void draw_game(Gfx& gfx, const GameSession& session, const GameAssets& assets,
               const Spotlight& spotlight, const tonerain::EngineState& engine);
// Over the game screen while the game waits for its player: the picture dimmed, "Пауза" and how
// to go on.
void draw_pause(Gfx& gfx);
// `prompt`: the line under the result that says a click goes on.
void draw_result(Gfx& gfx, const GameAssets& assets, bool won, bool prompt);

}  // namespace buzz
