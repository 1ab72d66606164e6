// A headless game played through the real shell with the recorder watching, as the game's own
// loop runs it: a fresh seed for each game, real SDL events into the real dispatch. Every state
// and sound is written down as the driver would print them, to compare with a replay.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../app/menu_fixture.hpp"
#include "../input_events.hpp"
#include "app.hpp"
#include "driver.hpp"
#include "game/swarm.hpp"
#include "replay/recorder.hpp"
#include "replay/script_header.hpp"
#include "shell.hpp"

namespace buzz::replay_testing {

using nlohmann::json;

// Where a game's own file begins and ends in the session: the frame counter after the frame
// whose events lowered the curtain over the menu, and after the frame that rested on the result.
struct GameSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

class RecordedPlay {
 public:
  RecordedPlay(replay::RecorderOptions options, std::uint32_t seed = 7)
      : app(menu_testing::headless_options(), seed),
        recorder(with_seed(std::move(options), seed), errors) {
    start_up(app);
    app.observer = &recorder;
    app.audio.set_observer([this](const SoundEvent& e) {
      sounds.push_back(json::parse(script::sound_json(app.frame, e).dump()));
    });
  }

  // The session's header names the seed the game started with, as the game's own does.
  static replay::RecorderOptions with_seed(replay::RecorderOptions options, std::uint32_t seed) {
    options.seed = seed;
    return options;
  }

  ~RecordedPlay() {
    app.observer = nullptr;
    app.audio.set_observer(nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // One frame as the game's loop runs it.
  void frame(double dt) {
    if (!app.running) return;
    if (!app.next_game_seed) app.next_game_seed = seeds();
    run_frame(app, dt);
    // The driver stops at the close: nothing after it is read, no `state` either.
    if (app.running) states.push_back(json::parse(script::state_json(app).dump()));
    const bool result = app.game_state == GameState::Win || app.game_state == GameState::Lose;
    if (!in_game && app.game_state == GameState::Menu &&
        app.curtain.phase == CurtainPhase::Closing) {
      in_game = true;
      games.push_back({app.frame, 0});
    } else if (in_game && result && app.curtain.resting()) {
      in_game = false;
      games.back().end = app.frame;
    }
  }
  void frames(int n, double dt) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  // Frames until the curtain rests on `state`.
  void settle_on(GameState state, double dt) {
    for (int i = 0; i < 5000 && app.running; ++i) {
      if (app.game_state == state && app.curtain.resting()) return;
      frame(dt);
    }
    FAIL() << "never rested on " << game_state_name(state);
  }

  void key(SDL_Scancode code, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    testing_input::push_key(code, down, repeat, mod);
  }
  void tap(SDL_Scancode code) {
    key(code, true);
    key(code, false);
  }
  void move(int x, int y) { testing_input::push_move(x, y); }
  void click(int x, int y, int button = 1) { testing_input::push_click(x, y, button); }
  void close() { testing_input::push_close(); }
  void press_button(const char* name) {
    const Rect& r = app.menu.buttons.at(name).collision;
    move(r.x + r.w / 2, r.y + r.h / 2);
    click(r.x + r.w / 2, r.y + r.h / 2);
  }

  // Zumi toward the nearest gnatling that strays while some do, else down and out with them.
  void shepherd() {
    const GameSession& s = *app.session;
    const Vec2 z = s.zumi.get_position();
    const Gnatling* stray = nullptr;
    double nearest = 1e9;
    for (const Gnatling& g : s.gnatlings) {
      const double d = distance(z, g.get_position());
      if (d > FOLLOW_RADIUS * 0.5 && d < nearest) {
        nearest = d;
        stray = &g;
      }
    }
    if (stray) {
      move(static_cast<int>(stray->x), static_cast<int>(stray->y));
    } else {
      move(480, 722);
    }
  }

  // A game given up or timed out with keys pressed on the way, at long and odd frame times.
  void lose_a_game() {
    press_button("PLAY");
    frame(0.25);
    settle_on(GameState::Game, 0.1);
    move(500, 500);
    click(500, 500);  // Zumi walks
    frame(0.5);
    for (int round = 0; round < 400 && app.session; ++round) {
      const SDL_Scancode k = round % 3 == 0   ? SDL_SCANCODE_A
                             : round % 3 == 1 ? SDL_SCANCODE_S
                                              : SDL_SCANCODE_D;
      key(k, true);
      frame(round % 2 ? 1.0 : 0.37);
      key(k, false);
      move(100 + (round * 37) % 800, 200 + (round * 53) % 500);
      frame(0.9);
    }
  }

  // Autoplay keeps the score up while Zumi gathers the swarm and takes it out at the bottom.
  void win_a_game() {
    press_button("AUTO_PLAY");
    frame(1.0 / 60);
    press_button("PLAY");
    frame(1.0 / 60);
    settle_on(GameState::Game, 1.0 / 60);
    // Past the last wave, as the driver's won game does it: the line goes into the recording.
    recorder.set_up(app, "set time_left 59");
    move(500, 500);
    if (!app.session->zumi.moving) click(500, 500);
    for (int step = 0; step < 400 && app.session; ++step) {
      shepherd();
      for (int f = 0; f < 10 && app.session; ++f) frame(step % 2 ? 0.05 : 1.0 / 30);
    }
  }

  App app;
  std::ostringstream errors;
  replay::Recorder recorder;
  std::mt19937 seeds{11};
  std::vector<json> states;  // after each frame, as `state` prints it
  std::vector<json> sounds;
  std::vector<GameSpan> games;
  bool in_game = false;
};

// The script with a `state` after every frame, so that a replay prints every state.
// The real window's own events, as SDL sends them when the player looks away and back.
inline void push_window_event(const App& app, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(app.platform.window());
  SDL_PushEvent(&e);
}

inline std::string with_every_state(const std::string& script) {
  std::istringstream in(script);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string command;
    int count = 0;
    if (words >> command && command == "frames" && words >> count) {
      for (int i = 0; i < count; ++i) out += "frames 1\nstate\n";
    } else {
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace buzz::replay_testing
