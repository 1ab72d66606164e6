// The hash a recording's checks carry: 64-bit FNV-1a over a fixed order of little-endian values,
// the same on every system, equal for equal states and different when any part it covers differs.
#include "replay/state_hash.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "../app/menu_fixture.hpp"
#include "app.hpp"
#include "replay/drift.hpp"
#include "shell.hpp"

namespace buzz::replay {
namespace {

// The published FNV-1a 64 test vectors.
TEST(StateHash, Fnv1a64GivesTheKnownVectors) {
  const struct {
    std::string_view text;
    std::uint64_t hash;
  } vectors[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"foobar", 0x85944171f73967e8ULL},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.text);
    EXPECT_EQ(fnv1a64(v.text), v.hash);
  }
  EXPECT_EQ(hash_text(0x85944171f73967e8ULL), "85944171f73967e8");
  EXPECT_EQ(hash_text(0xaULL), "000000000000000a");
}

// Values go in least significant byte first whatever the machine, a double by its bits.
TEST(StateHash, ValuesAreFedAsLittleEndianBytes) {
  StateHasher word;
  word.u32(0x72616f66);  // "foar"
  word.u8('b');
  word.u8('a');
  word.u8('r');
  EXPECT_EQ(word.value(), fnv1a64("foarbar"));

  StateHasher wide;
  wide.u64(0x7261626f6f66ULL);  // "foobar", then two zero bytes
  EXPECT_EQ(wide.value(), fnv1a64(std::string_view("foobar\0\0", 8)));

  StateHasher one, bits;
  one.f64(1.0);
  bits.u64(0x3ff0000000000000ULL);
  EXPECT_EQ(one.value(), bits.value());
  StateHasher zero, negative_zero;
  zero.f64(0.0);
  negative_zero.f64(-0.0);
  EXPECT_NE(zero.value(), negative_zero.value());
}

// A game up with its swarm, Zumi walking, lines on the track and the spotlight running.
struct GameUp {
  explicit GameUp(std::uint32_t seed) : app(menu_testing::headless_options(), seed) {
    start_up(app);
    app.next_game_seed = seed;
    lower_curtain(app);
    for (int i = 0; i < 600 && !(app.game_state == GameState::Game && app.curtain.resting()); ++i) {
      run_frame(app, 1.0 / 60);
    }
    hand_input(app, {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, {600, 500}});
    hand_input(app, {Input::Kind::Click, SDL_SCANCODE_UNKNOWN, {600, 500}, 1});
    hand_input(app, {Input::Kind::KeyDown, SDL_SCANCODE_A});
    for (int i = 0; i < 40; ++i) run_frame(app, 1.0 / 60);
  }
  App app;
};

TEST(StateHash, IsEqualForEqualStatesAndChangesWithEveryPartItCovers) {
  GameUp twin(21);
  const std::uint64_t as_played = state_hash(twin.app);
  {
    GameUp again(21);
    ASSERT_EQ(again.app.game_state, GameState::Game);
    ASSERT_TRUE(again.app.session && !again.app.session->gnatlings.empty());
    ASSERT_FALSE(again.app.engine.note_lines.empty());
    EXPECT_EQ(state_hash(again.app), as_played) << "two games played alike";
    run_frame(again.app, 1.0 / 60);
    EXPECT_NE(state_hash(again.app), as_played) << "one frame further";
  }

  // Each change on a game of its own, so that no case hides in another.
  const struct {
    const char* part;
    std::function<void(App&)> change;
  } cases[] = {
      {"engine: the score", [](App& app) { app.engine.score += 0.5; }},
      {"engine: a note line", [](App& app) { app.engine.note_lines.back().y += 1; }},
      {"engine: the melody", [](App& app) { app.engine.melody.pop_back(); }},
      {"engine: the time into the note", [](App& app) { app.engine.playing_time += 1e-9; }},
      {"zumi: her place", [](App& app) { app.session->zumi.x += 1; }},
      {"zumi: her walk", [](App& app) { app.session->zumi.moving = !app.session->zumi.moving; }},
      {"zumi: her animation's time",
       [](App& app) { app.session->zumi.animator.selected().time_count += 0.01; }},
      {"a gnatling: its place", [](App& app) { app.session->gnatlings.back().y += 1; }},
      {"a gnatling: its first place",
       [](App& app) { app.session->gnatlings.front().first_position.x += 1; }},
      {"the swarm: one gnatling less", [](App& app) { app.session->gnatlings.pop_back(); }},
      {"countdown", [](App& app) { app.session->time_left -= 0.25; }},
      {"screen", [](App& app) { app.game_state = GameState::Lose; }},
      {"screen: the pause", [](App& app) { app.paused = true; }},
      {"screen: the pointer", [](App& app) { app.mouse_pos.x += 1; }},
      {"curtain: its place", [](App& app) { app.curtain.position_x -= 1; }},
      {"curtain: its phase", [](App& app) { app.curtain.phase = CurtainPhase::Closing; }},
      {"spotlight", [](App& app) { app.spotlight->vignette.state ^= 1; }},
      {"random: one number more drawn", [](App& app) { app.random.uniform_int(0, 3); }},
      {"random: another seed, as many drawn",
       [](App& app) {
         const std::uint64_t drawn = app.random.draws();
         app.random = tonerain::Random(app.random.seed() + 1);
         for (std::uint64_t i = 0; i < drawn; ++i) app.random.uniform_int(0, 3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    GameUp game(21);
    c.change(game.app);
    EXPECT_NE(state_hash(game.app), as_played);
  }
}

}  // namespace
}  // namespace buzz::replay
