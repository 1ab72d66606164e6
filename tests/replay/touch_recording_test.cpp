// A game played by fingers is recorded as the game's own inputs, and replays as any other: the
// same states and sounds, frame by frame, from the session's file and from the game's own.
#include <gtest/gtest.h>

#include <string>

#include "../script/driver_process.hpp"
#include "recorded_files.hpp"
#include "touch.hpp"

namespace buzz::replay_testing {
namespace {

namespace fs = std::filesystem;
using script_testing::run_script;
using script_testing::temp_dir;

// A finger on the headless window, which is the picture: its place 0..1 over it.
void push_finger(Uint32 type, SDL_FingerID id, Point at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = (at.x + 0.5f) / WIDTH;
  e.tfinger.y = (at.y + 0.5f) / HEIGHT;
  SDL_PushEvent(&e);
}

void tap(SDL_FingerID id, Point at) {
  push_finger(SDL_FINGERDOWN, id, at);
  push_finger(SDL_FINGERUP, id, at);
}

Point middle_of(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(TouchRecording, AGamePlayedByFingersReplaysToTheSameStatesAndSounds) {
  const fs::path dir = temp_dir();
  RecordedPlay play(options_in(dir));
  play.frame(1.0 / 60);
  // The first touch shows the pads; a pad then plays the practice track.
  tap(1, {700, 350});
  play.frames(3, 1.0 / 60);
  push_finger(SDL_FINGERDOWN, 2, middle_of(note_pads()[0].box));
  play.frames(10, 1.0 / 60);
  push_finger(SDL_FINGERUP, 2, middle_of(note_pads()[0].box));
  play.frames(3, 1.0 / 60);
  tap(3, middle_of(play.app.menu.buttons.at("PLAY").collision));
  play.settle_on(GameState::Game, 1.0 / 60);

  // A tap sets Zumi walking; one finger then steers her about while another holds the pads in
  // turn, sliding off some of them.
  tap(4, {500, 500});
  play.frames(5, 1.0 / 60);
  for (int round = 0; round < 40 && play.app.session; ++round) {
    const Point pad = middle_of(note_pads()[static_cast<std::size_t>(round % 3)].box);
    push_finger(SDL_FINGERDOWN, 10 + round, pad);
    push_finger(SDL_FINGERDOWN, 5, {300 + (round * 37) % 400, 250 + (round * 53) % 300});
    for (int step = 0; step < 6; ++step) {
      push_finger(SDL_FINGERMOTION, 5, {300 + (round * 37 + step * 11) % 400, 250 + step * 9});
      play.frame(round % 2 ? 1.0 / 60 : 0.05);
    }
    if (round % 4 == 0) push_finger(SDL_FINGERMOTION, 10 + round, {pad.x, pad.y - 200});
    push_finger(SDL_FINGERUP, 10 + round, pad);
    push_finger(SDL_FINGERUP, 5, {300, 250});
    play.frames(4, 1.0 / 30);
  }
  play.close();
  play.frames(5, 1.0 / 60);
  play.recorder.finish();
  ASSERT_FALSE(play.app.running);
  EXPECT_EQ(play.errors.str(), "");

  const std::string recording = read_text(dir / "session.buzz");
  // Only the game's own inputs are written: keys, the pointer and clicks.
  EXPECT_NE(recording.find("key down A"), std::string::npos);
  EXPECT_NE(recording.find("key up S"), std::string::npos);
  EXPECT_NE(recording.find("move "), std::string::npos);
  const auto run = run_script(with_every_state(recording));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.states.size(), play.states.size());
  for (std::size_t i = 0; i < play.states.size(); ++i) {
    ASSERT_EQ(run.states[i], play.states[i]) << "after frame " << i;
  }
  EXPECT_EQ(run.sounds, play.sounds);

  const auto files = ring_files(dir / "state/buzzabout/replays");
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(play.games.size(), 1u);
  play.games[0].end = play.app.frame;  // given up by the close, not ended on a result
  expect_game_replays(play, play.games[0], files[0]);
}

}  // namespace
}  // namespace buzz::replay_testing
