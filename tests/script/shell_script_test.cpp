// The practice track through the driver: keys reach the engine and sound their
// notes, autoplay loops the tune, and the driver's own errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver_process.hpp"

namespace buzz {
namespace {

using namespace script_testing;

TEST(ShellScript, PressingAInTheMenuStartsTheFirstGroupAndSoundsItsNote) {
  const RunResult r = run_script(
      "frames 2\n"
      "key down A\n"
      "frames 1\n"
      "state\n"
      "frames 10\n"
      "key up A\n"
      "frames 1\n"
      "state\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u);
  const json& pressed = r.states[0];
  EXPECT_EQ(pressed["engine"]["playing_bars"], 1);
  EXPECT_EQ(pressed["engine"]["playing_now"], true);
  ASSERT_FALSE(pressed["engine"]["melody"].empty());
  const std::string first_note = pressed["engine"]["melody"][0]["Note"];
  EXPECT_EQ(pressed["engine"]["note_lines"][0]["pressed"], true);
  EXPECT_EQ(pressed["shell"]["current_note"], first_note);
  // The press is a hit worth 5; the event came after the frame's update, so no decay yet.
  EXPECT_DOUBLE_EQ(pressed["engine"]["score"].get<double>(), 5.0);

  // The press faded the rest sound and started the note in frame 2, at the volume.
  ASSERT_GE(r.sounds.size(), 4u);
  EXPECT_EQ(r.sounds[0], (json{{"frame", 2}, {"sound", "pause"}, {"do", "fade"}, {"ms", 100}}));
  EXPECT_EQ(r.sounds[1],
            (json{{"frame", 2}, {"sound", first_note}, {"do", "play"}, {"volume", 0.5}}));
  // The release fades the note within 100 ms and leaves the rest as the current note.
  EXPECT_EQ(r.sounds[2], (json{{"frame", 13}, {"sound", first_note}, {"do", "fade"}, {"ms", 100}}));
  EXPECT_EQ(r.sounds[3],
            (json{{"frame", 13}, {"sound", "pause"}, {"do", "play"}, {"volume", 0.5}}));
  EXPECT_EQ(r.states[1]["shell"]["current_note"], "pause");
  EXPECT_EQ(r.states[1]["engine"]["playing_note"], 1);
}

TEST(ShellScript, OtherKeysAndClosedStatesKeepTheKeysFromTheEngine) {
  const RunResult r = run_script(
      "key down Q\nkey down Space\nframes 1\nstate\n"
      // "Авто" switched on: A no longer reaches the engine.
      "click 200 230\nframes 1\nkey down A\nframes 1\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.states[0]["engine"]["playing_now"], false);
  EXPECT_EQ(r.states[0]["engine"]["melody"].size(), 0u);
  EXPECT_EQ(r.states[1]["shell"]["autoplay"], true);
  EXPECT_EQ(r.states[1]["engine"]["melody"].size(), 155u);
  EXPECT_EQ(r.states[1]["engine"]["playing_bars"], 0);
  EXPECT_EQ(r.states[1]["engine"]["score"], 100.0);
}

TEST(ShellScript, AutoplayLoopsTheWholeTuneWithoutEnd) {
  // Long frames keep the run short: every entry then lasts a frame or two, so 1000 frames pass the
  // tune's end more than once.
  const RunResult r = run_script("click 200 230\ndt 1/8\nframes 1000\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const json& s = r.states.back();
  EXPECT_EQ(s["engine"]["melody"].size(), 155u);
  EXPECT_EQ(s["engine"]["playing_now"], true);
  EXPECT_EQ(s["engine"]["score"], 100.0);
  // Every pitched entry is struck once per pass, so more strikes than entries means it started
  // again.
  int strikes = 0;
  for (const json& sound : r.sounds) {
    strikes += sound["do"] == "play" && sound["sound"] != "pause";
  }
  EXPECT_GT(strikes, 155);
}

TEST(ShellScript, BadLinesStopTheRunWithTheirNumber) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\n\n# a comment\nfly away\n", "line 4: "},
      {"dt fast\n", "line 1: "},
      {"frames -3\n", "line 1: "},
      {"key down NoSuchKey\n", "line 1: "},
      {"click 10\n", "line 1: "},
      {"click 10 10 9\n", "line 1: "},
      {"set lives 3\n", "line 1: "},
      // A frame time is a decimal or a fraction; "nan" and "inf" are neither.
      {"dt nan\n", "line 1: "},
      {"dt inf\n", "line 1: "},
      {"dt 1/inf\n", "line 1: "},
      {"frames 1\nset time_left nan\n", "line 2: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = run_script(c.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
  }
}

TEST(ShellScript, KeyAndFileNamesMayHoldSpaces) {
  // "Left Shift" is one SDL key name; a screenshot's name may hold a space.
  const RunResult r = run_script(
      "key down Left Shift\nkey up Left Shift\nframes 1\nshot menu shot.png   # trailing comment\n"
      "state\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.states.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(shots_dir() / "menu shot.png"));
}

TEST(ShellScript, ASeedMustBeAWholeNumber) {
  for (const char* seed : {"5x", "-1", "seven"}) {
    SCOPED_TRACE(seed);
    const RunResult r = run_script("frames 1\n", {"--seed", seed});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--seed"), std::string::npos) << r.err;
  }
}

TEST(ShellScript, CloseEndsTheRunBeforeTheRestIsRead) {
  const RunResult r = run_script("key down A\nclose\nframes 1\nstate\nthis line is never read\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.states.empty());
  // Events queued before the close in the same frame are handled; nothing after it is.
  const RunResult r2 = run_script("close\nkey down A\nframes 1\n");
  EXPECT_EQ(r2.status, 0);
  EXPECT_TRUE(r2.sounds.empty());
}

// The loaders' own errors, past the manifest check (tests/script/data_check_test.cpp covers it).
TEST(ShellScript, AMissingOrBrokenFileNamesItselfAndExitsWithOne) {
  struct Case {
    const char* file;
    bool broken;  // present but not decodable
  };
  for (const Case& c : {Case{"images/curtain.jpg", false}, Case{"sounds/c4.ogg", true},
                        Case{"images/instruction3.jpg", true}}) {
    SCOPED_TRACE(c.file);
    const auto data = temp_dir() / "data";
    std::filesystem::remove_all(data);
    std::filesystem::copy(BUZZ_DATA_DIR, data, std::filesystem::copy_options::recursive);
    std::filesystem::remove(data / c.file);
    if (c.broken) std::ofstream(data / c.file) << "not really a picture or a sound";
    const Ended ended = run_program({BUZZ_SCRIPT_EXE, "--data", data.string(), "--no-verify",
                                     "/dev/null"});
    const std::string& out = ended.out;
    EXPECT_TRUE(ended.exited) << ended.how();
    EXPECT_EQ(ended.code, 1) << out;
    EXPECT_NE(out.find(c.file), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace buzz
