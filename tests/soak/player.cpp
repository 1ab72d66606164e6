#include "player.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

#include "../input_events.hpp"
#include "game/swarm.hpp"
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

// The frame time a game's curtains and result are played at, from a fast screen to a slow
// machine's (random input adds 1/144 s and stalls of up to 1.5 s).
constexpr std::array paces{1.0 / 60, 1.0 / 30, 0.1, 0.25};
// ... and a game led by the shepherd, who looks up every quarter second: at most a tenth of a
// second a frame, so that Zumi and the gnatlings step well under their 10 px stop distance. A
// whole game at 60 frames a second is some 3,000 frames, so most are played at a tenth.
constexpr std::array shepherd_paces{1.0 / 30, 0.1, 0.1, 0.1};
constexpr double SHEPHERD_LOOKS_EVERY = 0.25;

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

void Player::queued(const Input& input) {
  events_queued_ = true;
  if ((input.kind == Input::Kind::KeyDown || input.kind == Input::Kind::KeyUp) &&
      reaches_engine(input.key)) {
    engine_keys_queued_ = true;
  }
}

bool Player::frame() {
  if (!running()) return false;
  const bool resting_before = app_.curtain.resting();
  const bool paused_before = app_.paused;  // a paused game's engine runs no update
  const bool drawn = draw_next_ || draw_every_ == 1 || tally_.frames % draw_every_ == 0;
  if (drawn) {
    run_frame(app_, dt_);
  } else {
    // run_frame without the drawing and the present.
    update(app_, dt_);
    dispatch_events(app_);
    ++app_.frame;
  }
  draw_next_ = false;
  ++tally_.frames;
  tally_.game_time += dt_;
  // The engine has clamped the score once a quiet frame ran its update with the curtain at rest.
  if (engine_keys_queued_) {
    score_settled_ = false;
  } else if (!events_queued_ && resting_before && app_.curtain.resting() && !paused_before) {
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
  for (const std::string& broken : broken_invariants(app_, score_settled_, drawn)) {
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

namespace {

// Zumi's feet, from the top-left corner the pointer leads.
Vec2 feet(Vec2 top_left) { return {top_left.x + ZUMI_FOOT_X, top_left.y + ZUMI_FOOT_Y}; }

// The middle of the meadow, the gap at the bottom and the place above it where the swarm is
// gathered before the walk down (Zumi's top-left corner). Below the gap's bottom line, 700, a
// gnatling leaves for good; Zumi stands lower than that by more than the 10 px at which a
// follower stops, so every follower that reaches her crosses it.
constexpr Vec2 meadow_middle{480, 380};
constexpr Vec2 above_the_gap{480, 560};
constexpr Vec2 out_of_the_gap{480, 724};
// A follower farther than this makes Zumi wait, well inside FOLLOW_RADIUS: she walks at 60 px/s,
// the slowest gnatling at 40.
constexpr double STRAGGLER = 150;
// Gathered enough above the gap to walk down.
constexpr double GATHERED = 60;

// Zumi's feet keep to the mask all the way along the walk.
bool walkable(const PixelMap& mask, Vec2 from, Vec2 to) {
  const double length = distance(from, to);
  const int steps = std::max(1, static_cast<int>(length / 4));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const Vec2 f = feet({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    // Room to the sides only: the gap's way out runs to the last rows Zumi may stand on.
    for (const double dx : {0.0, -6.0, 6.0}) {
      if (!Zumi::check_map_mask(mask, {f.x + dx, f.y})) return false;
    }
  }
  return true;
}

}  // namespace

const std::vector<Vec2>& Player::lookouts() {
  if (lookouts_.empty()) {
    // Worked out once per walk mask and kept for the players that come after (one per fuzz
    // input): every App of a test process loads the same data folder.
    static std::map<const PixelMap*, std::vector<Vec2>> known;
    const PixelMap& mask = app_.game_assets.walk_mask;
    std::vector<Vec2>& places = known[&mask];
    if (places.empty()) {
      // A 20 px grid: fine enough to stand within reach of any stray.
      for (int y = 0; y < HEIGHT; y += 20) {
        for (int x = 0; x < WIDTH; x += 20) {
          const Vec2 p{double(x), double(y)};
          if (walkable(mask, p, meadow_middle)) places.push_back(p);
        }
      }
    }
    lookouts_ = places;
  }
  return lookouts_;
}

void Player::shepherd() {
  if (!app_.session) return;
  const GameSession& s = *app_.session;
  const PixelMap& mask = app_.game_assets.walk_mask;
  const Vec2 z = s.zumi.get_position();
  const auto lead_to = [&](Vec2 goal) {
    // Straight there if the walk stays on the mask, else by way of the middle.
    const Vec2 via = walkable(mask, z, goal) ? goal : meadow_middle;
    move(static_cast<int>(via.x), static_cast<int>(via.y));
  };
  const auto stand_still = [&] { move(static_cast<int>(z.x), static_cast<int>(z.y)); };

  // Followers still above the line where gnatlings leave, and the nearest stray Zumi can reach.
  double straggler = 0;
  double nearest = std::numeric_limits<double>::infinity();
  Vec2 fetch{};
  for (const Gnatling& g : s.gnatlings) {
    const Vec2 p = g.get_position();
    // One below the line is on its way out.
    if (p.y > LEAVING_LINE) continue;
    const double d = distance(z, p);
    if (d < FOLLOW_RADIUS) {
      straggler = std::max(straggler, d);
      continue;
    }
    // The place Zumi can stand nearest to the stray; close enough there to be followed.
    const Vec2* best = nullptr;
    double reach = FOLLOW_RADIUS - 20;
    for (const Vec2& l : lookouts()) {
      const double r = distance(l, p);
      if (r < reach) {
        reach = r;
        best = &l;
      }
    }
    if (best && distance(z, *best) < nearest) {
      nearest = distance(z, *best);
      fetch = *best;
    }
  }

  // On the way down: straight below the place above the gap (she stops within 10 px of a goal).
  const bool in_the_gap = std::abs(z.x - above_the_gap.x) < 15 && z.y > above_the_gap.y - 15;
  if (straggler > STRAGGLER) {
    stand_still();
  } else if (nearest < std::numeric_limits<double>::infinity()) {
    lead_to(fetch);
  } else if (!in_the_gap) {
    lead_to(above_the_gap);
  } else if (z.y < above_the_gap.y + 15 && straggler > GATHERED) {
    stand_still();
  } else {
    lead_to(out_of_the_gap);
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
  dt_ = paces[choices.pick(paces.size())];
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
      dt_ = shepherd_paces[choices.pick(shepherd_paces.size())];
      const int frames_a_look =
          std::max(1, static_cast<int>(std::lround(SHEPHERD_LOOKS_EVERY / dt_)));
      // The countdown, and the time the last gnatlings need to fly off once it has run out.
      const double until = tally_.game_time + 59 + 20;
      while (tally_.game_time < until && app_.session && running()) {
        shepherd();
        for (int f = 0; f < frames_a_look && app_.session && frame(); ++f) {
        }
      }
      // Not won by then: given up (a swarm gathered at the bottom would outlast the countdown).
      if (app_.session && app_.curtain.resting()) {
        key(SDL_SCANCODE_ESCAPE, true);
        key(SDL_SCANCODE_ESCAPE, false);
      }
      break;
    }
  }
  dt_ = paces[choices.pick(paces.size())];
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
  player.draw_every(FUZZ_DRAW_EVERY);
  while (!choices.exhausted() && player.running() && player.tally().frames < MAX_INPUT_FRAMES) {
    player.act(choices);
  }
  player.draw_next();
  player.frame();
}

void restart(App& app, std::uint32_t seed) {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  app.handed_input.clear();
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
  app.next_game_seed.reset();
  app.key_event_ms.reset();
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
