// While the window is minimised no picture is made, but what the player does still happens: the
// window closed from the task bar, a pause. Those events come in a frame of no time, and the
// recording replays them where they happened.
#include <gtest/gtest.h>

#include <fstream>

#include "../script/driver_process.hpp"
#include "live_loop.hpp"
#include "recorded_play.hpp"

namespace buzz::replay_testing {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Minimised, AClosedWindowAndAPauseReplayWhereTheyHappened) {
  const fs::path dir = script_testing::temp_dir();
  replay::RecorderOptions options;
  options.session_file = dir / "session.buzz";
  options.ring = dir / "replays";
  options.version = BUZZ_VERSION;
  options.data_sha256 = script::manifest_sha256(BUZZ_DATA_DIR);
  RecordedPlay play(options);
  // Into a game, minimised in the middle of it (the game pauses), a pause asked for and the
  // window closed while it is down.
  play.press_button("PLAY");
  play.frame(1.0 / 60);
  play.settle_on(GameState::Game, 1.0 / 60);
  play.move(600, 500);
  play.frames(30, 1.0 / 60);
  push_window_event(play.app, SDL_WINDOWEVENT_FOCUS_LOST);
  push_window_event(play.app, SDL_WINDOWEVENT_MINIMIZED);
  play.frame(1.0 / 60);
  ASSERT_TRUE(play.app.paused);
  // A step of the live loop while the window is down, its state written down as play.frame does.
  const auto away = [&play] {
    out_of_sight_frame(play.app);
    if (play.app.running) play.states.push_back(json::parse(script::state_json(play.app).dump()));
  };
  hand_input(play.app, {Input::Kind::Resume});
  away();
  ASSERT_FALSE(play.app.paused);
  hand_input(play.app, {Input::Kind::Pause});
  away();
  ASSERT_TRUE(play.app.paused);
  const std::uint64_t frames = play.app.frame;
  play.close();
  away();
  ASSERT_FALSE(play.app.running);
  play.recorder.finish();
  EXPECT_EQ(play.errors.str(), "");

  const std::string recording = read_text(dir / "session.buzz");
  ASSERT_NE(recording.find("\nclose\n"), std::string::npos) << recording;
  // Played on past its end, the replay has ended at the close: no state after it.
  const auto run = script_testing::run_script(with_every_state(recording) + "frames 5\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.states.size(), play.states.size()) << "the replay went on after the close";
  for (std::size_t i = 0; i < play.states.size(); ++i) {
    ASSERT_EQ(run.states[i], play.states[i]) << "after frame " << i;
  }
  EXPECT_EQ(run.sounds, play.sounds);
  EXPECT_EQ(play.states.back()["frame"].get<std::uint64_t>(), frames);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace buzz::replay_testing
