// The soak: many whole games in a row with random input and frame times, every frame checked.
//
// The suite runs a short soak of two games, one of them won. A long one runs by hand with
// BUZZ_SOAK_GAMES (and optionally BUZZ_SOAK_SECONDS, the least game time, and BUZZ_SOAK_SEED),
// printing its figures and the resident memory every 25 games; see docs/FUZZING.md.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../app/menu_fixture.hpp"
#include "invariants.hpp"
#include "player.hpp"
#include "shell.hpp"

namespace buzz::soak {
namespace {

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string first_failures(const Player& player) {
  std::string text;
  for (std::size_t i = 0; i < player.failures().size() && i < 8; ++i) {
    text += player.failures()[i] + "\n";
  }
  return text;
}

TEST(Soak, ManyGamesInARowKeepEveryInvariantAndCloseCleanly) {
  const bool long_run = std::getenv("BUZZ_SOAK_GAMES") != nullptr;
  const long games = env_number("BUZZ_SOAK_GAMES", 2);
  const double seconds = static_cast<double>(env_number("BUZZ_SOAK_SECONDS", 0));
  const auto seed = static_cast<std::uint32_t>(env_number("BUZZ_SOAK_SEED", 7));

  App app(menu_testing::headless_options(), seed);
  start_up(app);
  Player player(app);
  SeededChoices choices(seed);
  while (player.running() && (player.tally().games < games || player.tally().game_time < seconds)) {
    const int before = player.tally().games;
    player.play_game(choices);
    // Every planned game reaches its result screen and comes back to the menu.
    ASSERT_EQ(player.tally().games, before + 1) << first_failures(player);
    if (long_run && player.tally().games % 25 == 0) {
      const Tally& t = player.tally();
      std::printf("games %d wins %d losses %d frames %llu game_time_s %.0f rss_kb %ld\n", t.games,
                  t.wins, t.losses, static_cast<unsigned long long>(t.frames), t.game_time,
                  resident_kb());
      std::fflush(stdout);
    }
  }
  ASSERT_TRUE(player.failures().empty()) << "seed " << seed << "\n" << first_failures(player);
  player.close();
  EXPECT_FALSE(app.running) << "the window close did not stop the game";
  EXPECT_TRUE(player.failures().empty()) << first_failures(player);

  const Tally& t = player.tally();
  std::printf("soak seed %u: %d games (%d won, %d lost), %llu frames, %.0f s of game time\n", seed,
              t.games, t.wins, t.losses, static_cast<unsigned long long>(t.frames), t.game_time);
  // Every game ends on a result screen; at least the given-up and timed-out ones are lost.
  EXPECT_EQ(t.wins + t.losses, t.games);
  EXPECT_GT(t.losses, 0);
  // The suite's seed plays one game given up and one led to a win by the shepherd, so the short
  // run also goes through a won game's end: the swarm flying off, the win screen and its sound.
  if (!long_run) {
    EXPECT_GT(t.wins, 0) << "the shepherd no longer wins the suite's game";
  }
}

}  // namespace
}  // namespace buzz::soak
