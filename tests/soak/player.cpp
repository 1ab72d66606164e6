#include "player.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "../input_events.hpp"
#include "invariants.hpp"
#include "shell.hpp"

namespace buzz::soak {

namespace {

// The keys the game listens to, and a few it does not.
constexpr std::array keys{SDL_SCANCODE_A,      SDL_SCANCODE_S,     SDL_SCANCODE_D,
                          SDL_SCANCODE_ESCAPE, SDL_SCANCODE_SPACE, SDL_SCANCODE_Q,
                          SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT};

// Frame times from a 144 Hz screen to a stall of a second and a half.
constexpr std::array frame_times{1.0 / 144, 1.0 / 60, 1.0 / 30, 0.1, 0.25, 0.75, 1.5};

// Countdowns a test set-up writes: a time-out now or soon, the waves' thresholds, a full game.
constexpr std::array time_lefts{0.0, 0.3, 2.5, 20.5, 59.0, 60.5, 146.0};

constexpr std::array menu_keys{"PLAY",   "EASY_MODE", "AUTO_PLAY",  "ONE_KEY",
                               "LOUDER", "QUIETER",   "INSTRUCTION"};

bool reaches_engine(SDL_Scancode code) {
  return code == SDL_SCANCODE_A || code == SDL_SCANCODE_S || code == SDL_SCANCODE_D;
}

Point centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

}  // namespace

std::uint32_t ByteChoices::pick(std::uint32_t n) {
  std::uint32_t v = 0;
  const int bytes = n > 256 ? 2 : 1;
  for (int i = 0; i < bytes; ++i) {
    v = v << 8 | (at_ < size_ ? data_[at_] : 0);
    ++at_;
  }
  return v % n;
}

void Player::key(SDL_Scancode code, bool down, bool repeat) {
  testing_input::push_key(code, down, repeat);
  events_queued_ = true;
  if (reaches_engine(code)) engine_keys_queued_ = true;
}

void Player::move(int x, int y) {
  testing_input::push_move(x, y);
  events_queued_ = true;
}

void Player::click(int x, int y, int button) {
  testing_input::push_click(x, y, button);
  events_queued_ = true;
}

void Player::click_button(const char* name) {
  const Point p = centre(app_.menu.buttons.at(name).collision);
  move(p.x, p.y);
  click(p.x, p.y);
}

bool Player::frame() {
  if (!running()) return false;
  const bool resting_before = app_.curtain.resting();
  run_frame(app_, dt_);
  ++tally_.frames;
  tally_.game_time += dt_;
  // The engine has clamped the score once a quiet frame ran its update with the curtain at rest.
  if (engine_keys_queued_) {
    score_settled_ = false;
  } else if (!events_queued_ && resting_before && app_.curtain.resting()) {
    score_settled_ = true;
  }
  engine_keys_queued_ = events_queued_ = false;

  if (app_.game_state != last_state_) {
    if (app_.game_state == GameState::Win || app_.game_state == GameState::Lose) {
      ++tally_.games;
      (app_.game_state == GameState::Win ? tally_.wins : tally_.losses) += 1;
    }
    last_state_ = app_.game_state;
  }
  for (const std::string& broken : broken_invariants(app_, score_settled_)) {
    failures_.push_back("frame " + std::to_string(app_.frame) + ": " + broken);
  }
  return running();
}

void Player::random_dt(Choices& choices) {
  const std::uint32_t i = choices.pick(frame_times.size() + 1);
  // Now and then any time in between, not only the table's.
  dt_ = i < frame_times.size() ? frame_times[i]
                               : 1.0 / 144 + (1.5 - 1.0 / 144) * choices.pick(1000) / 999.0;
}

void Player::shepherd() {
  if (!app_.session) return;
  // Toward the gnatling farthest from Zumi while some stray, else down and out with the swarm.
  const GameSession& s = *app_.session;
  const Vec2 z = s.zumi.get_position();
  const Gnatling* stray = nullptr;
  double worst = FOLLOW_RADIUS * 0.5;
  for (const Gnatling& g : s.gnatlings) {
    const double d = distance(z, g.get_position());
    if (d > worst) {
      worst = d;
      stray = &g;
    }
  }
  if (stray) {
    move(static_cast<int>(stray->x), static_cast<int>(stray->y));
  } else {
    move(480, 722);
  }
}

void Player::act(Choices& choices) {
  switch (choices.pick(12)) {
    case 0:
      key(keys[choices.pick(keys.size())], true, choices.pick(4) == 0);
      break;
    case 1:
      key(keys[choices.pick(keys.size())], false);
      break;
    case 2:
      move(static_cast<int>(choices.pick(WIDTH + 100)) - 50,
           static_cast<int>(choices.pick(HEIGHT + 100)) - 50);
      break;
    case 3:
      click(static_cast<int>(choices.pick(WIDTH)), static_cast<int>(choices.pick(HEIGHT)),
            1 + static_cast<int>(choices.pick(5)));
      break;
    case 4: {
      const std::uint32_t i = choices.pick(app_.menu.buttons.size());
      auto it = app_.menu.buttons.begin();
      std::advance(it, i);
      const Point p = centre(it->second.collision);
      click(p.x, p.y, choices.pick(4) == 0 ? 3 : 1);
      break;
    }
    case 5: {
      const std::uint32_t i = choices.pick(app_.menu.instruction_buttons.size());
      auto it = app_.menu.instruction_buttons.begin();
      std::advance(it, i);
      const Point p = centre(it->second.collision);
      click(p.x, p.y);
      break;
    }
    case 6:
      random_dt(choices);
      break;
    case 7:
      for (std::uint32_t n = 1 + choices.pick(48); n > 0 && frame(); --n) {
      }
      break;
    case 8:
      set_time_left(app_, time_lefts[choices.pick(time_lefts.size())]);
      break;
    case 9:
      key(SDL_SCANCODE_ESCAPE, true);
      key(SDL_SCANCODE_ESCAPE, false);
      break;
    case 10:
      shepherd();
      break;
    default:
      // A close now and then ends the run early, at whatever moment it comes.
      if (choices.pick(8) == 0) close();
      break;
  }
}

void Player::random_input(Choices& choices) {
  for (std::uint32_t n = choices.pick(12); n > 0 && running(); --n) {
    switch (choices.pick(5)) {
      case 0:
      case 1:
        key(keys[choices.pick(3)], true);
        frame();
        key(keys[choices.pick(3)], false);
        break;
      case 2:
        move(static_cast<int>(choices.pick(WIDTH)), static_cast<int>(choices.pick(HEIGHT)));
        break;
      case 3:
        click(static_cast<int>(choices.pick(WIDTH)), static_cast<int>(choices.pick(HEIGHT)),
              1 + static_cast<int>(choices.pick(5)));
        break;
      default:
        random_dt(choices);
        break;
    }
    for (std::uint32_t f = 1 + choices.pick(20); f > 0 && frame(); --f) {
    }
  }
}

bool Player::settle_on(GameState state, int max_frames) {
  for (int i = 0; i < max_frames && running(); ++i) {
    if (app_.game_state == state && app_.curtain.resting()) return true;
    frame();
  }
  return app_.game_state == state && app_.curtain.resting();
}

void Player::play_game(Choices& choices) {
  // The menu: switches, volume and pages pressed at random, keys on the practice track.
  for (std::uint32_t n = choices.pick(6); n > 0 && running(); --n) {
    click_button(menu_keys[1 + choices.pick(menu_keys.size() - 1)]);
    if (app_.menu.settings.show_instruction && choices.pick(2) == 0) {
      const Point p = centre(app_.menu.instruction_buttons.at("NEXT_PAGE").collision);
      click(p.x, p.y);
    }
    frame();
  }
  random_input(choices);

  enum class Plan { GiveUp, TimeOut, Win };
  const auto plan = static_cast<Plan>(choices.pick(3));
  if (plan == Plan::Win && !app_.menu.settings.autoplay && running()) {
    click_button("AUTO_PLAY");
    frame();
  }
  dt_ = 1.0 / 60;
  if (!settle_on(GameState::Menu)) return;
  click_button("PLAY");
  if (!settle_on(GameState::Game)) return;

  switch (plan) {
    case Plan::GiveUp:
      random_input(choices);
      if (app_.game_state == GameState::Game && app_.curtain.resting()) {
        key(SDL_SCANCODE_ESCAPE, true);
        key(SDL_SCANCODE_ESCAPE, false);
      }
      break;
    case Plan::TimeOut:
      random_input(choices);
      if (app_.session) set_time_left(app_, time_lefts[choices.pick(3)]);
      break;
    case Plan::Win: {
      // Past the last wave, then lead the swarm: a click starts Zumi's walk.
      set_time_left(app_, 59);
      const Point p{500, 500};
      move(p.x, p.y);
      if (!app_.session->zumi.moving) click(p.x, p.y);
      dt_ = choices.pick(4) == 0 ? 1.0 / 144 : 1.0 / 60;
      for (int step = 0; step < 400 && app_.session && running(); ++step) {
        shepherd();
        for (int f = 0; f < 15 && app_.session && frame(); ++f) {
        }
      }
      // Not won by then: the countdown runs out.
      if (app_.session) set_time_left(app_, 0);
      break;
    }
  }
  dt_ = 1.0 / 60;
  for (int i = 0; i < 4000 && running(); ++i) {
    const bool result = app_.game_state == GameState::Win || app_.game_state == GameState::Lose;
    if (result && app_.curtain.resting()) break;
    frame();
  }
  // The result screen: a little input, then any click goes back to the menu.
  random_input(choices);
  if (app_.curtain.resting()) click(static_cast<int>(choices.pick(WIDTH)), 10);
  settle_on(GameState::Menu);
}

void Player::close() {
  testing_input::push_close();
  events_queued_ = true;
  frame();
}

void replay(Player& player, const std::uint8_t* data, std::size_t size) {
  ByteChoices choices(data, size);
  while (!choices.exhausted() && player.running() && player.tally().frames < MAX_INPUT_FRAMES) {
    player.act(choices);
  }
  player.frame();
}

void restart(App& app, std::uint32_t seed) {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  app.game_state = GameState::Menu;
  app.curtain = Curtain{};
  app.menu = make_menu();
  app.session.reset();
  app.last_game = GameRecord{};
  app.engine = tonerain::EngineState{};
  app.random = tonerain::Random(seed);
  app.spotlight = build_spotlight(app.gfx);
  app.mouse_pos = {0, 0};
  app.current_note = tonerain::Note::Pause;
  app.running = true;
  app.frame = 0;
}

long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

}  // namespace buzz::soak
