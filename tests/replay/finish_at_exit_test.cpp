// A recording is finished even when the process ends through exit() in the middle of a session,
// as Xlib ends a game whose display went away: what the last frames held is on the disk.
//
// The recording process is this test program started afresh (BUZZ_RECORD_THEN_EXIT names the
// file, BUZZ_FINISH_AT_EXIT says whether the recorder is asked to finish at exit): it records
// before any test runs and ends through exit(1). A fork of the running test program would inherit
// the locks of SDL's and the sanitizers' threads in whatever state they were, and its exit() could
// wait on them for ever.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "../app/menu_fixture.hpp"
#include "child_process.hpp"
#include "replay/recorder.hpp"
#include "test_folder.hpp"

namespace buzz::replay_testing {
namespace {

namespace fs = std::filesystem;

// In the started process: one frame with a pointer move recorded, then exit(1). It runs as gtest
// sets up its environments, after every static object of the program is made and before any test
// (or SDL) has started.
class RecordThenExit : public ::testing::Environment {
 public:
  RecordThenExit(std::string file, bool finish) : file_(std::move(file)), finish_(finish) {}

  void SetUp() override {
    const App app(menu_testing::headless_options(), 1);
    replay::RecorderOptions options;
    options.session_file = fs::path(file_);
    replay::Recorder recorder(options, std::cerr);
    if (finish_) recorder.finish_at_exit();
    recorder.frame_starts(app, 1.0 / 60);
    recorder.dispatched(app, {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, {12, 34}});
    recorder.frame_ends(app);
    std::exit(1);
  }

 private:
  std::string file_;
  bool finish_;
};

const bool recording_child = [] {
  const char* file = std::getenv("BUZZ_RECORD_THEN_EXIT");
  if (!file) return false;
  const char* finish = std::getenv("BUZZ_FINISH_AT_EXIT");
  ::testing::AddGlobalTestEnvironment(
      new RecordThenExit(file, finish && std::string(finish) == "1"));
  return true;
}();

// Starts this program as the recording process; returns what its recording holds.
std::string recorded_before_exit(const fs::path& file, bool finish_at_exit) {
  using namespace test_support;
  std::vector<std::string> env = own_homes(test_folder());
  env.push_back("BUZZ_RECORD_THEN_EXIT=" + file.string());
  env.push_back(std::string("BUZZ_FINISH_AT_EXIT=") + (finish_at_exit ? "1" : "0"));
  // A filter that matches a test: gtest sets its environments up only when one is to run.
  ChildProcess child({{fs::read_symlink("/proc/self/exe").string(),
                       "--gtest_filter=FinishAtExit.*"},
                      environment_with(env),
                      std::nullopt, Stream::null(), Stream::pipe(), Stream::as_stdout()});
  const Ended ended = child.wait(std::chrono::seconds(60));
  EXPECT_TRUE(ended.exited && ended.code == 1)
      << "the recording process " << ended.how() << ":\n" << ended.out;
  return read_whole(file);
}

TEST(FinishAtExit, ARecordingEndedByExitHoldsItsLastFrames) {
  ASSERT_FALSE(recording_child) << "the recording process runs no test";
  const fs::path dir = test_support::test_folder();
  const std::string finished = recorded_before_exit(dir / "finished.buzz", true);
  EXPECT_NE(finished.find("\nmove 12 34\nframes 1\n"), std::string::npos) << finished;
  // Without it only the header, written at the start, would be there.
  const std::string unfinished = recorded_before_exit(dir / "unfinished.buzz", false);
  EXPECT_EQ(unfinished.find("move 12 34"), std::string::npos) << unfinished;
  EXPECT_EQ(unfinished.rfind("# Buzzabout replay: the whole session", 0), 0u) << unfinished;
}

}  // namespace
}  // namespace buzz::replay_testing
