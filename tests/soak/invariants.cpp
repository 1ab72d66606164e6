#include "invariants.hpp"

#include <cmath>
#include <sstream>

#include "driver.hpp"
#include "game/characters.hpp"
#include "menu/instructions.hpp"
#include "replay/game_set_up.hpp"

namespace buzz::soak {

namespace {

// Every number of the driver's JSON state, with its path, that is NaN or infinite. The state the
// driver prints is the whole state a script can see, so this covers every field it names.
void find_non_finite(const nlohmann::ordered_json& value, const std::string& path,
                     std::vector<std::string>& broken) {
  if (value.is_number_float()) {
    const double v = value.get<double>();
    if (!std::isfinite(v)) broken.push_back(path + " is not finite");
  } else if (value.is_object()) {
    for (const auto& [key, child] : value.items()) find_non_finite(child, path + "." + key, broken);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      find_non_finite(value[i], path + "[" + std::to_string(i) + "]", broken);
    }
  }
}

template <typename T>
std::string str(const T& v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::vector<std::string> broken_invariants(const App& app, bool score_settled, bool whole_state) {
  std::vector<std::string> broken;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) broken.push_back(what);
  };

  if (whole_state) {
    find_non_finite(script::state_json(app), "state", broken);
  } else {
    // The numbers that move from frame to frame; the whole state is walked on the next drawn
    // frame. Printing it is most of the checker's cost.
    auto finite = [&](double v, const char* what) {
      if (!std::isfinite(v)) broken.push_back(std::string(what) + " is not finite");
    };
    finite(app.engine.waiting, "engine.waiting");
    finite(app.engine.playing_time, "engine.playing_time");
    for (const tonerain::NoteLine& l : app.engine.note_lines) {
      finite(l.y, "engine.note_lines[].y");
      finite(l.height, "engine.note_lines[].height");
    }
    finite(app.curtain.position_x, "shell.curtain_position_x");
    finite(app.curtain.speed, "shell.curtain_speed");
    finite(app.menu.settings.volume, "shell.volume");
    if (app.session) {
      finite(app.session->time_left, "shell.time_left");
      finite(app.session->zumi.x, "zumi.x");
      finite(app.session->zumi.y, "zumi.y");
      for (const Gnatling& g : app.session->gnatlings) {
        finite(g.x, "gnatlings[].x");
        finite(g.y, "gnatlings[].y");
      }
    }
  }

  // The note engine: a tune in play has one line per entry, and the entry in play exists.
  const tonerain::EngineState& e = app.engine;
  const auto melody = static_cast<int>(e.melody.size());
  const auto lines = static_cast<int>(e.note_lines.size());
  if (melody > 0) {
    expect(lines == melody, "engine: " + str(lines) + " note lines for a melody of " + str(melody));
    expect(e.playing_note >= 0 && e.playing_note < melody,
           "engine: playing_note " + str(e.playing_note) + " outside a melody of " + str(melody));
  }
  // The frame update reads the line in play whenever lines are left on the track.
  if (lines > 0) {
    expect(e.playing_note >= 0 && e.playing_note < lines,
           "engine: playing_note " + str(e.playing_note) + " outside " + str(lines) + " lines");
  }
  expect(std::isfinite(e.score), "engine: score " + str(e.score));
  if (score_settled) {
    expect(e.score >= script::LOWEST_SCORE && e.score <= script::HIGHEST_SCORE,
           "engine: score " + str(e.score) + " outside 0..100");
  }

  // The game session exists exactly while the game screen is up.
  const bool in_game = app.game_state == GameState::Game;
  expect(app.session.has_value() == in_game,
         std::string("session ") + (app.session ? "present" : "missing") + " on the " +
             std::string(game_state_name(app.game_state)) + " screen");

  // The curtain: a direction of travel, never past the window's right edge, fully open at rest.
  const Curtain& c = app.curtain;
  const int dir = c.direction();
  expect(dir >= -1 && dir <= 1, "curtain: direction " + str(dir));
  expect(c.position_x <= WIDTH, "curtain: position " + str(c.position_x) + " beyond the window");
  if (c.resting()) {
    expect(c.position_x == WIDTH && c.speed == CURTAIN_REST_SPEED,
           "curtain: at rest at " + str(c.position_x) + " with speed " + str(c.speed));
  }

  // A game waits only with its screen up and the curtain at rest, its sounds held with it.
  if (app.paused) {
    expect(app.game_state == GameState::Game && c.resting(),
           "pause: on the " + std::string(game_state_name(app.game_state)) + " screen, curtain " +
               str(dir));
  }
  expect(app.audio.paused() == app.paused,
         "pause: sounds held " + str(app.audio.paused()) + " in a game paused " + str(app.paused));

  // The menu's settings.
  const MenuSettings& m = app.menu.settings;
  expect(m.instruction_page >= 1 && m.instruction_page <= INSTRUCTION_PAGES,
         "menu: instruction page " + str(m.instruction_page));
  expect(m.volume >= script::LOWEST_VOLUME && m.volume <= script::HIGHEST_VOLUME,
         "menu: volume " + str(m.volume));
  // The countdown, the one set-up field a game moves by itself.
  const double left = time_left(app);
  expect(left >= script::LOWEST_TIME_LEFT && left <= script::HIGHEST_TIME_LEFT,
         "countdown: " + str(left) + " outside the game's range");
  return broken;
}

}  // namespace buzz::soak
