// A replay is a file from strangers: `buzzabout --replay` reads it through before any window
// opens, refuses what it cannot play with its file and line (status 2), and keeps nothing of it
// in memory while it reads. No display is given here: a file that got past the check would be
// told "no display" instead.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "game_process.hpp"

namespace buzz::desktop_testing {
namespace {

const std::string game = BUZZ_GAME_EXE;
const std::string header = "# Buzzabout replay: game 1 of the session, 2026-12-16 12:00:00\n";

Ended replay(const fs::path& dir, const fs::path& file) {
  // Under AddressSanitizer freed memory waits in a quarantine of 256 MB before it is used again;
  // a small one keeps the measure to what the game itself holds.
  std::vector<std::string> env = base_env();
  for (std::string& v : env) {
    if (v.rfind("ASAN_OPTIONS=", 0) == 0) v += ":quarantine_size_mb=8";
  }
  Child child({game, "--replay", file.string()}, env, dir);
  return child.wait(std::chrono::seconds(120));
}

TEST(ReplayCheck, LinesThatCannotBePlayedAreRefusedBeforeTheWindow) {
  struct Case {
    const char* what;
    std::string body;
    std::string said;
  };
  std::string flood;
  for (int i = 0; i < 1001; ++i) flood += "move 5 5\n";
  const Case cases[] = {
      {"a NUL in a key's name", std::string("key down A\0B\n", 13),
       "line 2: a NUL byte has no place in a script"},
      {"a button no menu has", "set hover NOWHERE 1\n", "line 2: no button NOWHERE"},
      {"a spotlight frame out of range", "set spotlight loop 8 0 0\n",
       "line 2: a spotlight frame lies within 0 and 7"},
      {"more events than a frame takes", flood, "line 1002: at most 1000 events before one frame"},
      {"a countdown beyond the game's", "set time_left 2000000000\n",
       "line 2: a time left lies within -10 and 146"},
      {"a screenshot", "frames 1\nshot notes.txt\n", "line 3: a replay only plays"},
      {"a line without end", std::string(10'000, 'x'), "line 2: a line holds at most 4096 bytes"},
      {"a bad line at the very end", "frames 1\nstate\nframes 2\njump\n",
       "line 5: unknown command: jump"},
      {"a check without its hash", "frames 60\ncheck 60\nframes 1\n",
       "line 3: wrong number of arguments for 'check'"},
  };
  const fs::path dir = test_dir("replay-check");
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "game.buzz";
    std::ofstream(file, std::ios::binary) << header << c.body;
    const Ended ended = replay(dir, file);
    ASSERT_TRUE(ended.exited) << ended.err;
    EXPECT_EQ(ended.code, 2) << ended.err;
    EXPECT_EQ(ended.err.rfind("buzzabout: " + file.string() + ": " + c.said, 0), 0u) << ended.err;
    EXPECT_EQ(ended.err.find('\n'), ended.err.size() - 1) << "one line: " << ended.err;
  }
}

TEST(ReplayCheck, AHugeReplayIsReadInLittleMemory) {
  // 200 MB of recording (comments and quiet frames), then a line that cannot be played: the
  // whole file is read, and refused, without holding it.
  const fs::path dir = test_dir("replay-huge");
  fs::create_directories(dir);
  const fs::path file = dir / "huge.buzz";
  {
    std::ofstream out(file, std::ios::binary);
    out << header;
    const std::string block =
        std::string(90, '#') + "\nframes 0\ndt 17/1000\n" + std::string(60, '#') + " a comment\n";
    std::string chunk;
    while (chunk.size() < (1 << 20)) chunk += block;
    for (int mb = 0; mb < 200; ++mb) out << chunk;
    out << "jump\n";
  }
  ASSERT_GE(fs::file_size(file), 200u << 20);
  const Ended ended = replay(dir, file);
  fs::remove(file);  // 200 MB, not worth keeping even for a failure
  ASSERT_TRUE(ended.exited) << ended.err;
  EXPECT_EQ(ended.code, 2) << ended.err;
  EXPECT_NE(ended.err.find("unknown command: jump"), std::string::npos) << ended.err;
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);  // this test's only child
  EXPECT_LT(usage.ru_maxrss, 150 * 1024) << "kilobytes at most";
}

// A recording cut in its last line (the game that wrote it met a full disk, or was killed as it
// wrote) plays in the game to its last whole line, which says that it ends early. No window is
// needed to watch it here: SDL's dummy video driver stands in for one.
TEST(ReplayCheck, AReplayCutInItsLastLinePlaysToTheLineBefore) {
  const fs::path dir = test_dir("replay-cut");
  fs::create_directories(dir);
  const fs::path file = dir / "game.buzz";
  std::ofstream(file, std::ios::binary) << header << "dt 1/60\nmove 600 600\nframes 6\nfr";
  std::vector<std::string> env;  // a home of the test's own in place of the player's
  for (const std::string& v : base_env()) {
    if (v.rfind("HOME=", 0) != 0) env.push_back(v);
  }
  env = with(env, {"SDL_VIDEODRIVER=dummy", "HOME=" + (dir / "home").string(),
                   "XDG_STATE_HOME=" + (dir / "state").string()});
  Child child({game, "--replay", file.string()}, env, dir);
  const Ended ended = child.wait(std::chrono::seconds(60));
  ASSERT_TRUE(ended.exited) << ended.err;
  EXPECT_EQ(ended.code, 0) << ended.err;
  EXPECT_EQ(ended.err, "buzzabout: this replay ends early: its last line (5) is cut\n");
  fs::remove_all(dir);
}

// A recording the driver made, watched in the game: as it was recorded it plays without a word;
// with one line changed the game says once where it drifted, and plays it on to its end.
TEST(ReplayCheck, AReplayThatDriftsFromItsGameSaysWhereOnceAndPlaysOn) {
  const fs::path dir = test_dir("replay-drift");
  fs::create_directories(dir);
  std::vector<std::string> env;  // a home of the test's own in place of the player's
  for (const std::string& v : base_env()) {
    if (v.rfind("HOME=", 0) != 0) env.push_back(v);
  }
  env = with(env, {"SDL_VIDEODRIVER=dummy", "HOME=" + (dir / "home").string(),
                   "XDG_STATE_HOME=" + (dir / "state").string()});
  // Into a game, then the pointer moves: three seconds, a check after each.
  const fs::path script = dir / "game.txt";
  std::ofstream(script, std::ios::binary)
      << "seed 77\nlower\nframes 150\nmove 600 500\nframes 10\nmove 400 300\nframes 40\n";
  const fs::path recorded = dir / "recorded.buzz";
  {
    Child driver({BUZZ_SCRIPT_EXE, "--record", recorded.string(), script.string()}, env, dir);
    const Ended made = driver.wait(std::chrono::seconds(60));
    ASSERT_TRUE(made.exited && made.code == 0) << made.err;
  }
  const std::string recording = read_file(recorded);
  ASSERT_NE(recording.find("\ncheck 180 "), std::string::npos) << recording;
  const std::string moved = "\nmove 400 300\n";
  const std::size_t at = recording.find(moved);
  ASSERT_NE(at, std::string::npos) << recording;
  ASSERT_EQ(recording.find("\ncheck 180 "), recording.find("\ncheck ", at)) << recording;

  const struct {
    const char* what;
    std::string recording;
    std::string said;
  } cases[] = {
      {"as recorded", recording, ""},
      {"the pointer elsewhere",
       std::string(recording).replace(at, moved.size(), "\nmove 420 300\n"),
       "buzzabout: this replay drifted from its game at 0:03, frame 180: it was recorded by "
       "another version or on other data\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "watched.buzz";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.recording;
    Child game_child({game, "--replay", file.string()}, env, dir);
    const Ended ended = game_child.wait(std::chrono::seconds(60));
    ASSERT_TRUE(ended.exited) << ended.err;
    EXPECT_EQ(ended.code, 0) << ended.err;
    EXPECT_EQ(ended.err, c.said);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace buzz::desktop_testing
