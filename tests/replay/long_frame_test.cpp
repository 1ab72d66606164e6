// A frame that lasted far longer than a frame (the machine suspended, the process stopped) counts
// as the longest frame the game takes, in the game and in its recording, so the recording still
// replays and the countdown does not leap.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../app/menu_fixture.hpp"
#include "../script/driver_process.hpp"
#include "live_loop.hpp"
#include "replay/recorder.hpp"

namespace buzz::replay_testing {
namespace {

namespace fs = std::filesystem;

// A clock that sleeps by jumping to the deadline; `stall` makes the next frame's work last long.
class JumpTimer final : public FrameTimer {
 public:
  Clock::time_point now() override { return now_; }
  void sleep_until(Clock::time_point deadline) override { now_ = std::max(now_, deadline); }
  void stall(std::chrono::seconds s) { now_ += s; }

 private:
  Clock::time_point now_{std::chrono::hours(1)};
};

TEST(LongFrame, CountsAsTheLongestFrameInTheGameAndInItsRecording) {
  const fs::path dir = script_testing::temp_dir();
  App app(menu_testing::headless_options(), 3);
  start_up(app);
  replay::RecorderOptions options;
  options.session_file = dir / "session.buzz";
  replay::Recorder recorder(options, std::cerr);
  app.observer = &recorder;
  JumpTimer timer;
  LiveLoop loop(
      app, [] { return 11u; }, nullptr, timer);
  app.mouse_pos = {200, 80};
  for (int i = 0; i < 5; ++i) loop.step();
  // Into a game, then a stall of 30 s in the middle of it.
  app.curtain.lower();
  while (app.game_state != GameState::Game || !app.curtain.resting()) loop.step();
  const double before = app.session->time_left;
  timer.stall(std::chrono::seconds(30));
  loop.step();  // the stalled frame's time is taken by the next
  loop.step();
  const double spent = before - app.session->time_left;
  EXPECT_GT(spent, LONGEST_FRAME - 0.001);
  EXPECT_LT(spent, LONGEST_FRAME + 0.05) << "the countdown leapt";
  app.observer = nullptr;
  recorder.finish();

  std::ifstream in(dir / "session.buzz");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("\ndt 250/1000\n"), std::string::npos) << text;
  const auto run = script_testing::run_script(text);
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace buzz::replay_testing
