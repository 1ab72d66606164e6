// Whole games through the scenario driver: menu, game, result screen, menu.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "driver_process.hpp"

namespace buzz {
namespace {

using namespace script_testing;

// "Играть" is anchored at (200, 100); its rectangle spans y 25..99.
constexpr const char* CLICK_PLAY = "move 200 80\nclick 200 80\n";
// Closing takes about 2 s and opening about 2 s more at 60 frames a second.
constexpr int CURTAIN_PASS_FRAMES = 260;

struct Rgb {
  int r, g, b;
};

Rgb pixel(SDL_Surface* s, int x, int y) {
  Uint8 r, g, b;
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 v = 0;
  std::memcpy(&v, p, s->format->BytesPerPixel);
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

bool is_dark(Rgb c) { return c.r + c.g + c.b < 150; }

// Dark and light pixels in a box: the countdown is black with a white outline.
std::pair<int, int> dark_and_light(SDL_Surface* s, SDL_Rect box) {
  int dark = 0, light = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      const Rgb c = pixel(s, x, y);
      dark += is_dark(c);
      light += c.r > 240 && c.g > 240 && c.b > 240;
    }
  }
  return {dark, light};
}

int count_near(SDL_Surface* s, SDL_Rect box, Rgb want, int tolerance) {
  int n = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      const Rgb c = pixel(s, x, y);
      n += std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
    }
  }
  return n;
}

struct Shot {
  explicit Shot(const std::filesystem::path& file) : surface(IMG_Load(file.c_str())) {}
  ~Shot() { SDL_FreeSurface(surface); }
  SDL_Surface* surface;
};

TEST(GameScript, AGameLostAtTheTimeOutEndsOnTheLoseScreenAndComesBackToTheMenu) {
  const auto dir = temp_dir();
  const std::string script = std::string(CLICK_PLAY) + "frames 1\nstate\n" +
                             "frames " + std::to_string(CURTAIN_PASS_FRAMES) + "\nstate\n" +
                             "shot " + (dir / "game.png").string() + "\n" +
                             // The swarm is scattered over the upper field, far from Zumi.
                             "set time_left 1.5\nframes 100\nstate\nframes " +
                             std::to_string(CURTAIN_PASS_FRAMES) + "\nstate\n" +
                             "shot " + (dir / "lose.png").string() + "\n" +
                             "click 500 400\nframes " + std::to_string(CURTAIN_PASS_FRAMES) +
                             "\nstate\n";
  const RunResult r = run_script(script);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 5u);

  EXPECT_EQ(r.states[0]["shell"]["curtain_direction"], -1);
  EXPECT_EQ(r.states[0]["shell"]["game_state"], "Menu");

  const json& game = r.states[1];
  EXPECT_EQ(game["shell"]["game_state"], "Game");
  EXPECT_EQ(game["shell"]["curtain_direction"], 0);
  EXPECT_EQ(game["gnatlings"].size(), 10u);
  EXPECT_EQ(game["zumi"]["moving"], false);
  EXPECT_LT(game["shell"]["time_left"].get<double>(), 146.0);
  EXPECT_GT(game["shell"]["time_left"].get<double>(), 140.0);

  // The time is up and the swarm is not gathered: the curtain closes.
  const json& timed_out = r.states[2];
  EXPECT_LE(timed_out["shell"]["time_left"].get<double>(), 0.0);
  EXPECT_EQ(timed_out["shell"]["curtain_direction"], -1);
  EXPECT_EQ(timed_out["gnatlings"].size(), 10u);

  const json& lost = r.states[3];
  EXPECT_EQ(lost["shell"]["game_state"], "Lose");
  EXPECT_EQ(lost["zumi"], nullptr);
  EXPECT_EQ(lost["gnatlings"], nullptr);
  EXPECT_EQ(count_sounds(r.sounds, "lose", "play"), 1);
  EXPECT_EQ(count_sounds(r.sounds, "win", "play"), 0);
  EXPECT_EQ(r.states[4]["shell"]["game_state"], "Menu");

  // The game screen: the countdown at the top centre, the note track at the bottom left over everything.
  Shot shot_game(dir / "game.png");
  ASSERT_NE(shot_game.surface, nullptr);
  const auto [dark, light] = dark_and_light(shot_game.surface, {470, 18, 60, 34});
  EXPECT_GT(dark, 30);
  EXPECT_GT(light, 30);
  const Rgb bar = pixel(shot_game.surface, 60, 704);
  EXPECT_EQ(bar.r, 211);
  EXPECT_EQ(bar.g, 211);
  EXPECT_EQ(bar.b, 211);

  // The lose screen: its line of text in the darker pink at the bottom centre.
  Shot shot_lose(dir / "lose.png");
  ASSERT_NE(shot_lose.surface, nullptr);
  EXPECT_GT(count_near(shot_lose.surface, {300, 640, 400, 60}, {194, 141, 178}, 6), 200);
  EXPECT_GT(count_near(shot_lose.surface, {300, 640, 400, 64}, {146, 80, 97}, 6), 100);
}

TEST(GameScript, WavesJoinTheSwarmAsTheCountdownPassesTheirSeconds) {
  const std::string script = std::string(CLICK_PLAY) + "frames " +
                             std::to_string(CURTAIN_PASS_FRAMES) + "\nset time_left 120.5\n" +
                             "frames 2\nstate\nset time_left 40.5\nframes 2\nstate\n";
  const RunResult r = run_script(script);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u);
  EXPECT_EQ(r.states[0]["gnatlings"].size(), 20u);
  EXPECT_EQ(r.states[1]["gnatlings"].size(), 20u);
  // Colours start again at blue with every wave.
  EXPECT_EQ(r.states[0]["gnatlings"][10]["type"], 1);
  EXPECT_EQ(r.states[0]["gnatlings"][11]["type"], 2);
}

}  // namespace
}  // namespace buzz
