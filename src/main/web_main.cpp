// The game in a browser tab. The page owns the loop: it calls one live frame per animation frame
// of its own (requestAnimationFrame), so nothing here waits. The data folder comes packed with
// the page and mounted at /data; it is checked against its manifest as on the desktop.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "app.hpp"
#include "live_loop.hpp"
#include "data_check/manifest.hpp"
#include "shared/game_data.hpp"
#include "shell.hpp"

namespace {

using namespace buzz;

constexpr const char* program = "buzzabout";
constexpr const char* data_dir = "/data";

// The page's animation frames pace the game: the frame clock measures the time between them and
// never sleeps, as a sleep would only hold the whole page up.
class PagePacedTimer final : public FrameTimer {
 public:
  Clock::time_point now() override { return Clock::now(); }
  void sleep_until(Clock::time_point /*deadline*/) override {}
};

struct Game {
  explicit Game(std::uint32_t seed)
      : app(PlatformOptions{.data_dir = data_dir, .page_canvas = true}, seed) {}
  App app;
  PagePacedTimer timer;
  std::optional<LiveLoop> loop;  // once start-up is done, as its clock starts then
};

// Says what stopped the game where the page shows it (its error output).
void report(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// Lives for as long as the page: the page's loop keeps calling frames after main has returned.
std::optional<Game> game;

void frame() {
  try {
    if (game->loop->step()) return;
  } catch (const std::exception& e) {
    report(e.what());
  }
  emscripten_cancel_main_loop();
  game.reset();
  std::fprintf(stderr, "%s: the game is over; reload the page to play again\n", program);
}

}  // namespace

int main() {
  // The page's data comes without the sharp pictures: its canvas shows the game at its own size.
  if (const auto problem = verify_data_dir(data_dir, 1, SHARP_IMAGES)) {
    report(*problem);
    return 1;
  }
  try {
    game.emplace(std::random_device{}());
    start_up(game->app);
    // Each game starts from a seed of its own, as on the desktop.
    game->loop.emplace(
        game->app, [] { return std::random_device{}(); }, nullptr, game->timer);
  } catch (const std::exception& e) {
    report(e.what());
    game.reset();
    return 1;
  }
  // The page's own frame rate (0), and main returns at once: the page keeps the loop going.
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
