// A recording is finished even when the process ends through exit() in the middle of a session,
// as Xlib ends a game whose display went away: what the last frames held is on the disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "../app/menu_fixture.hpp"
#include "../script/driver_process.hpp"
#include "replay/recorder.hpp"

namespace buzz::replay_testing {
namespace {

namespace fs = std::filesystem;

// Forks a process that records one frame with a pointer move and then calls exit(1); returns
// what its recording holds.
std::string recorded_before_exit(const App& app, const fs::path& file, bool finish_at_exit) {
  const pid_t child = fork();
  if (child == 0) {
    replay::RecorderOptions options;
    options.session_file = file;
    replay::Recorder recorder(options, std::cerr);
    if (finish_at_exit) recorder.finish_at_exit();
    recorder.frame_starts(app, 1.0 / 60);
    recorder.dispatched(app, {DispatchedInput::Kind::Move, SDL_SCANCODE_UNKNOWN, {12, 34}});
    recorder.frame_ends(app);
    std::exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FinishAtExit, ARecordingEndedByExitHoldsItsLastFrames) {
  const App app(menu_testing::headless_options(), 1);
  const fs::path dir = script_testing::temp_dir();
  const std::string finished = recorded_before_exit(app, dir / "finished.buzz", true);
  EXPECT_NE(finished.find("\nmove 12 34\nframes 1\n"), std::string::npos) << finished;
  // Without it only the header, written at the start, would be there.
  const std::string unfinished = recorded_before_exit(app, dir / "unfinished.buzz", false);
  EXPECT_EQ(unfinished.find("move 12 34"), std::string::npos) << unfinished;
  EXPECT_EQ(unfinished.rfind("# Buzzabout replay: the whole session", 0), 0u) << unfinished;
}

}  // namespace
}  // namespace buzz::replay_testing
