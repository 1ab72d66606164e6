// The slips a player makes on the command line, played on the real game: `--record` typed for
// `--replay`, a replay handed over through a pipe, two options naming one file, a named pipe in a
// data folder checked by nobody. Each is refused with a line naming the file, before anything is
// written, and none of them waits for ever. SDL's dummy video driver takes the place of a display,
// so that a slip the game did not catch would go on to play (and be killed at the deadline).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_process.hpp"

namespace buzz::desktop_testing {
namespace {

const std::string game = BUZZ_GAME_EXE;

// A replay as a friend would send it: a header and some thousands of bytes of play.
std::string friends_replay() {
  std::string text =
      "# Buzzabout replay: game 3 of the session, 2026-12-16 12:31:05\n"
      "# version: 1.0.0\n# seed: 7\n# data: unknown\n";
  for (int i = 0; i < 400; ++i) text += "move " + std::to_string(i) + " 300\nframes 1\n";
  return text;
}

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The game with a home of the test's own and a video driver that needs no display.
class Accident : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_dir("accident");
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  Ended run(std::vector<std::string> args, std::chrono::seconds deadline = std::chrono::seconds(30)) {
    args.insert(args.begin(), game);
    const auto env = with(base_env(), {"SDL_VIDEODRIVER=dummy", "HOME=" + (dir_ / "home").string(),
                                       "XDG_STATE_HOME=" + (dir_ / "home/state").string()});
    Child child(args, env, dir_ / "out", dir_);
    return child.wait(deadline);
  }

  fs::path dir_;
};

TEST_F(Accident, RecordRefusesAFileThatIsThereAndLeavesItAsItIs) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c : {Case{"a replay", friends_replay()}, Case{"an empty file", ""},
                        Case{"notes", "not a replay at all\n"}}) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir_ / "friend.buzz";
    std::ofstream(file, std::ios::binary) << c.bytes;
    const Ended ended = run({"--data", BUZZ_DATA_DIR, "--record", file.string()});
    ASSERT_FALSE(ended.hung) << "the game played on: " << ended.err;
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.code, 2) << ended.err;
    EXPECT_EQ(ended.err, "buzzabout: cannot record into " + file.string() +
                             ": --record makes a new file, and this one exists (it is left as it "
                             "is)\n");
    EXPECT_EQ(bytes_of(file), c.bytes) << "the file was changed";
  }
}

TEST_F(Accident, ReplayOfAPipeIsRefusedAtOnce) {
  const std::string said = ": not a file but a pipe or a device; a replay plays from a file (save "
                           "it to one first)\n";
  {
    // `--replay <(cat FILE)`: the shell hands over a pipe as /dev/fd/N, its bytes all there.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string replay = friends_replay().substr(0, 4000);
    ASSERT_EQ(write(ends[1], replay.data(), replay.size()), static_cast<ssize_t>(replay.size()));
    close(ends[1]);
    const std::string name = "/dev/fd/" + std::to_string(ends[0]);
    const Ended ended = run({"--data", BUZZ_DATA_DIR, "--replay", name});
    close(ends[0]);
    ASSERT_FALSE(ended.hung) << ended.err;
    EXPECT_EQ(ended.code, 2) << ended.err;
    EXPECT_EQ(ended.err, "buzzabout: " + name + said);
  }
  {
    // A named pipe nobody writes to: opening it must not wait for a writer.
    const fs::path fifo = dir_ / "friend.buzz";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Ended ended = run({"--data", BUZZ_DATA_DIR, "--replay", fifo.string()},
                            std::chrono::seconds(10));
    ASSERT_FALSE(ended.hung) << "the game waited on the named pipe";
    EXPECT_EQ(ended.code, 2) << ended.err;
    EXPECT_EQ(ended.err, "buzzabout: " + fifo.string() + said);
  }
}

TEST_F(Accident, TheFrameLogCannotNameTheRecordingOrTheReplay) {
  fs::create_directories(dir_ / "a");
  const std::string replay = friends_replay();
  std::ofstream(dir_ / "a/game.buzz", std::ios::binary) << replay;
  fs::create_symlink("a/game.buzz", dir_ / "link.buzz");
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const std::string here = dir_.string() + "/";
  for (const Case& c : std::initializer_list<Case>{
           // One file not there yet, by two spellings.
           {{"--record", here + "a/../a/session.buzz", "--frame-log", here + "a/session.buzz"},
            "--record and --frame-log name the same file"},
           {{"--frame-log", "a/./session.buzz", "--record", here + "a/session.buzz"},
            "--record and --frame-log name the same file"},
           // The replay being watched, through a link.
           {{"--replay", here + "link.buzz", "--frame-log", here + "a/game.buzz"},
            "--replay and --frame-log name the same file"},
       }) {
    SCOPED_TRACE(c.args[1]);
    std::vector<std::string> args{"--data", BUZZ_DATA_DIR};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ended ended = run(args);
    ASSERT_FALSE(ended.hung) << ended.err;
    EXPECT_EQ(ended.code, 2) << ended.err;
    EXPECT_EQ(ended.err.rfind(std::string("buzzabout: ") + c.said + "\n", 0), 0u) << ended.err;
    EXPECT_FALSE(fs::exists(dir_ / "a/session.buzz"));
    EXPECT_EQ(bytes_of(dir_ / "a/game.buzz"), replay);
  }
}

// A copy of the game's data (links to the build's files) with one file a named pipe.
fs::path data_with_a_fifo(const fs::path& dir, const fs::path& fifo) {
  const fs::path data = BUZZ_DATA_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), data);
    fs::create_directories((dir / rel).parent_path());
    if (rel == fifo) {
      EXPECT_EQ(mkfifo((dir / rel).c_str(), 0600), 0);
    } else {
      fs::create_symlink(entry.path(), dir / rel);
    }
  }
  return dir;
}

TEST_F(Accident, UncheckedDataWithANamedPipeIsRefusedNotOpened) {
  for (const char* file : {"images/gnatling_blue_left_fly1.png", "sounds/lose.ogg"}) {
    SCOPED_TRACE(file);
    const fs::path data = data_with_a_fifo(dir_ / ("data-" + fs::path(file).stem().string()), file);
    const Ended ended = run({"--data", data.string(), "--no-verify"}, std::chrono::seconds(20));
    ASSERT_FALSE(ended.hung) << "the start waited on the named pipe: " << ended.err;
    EXPECT_EQ(ended.code, 1) << ended.err;
    EXPECT_NE(ended.err.find((data / file).string()), std::string::npos) << ended.err;
    EXPECT_NE(ended.err.find("named pipe"), std::string::npos) << ended.err;
  }
}

}  // namespace
}  // namespace buzz::desktop_testing
