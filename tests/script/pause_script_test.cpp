// A game that waits: pausing and going on through the scenario driver.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "driver_process.hpp"

namespace buzz {
namespace {

using namespace script_testing;

constexpr int CURTAIN_PASS_FRAMES = 260;

// A game in full motion: Zumi walking toward the pointer, the first group of the tune started with
// A (held), the swarm flying, the countdown running.
std::string in_a_game() {
  return "move 200 80\nclick 200 80\nframes " + std::to_string(CURTAIN_PASS_FRAMES) +
         "\nmove 300 600\nclick 300 600\nkey down A\nframes 20\n";
}

// The state without its frame number: what the game is, not when it was asked.
json without_frame(json state) {
  state.erase("frame");
  return state;
}

bool paused(const json& state) { return state["shell"].value("paused", false); }

double time_left(const json& state) { return state["shell"]["time_left"].get<double>(); }

TEST(PauseScript, NothingOfAPausedGameMovesHoweverManyFramesRun) {
  struct Case {
    const char* how;
    bool pauses;
  };
  // The script's pause, the player's P and Pause keys; and a control with no pause, to show the
  // same frames do move a running game.
  for (const Case c : {Case{"pause", true}, Case{"key down P", true}, Case{"key down Pause", true},
                       Case{"# no pause", false}}) {
    SCOPED_TRACE(c.how);
    const RunResult r = run_script(in_a_game() + c.how + "\nframes 1\nstate\nframes 600\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(paused(r.states[0]), c.pauses);
    EXPECT_EQ(r.states[0]["shell"]["game_state"], "Game");
    if (!c.pauses) {
      EXPECT_NE(without_frame(r.states[0]), without_frame(r.states[1]));
      continue;
    }
    // Countdown, note lines, score, Zumi, the swarm and the spotlight: all as they were.
    EXPECT_EQ(without_frame(r.states[0]), without_frame(r.states[1]));
    EXPECT_FALSE(r.states[0]["engine"]["note_lines"].empty());
    // Every sound is held at the pause, and none starts or fades while the game waits.
    const auto pause_frame = CURTAIN_PASS_FRAMES + 20;
    ASSERT_EQ(count_sounds(r.sounds, "all", "pause"), 1);
    for (const json& s : r.sounds) {
      if (s["do"] == "pause") {
        EXPECT_EQ(s["frame"], pause_frame);
      } else {
        EXPECT_LT(s["frame"].get<int>(), pause_frame);
      }
    }
  }
}

TEST(PauseScript, AGamePausedLongerThanItsWholeCountdownDoesNotEnd) {
  // 400 s of frames against a countdown of 146.
  const RunResult r = run_script(in_a_game() +
                                 "pause\nframes 1\nstate\ndt 2\nframes 200\nstate\n"
                                 "dt 1/60\nkey down Space\nframes 60\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 3u);
  const json& before = r.states[0];
  const json& waited = r.states[1];
  ASSERT_TRUE(paused(before));
  EXPECT_EQ(without_frame(waited), without_frame(before));
  EXPECT_EQ(waited["shell"]["game_state"], "Game");
  EXPECT_EQ(waited["shell"]["curtain_direction"], 0);
  // Going on, the countdown runs again from where it stood: the frame that heard Space was still
  // paused, the 59 after it were not.
  EXPECT_FALSE(paused(r.states[2]));
  EXPECT_NEAR(time_left(r.states[2]), time_left(waited) - 59.0 / 60, 1e-9);
  EXPECT_EQ(count_sounds(r.sounds, "all", "resume"), 1);
}

TEST(PauseScript, OnlyTheWaysOnEndAPauseAndTheyDoNothingElse) {
  struct Case {
    const char* input;
    bool goes_on;
  };
  for (const Case c : {
           Case{"key down Space", true},
           Case{"key down Return", true},
           Case{"key down Keypad Enter", true},
           Case{"key down P", true},
           Case{"key down Pause", true},
           Case{"resume", true},
           Case{"click 700 300", true},
           // Not a way on: the note keys, other keys, other buttons, the pointer, the script's
           // pause again.
           Case{"key down S", false},
           Case{"key down D", false},
           Case{"key down Q", false},
           Case{"click 700 300 3", false},
           Case{"move 10 10", false},
           Case{"pause", false},
       }) {
    SCOPED_TRACE(c.input);
    const RunResult r = run_script(in_a_game() + "pause\nframes 1\nstate\n" + c.input +
                                   "\nframes 1\nstate\nframes 30\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.states.size(), 3u);
    const json& waiting = r.states[0];
    const json& after = r.states[2];
    ASSERT_TRUE(paused(waiting));
    EXPECT_EQ(paused(after), !c.goes_on);
    EXPECT_EQ(time_left(after) < time_left(waiting), c.goes_on);
    // The key or click that goes on acts on nothing else: Zumi walks on as she did (the click did
    // not stop her), no note was played, the tune stands where it stood.
    EXPECT_EQ(after["zumi"]["moving"], true);
    EXPECT_EQ(r.states[1]["engine"]["score"], waiting["engine"]["score"]);
    EXPECT_EQ(r.states[1]["engine"]["playing_note"], waiting["engine"]["playing_note"]);
    EXPECT_EQ(r.states[1]["shell"]["current_note"], waiting["shell"]["current_note"]);
    EXPECT_EQ(r.states[1]["shell"]["curtain_direction"], 0);
  }
}

TEST(PauseScript, ANoteLetGoWhilePausedIsLetGoNotHeldOnAfterwards) {
  // A is held on the first note line when the game pauses; the player lets it go while it waits.
  const RunResult r =
      run_script(in_a_game() + "pause\nframes 1\nstate\nkey up A\nframes 1\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u);
  const json& held = r.states[0];
  const json& let_go = r.states[1];
  ASSERT_EQ(held["engine"]["note_lines"][0]["pressed"], true);
  ASSERT_EQ(held["engine"]["playing_note"], 0);
  // Judged as a release at the moment the game stopped: the tune moves to its next note and the
  // rest sounds (held with every other sound until the game goes on); the game's time still
  // stands.
  EXPECT_TRUE(paused(let_go));
  EXPECT_EQ(let_go["engine"]["playing_note"], 1);
  EXPECT_EQ(let_go["shell"]["current_note"], "pause");
  EXPECT_EQ(time_left(let_go), time_left(held));
  EXPECT_EQ(let_go["zumi"], held["zumi"]);
  EXPECT_EQ(let_go["gnatlings"], held["gnatlings"]);
}

TEST(PauseScript, EscapeStillGivesAPausedGameUp) {
  const RunResult r =
      run_script(in_a_game() + "key down P\nframes 1\nkey down Escape\nframes 1\n" +
                 "state\nframes " + std::to_string(CURTAIN_PASS_FRAMES) + "\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u);
  EXPECT_FALSE(paused(r.states[0]));
  EXPECT_EQ(r.states[0]["shell"]["curtain_direction"], -1);
  EXPECT_EQ(r.states[1]["shell"]["game_state"], "Lose");
  EXPECT_EQ(count_sounds(r.sounds, "all", "resume"), 1);
  EXPECT_EQ(count_sounds(r.sounds, "lose", "play"), 1);
}

TEST(PauseScript, NoPauseOnTheMenuTheResultOrWhileTheCurtainMoves) {
  struct Case {
    const char* where;
    std::string before;
  };
  const std::string lose_screen =
      in_a_game() + "key down Escape\nframes " + std::to_string(CURTAIN_PASS_FRAMES) + "\n";
  for (const Case& c : {
           Case{"menu", "frames 5\n"},
           Case{"curtain closing over the menu", "move 200 80\nclick 200 80\nframes 30\n"},
           Case{"curtain opening on the game", "move 200 80\nclick 200 80\nframes 150\n"},
           Case{"lose screen", lose_screen},
       }) {
    SCOPED_TRACE(c.where);
    for (const char* how : {"pause", "key down P"}) {
      SCOPED_TRACE(how);
      const RunResult r = run_script(c.before + "state\n" + how + "\nframes 1\nstate\n" +
                                     "frames " + std::to_string(CURTAIN_PASS_FRAMES) + "\nstate\n");
      ASSERT_EQ(r.status, 0) << r.err;
      ASSERT_EQ(r.states.size(), 3u);
      EXPECT_FALSE(paused(r.states[1]));
      // Not taken later either: a script's pause is of its moment.
      EXPECT_FALSE(paused(r.states[2]));
      EXPECT_EQ(count_sounds(r.sounds, "all", "pause"), 0);
    }
  }
}

struct Rgb {
  int r, g, b;
};

struct Shot {
  explicit Shot(const std::filesystem::path& file) : surface(IMG_Load(file.c_str())) {}
  ~Shot() { SDL_FreeSurface(surface); }
  Rgb at(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                    x * surface->format->BytesPerPixel;
    Uint32 v = 0;
    std::memcpy(&v, p, surface->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, surface->format, &r, &g, &b);
    return {r, g, b};
  }
  int count_near(SDL_Rect box, Rgb want, int tolerance) const {
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y) {
      for (int x = box.x; x < box.x + box.w; ++x) {
        const Rgb c = at(x, y);
        n += std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
             std::abs(c.b - want.b) <= tolerance;
      }
    }
    return n;
  }
  SDL_Surface* surface;
};

TEST(PauseScript, ThePausedPictureIsTheGameDimmedUnderItsWordAndHowToGoOn) {
  const auto dir = shots_dir();
  // The frame that takes the pause in its events still shows the game as it runs; the next one
  // shows the same state, paused.
  const RunResult r = run_script(in_a_game() +
                                 "pause\nframes 1\nshot running.png\nframes 1\nshot paused.png\n"
                                 "frames 5\nshot still.png\nkey down Space\nframes 2\n"
                                 "shot again.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  Shot running(dir / "running.png");
  Shot paused_shot(dir / "paused.png");
  Shot still(dir / "still.png");
  Shot again(dir / "again.png");
  for (const Shot* s : {&running, &paused_shot, &still, &again}) ASSERT_NE(s->surface, nullptr);
  // Away from the texts, the same picture through the veil: each channel at about
  // (255 - 150) / 255 of itself.
  for (const auto& [x, y] : {std::pair{950, 150}, std::pair{30, 300}, std::pair{900, 600},
                             std::pair{500, 30}, std::pair{60, 704}}) {
    const Rgb lit = running.at(x, y);
    const Rgb dim = paused_shot.at(x, y);
    EXPECT_NEAR(dim.r, lit.r * 105 / 255, 2) << x << "," << y;
    EXPECT_NEAR(dim.g, lit.g * 105 / 255, 2) << x << "," << y;
    EXPECT_NEAR(dim.b, lit.b * 105 / 255, 2) << x << "," << y;
  }
  // "Пауза" in the middle and the line under it, in the result screens' pink and its outline;
  // none of either while the game runs.
  const SDL_Rect word{400, 340, 200, 62};
  const SDL_Rect line{100, 412, 800, 36};
  EXPECT_GT(paused_shot.count_near(word, {238, 155, 213}, 6), 300);
  EXPECT_GT(paused_shot.count_near(word, {228, 75, 116}, 6), 100);
  EXPECT_GT(paused_shot.count_near(line, {238, 155, 213}, 6), 300);
  EXPECT_EQ(running.count_near(word, {238, 155, 213}, 6), 0);
  // Nothing moves under the veil.
  for (int y = 0; y < 800; y += 7) {
    for (int x = 0; x < 1000; x += 7) {
      const Rgb a = paused_shot.at(x, y);
      const Rgb b = still.at(x, y);
      ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
    }
  }
  // Going on takes the veil and the words away.
  EXPECT_EQ(again.count_near(word, {238, 155, 213}, 6), 0);
  EXPECT_EQ(again.count_near(line, {238, 155, 213}, 6), 0);
}

}  // namespace
}  // namespace buzz
