/*
 * Sets up a round and advances it frame by frame: movement first, then the progress check on the
 * new positions, then the spotlight. The session's remaining time drives both the new waves and
 * the time-out, and a true return means the round is over.
 */
#include "game/session.hpp"

#include <algorithm>
#include <iterator>

#include "game/swarm.hpp"

namespace buzz {

GameSession start_session(Gfx& gfx, tonerain::Random& random) {
  Zumi zumi = set_zumi_character(gfx);
  std::vector<Gnatling> swarm = set_gnatlings(gfx, random, WAVE_SIZE);
  return GameSession{std::move(zumi), std::move(swarm), GAME_TIME, false};
}

bool game_update(GameSession& session, Point mouse_pos, const PixelMap& walk_mask, Gfx& gfx,
                 tonerain::Random& random, Spotlight& spotlight, double score, double dt) {
  session.zumi.move({double(mouse_pos.x), double(mouse_pos.y)}, dt, walk_mask);
  gnatling_behaviour(session.gnatlings, session.zumi, score, dt);
  const bool over = check_game_progress(session, gfx, random, dt);
  vignette_update(spotlight, score, dt);
  return over;
}

bool check_game_progress(GameSession& session, Gfx& gfx, tonerain::Random& random, double dt) {
  std::vector<Gnatling>& swarm = session.gnatlings;
  bool over = false;

  if (swarm.empty()) {
    session.is_win = true;
    over = true;
  }

  const int whole_seconds = trunc_px(session.time_left);
  if (whole_seconds % WAVE_EVERY == 0 && session.time_left > LAST_WAVE_ABOVE) {
    std::vector<Gnatling> wave = set_gnatlings(gfx, random, WAVE_SIZE);
    swarm.insert(swarm.end(), std::make_move_iterator(wave.begin()),
                 std::make_move_iterator(wave.end()));
    // Taking off a whole second moves the clock past the multiple, so the next frame does not add
    // another wave: 120.4 would read 120 again, 119.4 reads 119.
    session.time_left -= 1;
  }

  if (session.time_left <= 0) {
    const Vec2 z = session.zumi.get_position();
    // Time-out alone does not end the round: it goes on, with the clock stopped, until a gnatling
    // is out of Zumi's radius or not below the waiting line.
    const bool gathered = std::all_of(swarm.begin(), swarm.end(), [&](const Gnatling& g) {
      return distance(z, g.get_position()) < FOLLOW_RADIUS && g.y > WAITING_LINE;
    });
    if (!gathered) over = true;
  } else {
    session.time_left -= dt;
  }
  return over;
}

void toggle_walk(GameSession& session) { session.zumi.moving = !session.zumi.moving; }

}  // namespace buzz
