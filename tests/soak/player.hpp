// A player who never tires: random events and frame times fed through SDL's real event queue and
// the game's real frame, with the game's invariants checked after every frame. The soak draws its
// choices from a seeded generator, the fuzz target from the fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app.hpp"

namespace buzz::soak {

// Where the player's choices come from.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number in [0, n), n >= 1.
  virtual std::uint32_t pick(std::uint32_t n) = 0;
  // True once the choices have run out (never for a generator).
  virtual bool exhausted() const = 0;
};

class SeededChoices : public Choices {
 public:
  explicit SeededChoices(std::uint32_t seed) : gen_(seed) {}
  std::uint32_t pick(std::uint32_t n) override {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(gen_);
  }
  bool exhausted() const override { return false; }

 private:
  std::mt19937 gen_;
};

// Bytes read one (or two, for ranges above 256) per choice; zeros once they run out.
class ByteChoices : public Choices {
 public:
  ByteChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t pick(std::uint32_t n) override;
  bool exhausted() const override { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Tally {
  std::uint64_t frames = 0;
  int games = 0;
  int wins = 0;
  int losses = 0;
  double game_time = 0;  // seconds of frame time
};

class Player {
 public:
  explicit Player(App& app) : app_(app) {}

  // One event or frame of the fuzz target's vocabulary: keys, pointer, clicks with any button,
  // menu and page buttons, frame times, frames, time-outs, Escape, a walk toward the swarm, close.
  void act(Choices& choices);
  // A whole game from the menu to the menu again, as one of a few kinds of player would play it:
  // given up with Escape, timed out, or (with autoplay) led to a win, with random input around.
  void play_game(Choices& choices);
  // Closes the window; the game must stop.
  void close();

  // One frame with the events queued so far, then the invariants; false once the run has stopped
  // (the window was closed or an invariant broke).
  bool frame();
  bool running() const { return app_.running && failures_.empty(); }

  // Draw only every `n`-th frame (1, the default, draws them all); the frames in between run the
  // same update and event dispatch without the drawing and present. The fuzz target's volume is
  // in the update and the events; the drawing is still covered by the frames that are drawn.
  void draw_every(std::uint32_t n) { draw_every_ = n > 0 ? n : 1; }
  // The next frame is drawn whatever `draw_every` says.
  void draw_next() { draw_next_ = true; }

  // For a caller that queues the events itself (the script fuzz target): the time of the frames
  // to come, and an input it handed to the game (a key the note engine may judge leaves the
  // score unsettled until a quiet frame).
  void set_dt(double dt) { dt_ = dt; }
  void queued(const Input& input);

  const Tally& tally() const { return tally_; }
  // "frame N: what broke" for every rule broken on the first frame that broke any.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  void key(SDL_Scancode code, bool down, bool repeat = false);
  void move(int x, int y);
  void click(int x, int y, int button = 1);
  void click_button(const char* key);
  void random_input(Choices& choices);
  void random_dt(Choices& choices);
  // One step of a shepherd who wins when she can: Zumi toward the nearest gnatling that does not
  // follow yet, waiting for stragglers, then down through the gap at the bottom with the swarm.
  void shepherd();
  // Where Zumi may be sent: her places (top-left corner, as the pointer leads her) whose feet
  // stand on the walk mask with room around them and from which a straight walk to the meadow's
  // middle never leaves it. Worked out once, from the mask the game loaded.
  const std::vector<Vec2>& lookouts();
  // Frames until the curtain rests on `state`; false if it never does within the bound.
  bool settle_on(GameState state, int max_frames = 4000);

  App& app_;
  Tally tally_;
  std::vector<std::string> failures_;
  double dt_ = 1.0 / 60.0;
  bool engine_keys_queued_ = false;
  bool events_queued_ = false;
  bool score_settled_ = true;
  GameState last_state_ = GameState::Menu;
  std::uint32_t draw_every_ = 1;
  bool draw_next_ = false;
  std::vector<Vec2> lookouts_;
};

// The most frames one fuzz input may run (ten seconds of game at 60 frames a second, more than
// a curtain's close and open), so that the fuzzer runs many inputs rather than a few long ones.
inline constexpr std::uint64_t MAX_INPUT_FRAMES = 600;
// The fuzz target draws every this many frames, and the last frame of every input.
inline constexpr std::uint32_t FUZZ_DRAW_EVERY = 8;

// The fuzz target's run of one input: the bytes as choices of `act` until they run out or the
// frames reach MAX_INPUT_FRAMES, then one last frame, drawn, for the events still queued. The
// frames in between are drawn every FUZZ_DRAW_EVERY.
void replay(Player& player, const std::uint8_t* data, std::size_t size);

// The run back where start-up leaves it (menu, curtain open, fresh engine, settings and seed)
// without loading anything again, and no event left queued: each fuzz input starts alike.
void restart(App& app, std::uint32_t seed = 1);

// The resident memory of this process in kB (VmRSS), 0 where /proc is not there.
long resident_kb();

}  // namespace buzz::soak
