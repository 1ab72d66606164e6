// Whole games through the scenario driver: menu, game, result screen, menu.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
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
  const auto* p =
      static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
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
  const auto dir = shots_dir();
  const std::string script = std::string(CLICK_PLAY) + "frames 1\nstate\n" + "frames " +
                             std::to_string(CURTAIN_PASS_FRAMES) + "\nstate\n" + "shot game.png\n" +
                             // The swarm is scattered over the upper field, far from Zumi.
                             "set time_left 1.5\nframes 100\nstate\nframes " +
                             std::to_string(CURTAIN_PASS_FRAMES) + "\nstate\n" + "shot lose.png\n" +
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

  // The game screen: the countdown at the top centre, the note track at the bottom left over
  // everything.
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

// A game given up with Escape, and the lose screen up with the curtain at rest.
std::string on_the_lose_screen() {
  return std::string(CLICK_PLAY) + "frames " + std::to_string(CURTAIN_PASS_FRAMES) +
         "\nkey down Escape\nkey up Escape\nframes " + std::to_string(CURTAIN_PASS_FRAMES) +
         "\nstate\n";
}

TEST(GameScript, EnterSpaceAndEscapeLeaveTheLoseScreenForTheMenu) {
  for (const char* key : {"Return", "Space", "Escape"}) {
    SCOPED_TRACE(key);
    const RunResult r =
        run_script(on_the_lose_screen() + "key down " + key + "\nframes 1\nstate\n" + "frames " +
                   std::to_string(CURTAIN_PASS_FRAMES) + "\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    EXPECT_EQ(r.states[0]["shell"]["game_state"], "Lose");
    EXPECT_EQ(r.states[0]["shell"]["curtain_direction"], 0);
    EXPECT_EQ(r.states[1]["shell"]["curtain_direction"], -1);
    EXPECT_EQ(r.states[2]["shell"]["game_state"], "Menu");
    EXPECT_EQ(r.states[2]["shell"]["curtain_direction"], 0);
    // The key is the way on, not a note: nothing reached the engine.
    EXPECT_EQ(r.states[2]["engine"]["playing_now"], false);
  }
}

TEST(GameScript, TheLoseScreenSaysHowToGoOnAfterTwoSecondsAtRest) {
  const auto dir = shots_dir();
  // The curtain came to rest about 20 frames before the state: 1.8 s and 2.2 s at rest.
  const RunResult r =
      run_script(on_the_lose_screen() + "frames 88\nshot early.png\nframes 24\nshot late.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 1u);
  ASSERT_EQ(r.states[0]["shell"]["curtain_direction"], 0);
  Shot early(dir / "early.png");
  Shot late(dir / "late.png");
  ASSERT_NE(early.surface, nullptr);
  ASSERT_NE(late.surface, nullptr);
  // The line, under the result's text, in its colours: the face and the outline.
  const SDL_Rect line{250, 712, 500, 40};
  EXPECT_EQ(count_near(early.surface, line, {194, 141, 178}, 6), 0);
  EXPECT_EQ(count_near(early.surface, line, {146, 80, 97}, 6), 0);
  EXPECT_GT(count_near(late.surface, line, {194, 141, 178}, 6), 100);
  EXPECT_GT(count_near(late.surface, line, {146, 80, 97}, 6), 100);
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

// Zumi's top-left corner and a gnatling's, from a state line.
struct Spot {
  double x, y;
};
Spot zumi_of(const json& s) { return {s["zumi"]["x"].get<double>(), s["zumi"]["y"].get<double>()}; }
Spot spot_of(const json& g) { return {g["x"].get<double>(), g["y"].get<double>()}; }
double apart(Spot a, Spot b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A player who lets autoplay keep the score high and walks Zumi: to the nearest
// gnatling that does not follow yet, waiting whenever her followers fall behind,
// and once all follow, down the trail out of the bottom edge.
TEST(GameScript, AGameWonByWalkingTheSwarmOutEndsOnTheWinScreen) {
  LiveDriver d({"--seed", "5"});
  d.send("move 200 230");
  d.send("click 200 230");  // "Авто (выкл)" → on
  d.send(CLICK_PLAY);
  d.send("frames " + std::to_string(CURTAIN_PASS_FRAMES));
  json s = d.state();
  ASSERT_EQ(s["shell"]["game_state"], "Game");
  ASSERT_EQ(s["shell"]["autoplay"], true);
  // No waves from here on: the test is about bringing a swarm home, not about the clock.
  d.send("set time_left 59");

  const std::size_t first_swarm = s["gnatlings"].size();
  bool walking = false;
  int frames = 0;
  std::size_t fewest = first_swarm;
  while (s["shell"]["game_state"] == "Game" && frames < 20000) {
    const Spot z = zumi_of(s);
    Spot target = z;  // standing still unless something below says otherwise
    bool all_close = true;
    bool laggard = false;
    double nearest = 1e9;
    for (const json& g : s["gnatlings"]) {
      const Spot p = spot_of(g);
      if (p.y > 700) continue;  // already leaving
      const double d_g = apart(z, p);
      all_close = all_close && d_g < 40;
      if (d_g < 250) {
        laggard = laggard || d_g > 90;
      } else if (d_g < nearest) {
        nearest = d_g;
        target = {std::clamp(p.x, 120.0, 850.0), std::clamp(p.y, 110.0, 630.0)};
      }
    }
    if (laggard) {
      target = z;
    } else if (all_close) {
      target = {480, 722};  // the trail's end: the followers cross the leaving line behind her
    }
    d.send("move " + std::to_string(int(target.x)) + " " + std::to_string(int(target.y)));
    if (!walking && s["shell"]["curtain_direction"] == 0) {
      d.send("click " + std::to_string(int(target.x)) + " " + std::to_string(int(target.y)));
      walking = true;
    }
    if (s["shell"]["time_left"].get<double>() < 5) d.send("set time_left 59");
    d.send("frames 15");
    frames += 15;
    s = d.state();
    if (!s["gnatlings"].is_null()) fewest = std::min(fewest, s["gnatlings"].size());
  }
  RecordProperty("frames_to_bring_the_swarm_out", frames);
  ASSERT_NE(s["shell"]["game_state"], "Game")
      << "the swarm was not brought out in " << frames << " frames; " << fewest << " left";
  d.send("frames " + std::to_string(CURTAIN_PASS_FRAMES));
  s = d.state();
  EXPECT_EQ(s["shell"]["game_state"], "Win");
  EXPECT_EQ(s["shell"]["is_win"], true);
  EXPECT_EQ(s["shell"]["autoplay"], false);
  EXPECT_EQ(s["buttons"][2]["text"], "Авто (выкл)");
  EXPECT_EQ(first_swarm, 10u);
  EXPECT_EQ(count_sounds(d.sounds, "win", "play"), 1);
  EXPECT_EQ(count_sounds(d.sounds, "lose", "play"), 0);

  // A click anywhere brings the menu back.
  d.send("click 10 10");
  d.send("frames " + std::to_string(CURTAIN_PASS_FRAMES));
  s = d.state();
  EXPECT_EQ(s["shell"]["game_state"], "Menu");
}

}  // namespace
}  // namespace buzz
