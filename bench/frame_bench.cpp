// Frame cost of the real update and draw phases, headless on the software
// renderer: the menu with the practice track, a game with a full swarm, and
// the frame that builds a wave (80 frame files, from the shared cache); and a recording's check.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/swarm.hpp"
#include "replay/state_hash.hpp"
#include "system/headless.hpp"
#include "shell.hpp"

namespace {

using namespace buzz;

App& headless_app() {
  use_headless_drivers();
  static App app(PlatformOptions{BUZZ_DATA_DIR, true, true}, 7);
  static bool started = false;
  if (!started) {
    start_up(app);
    started = true;
  }
  return app;
}

void reset_to_menu(App& app) {
  if (app.game_state == GameState::Game) stop_game(app);
  app.game_state = GameState::Menu;
  app.curtain.phase = CurtainPhase::Resting;
  app.menu.settings.autoplay = false;
}

void BM_MenuFrameWithAutoplay(benchmark::State& state) {
  App& app = headless_app();
  reset_to_menu(app);
  app.menu.settings.autoplay = true;
  tonerain::reset_tonerain(app.engine);
  tonerain::create_tonerain(app.engine);
  for (auto _ : state) {
    update(app, 1.0 / 60);
    draw(app);
  }
}
BENCHMARK(BM_MenuFrameWithAutoplay)->Unit(benchmark::kMicrosecond);

void BM_GameFrameWithSixtyGnatlings(benchmark::State& state) {
  App& app = headless_app();
  reset_to_menu(app);
  start_game(app);
  app.game_state = GameState::Game;
  for (int wave = 0; wave < 5; ++wave) {
    auto more = set_gnatlings(app.gfx, app.random, 10);
    app.session->gnatlings.insert(app.session->gnatlings.end(), more.begin(), more.end());
  }
  app.engine.score = 100;
  app.session->time_left = 59;  // past the last wave
  for (auto _ : state) {
    update(app, 1.0 / 60);
    draw(app);
    app.session->time_left = 59;
  }
  stop_game(app);
  app.game_state = GameState::Menu;
}
BENCHMARK(BM_GameFrameWithSixtyGnatlings)->Unit(benchmark::kMicrosecond);

void BM_BuildAWave(benchmark::State& state) {
  App& app = headless_app();
  for (auto _ : state) {
    benchmark::DoNotOptimize(set_gnatlings(app.gfx, app.random, 10));
  }
}
BENCHMARK(BM_BuildAWave)->Unit(benchmark::kMicrosecond);

void BM_StartAGame(benchmark::State& state) {
  App& app = headless_app();
  for (auto _ : state) {
    start_game(app);
    stop_game(app);
  }
}
BENCHMARK(BM_StartAGame)->Unit(benchmark::kMicrosecond);

// A recording's check: the hash of the whole state with the largest swarm and a full track, which
// the recorder takes once every 60 frames and a replay once for each check it passes.
void BM_StateHashSixtyGnatlings(benchmark::State& state) {
  App& app = headless_app();
  reset_to_menu(app);
  start_game(app);
  app.game_state = GameState::Game;
  for (int wave = 0; wave < 5; ++wave) {
    auto more = set_gnatlings(app.gfx, app.random, 10);
    app.session->gnatlings.insert(app.session->gnatlings.end(), more.begin(), more.end());
  }
  tonerain::create_tonerain(app.engine);
  for (auto _ : state) benchmark::DoNotOptimize(replay::state_hash(app));
  stop_game(app);
  app.game_state = GameState::Menu;
}
BENCHMARK(BM_StateHashSixtyGnatlings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
