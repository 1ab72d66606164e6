// The real game, started as a player or a desktop would start it: its command line, its refusal
// to run without a display, a missing data folder, and the stop signals (SIGTERM, SIGINT, SIGHUP)
// in the frame loop and while an error box is up (on a real X server, Xvfb).
#include "game_process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace buzz::desktop_testing {
namespace {

const std::string game = BUZZ_GAME_EXE;

struct StartCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;  // on top of base_env()
  int code;
  std::string out;  // the whole of stdout
  std::string err;  // the whole of stderr, or the start of it when err_is_prefix
  bool err_is_prefix = false;
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTable : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTable, AnswersOnOneLineAndExitsWithItsStatus) {
  const StartCase& c = GetParam();
  std::vector<std::string> argv{game};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const fs::path dir = test_dir("start");
  Child child(argv, with(base_env(), c.env), dir);
  const Ended ended = child.wait();
  ASSERT_FALSE(ended.hung) << "the game kept running: " << ended.err;
  ASSERT_TRUE(ended.exited) << "ended by signal " << ended.signal;
  EXPECT_EQ(ended.code, c.code) << ended.err;
  EXPECT_EQ(ended.out, c.out);
  if (c.err_is_prefix) {
    EXPECT_EQ(ended.err.rfind(c.err, 0), 0u) << ended.err;
  } else {
    EXPECT_EQ(ended.err, c.err);
  }
}

const std::string usage =
    "usage: buzzabout [--fullscreen] [--data DIR] [--no-verify] [--record FILE]"
    " [--frame-log FILE]\n"
    "       buzzabout [--fullscreen] [--data DIR] [--no-verify] --replay FILE\n"
    "       buzzabout --help | --version\n";
// Far above the numbers X servers pick for themselves (Xvfb -displayfd counts up from 0).
const std::string silent_display = ":" + std::to_string(free_display_number(600));

INSTANTIATE_TEST_SUITE_P(
    Starts, StartTable,
    ::testing::Values(
        StartCase{"version", {"--version"}, {}, 0, "buzzabout " BUZZ_VERSION "\n", ""},
        StartCase{"unknown_option",
                  {"--bogus"},
                  {},
                  2,
                  "",
                  "buzzabout: unknown option --bogus\n" + usage},
        StartCase{"stray_argument",
                  {"levels"},
                  {"DISPLAY=" + silent_display},
                  2,
                  "",
                  "buzzabout: unexpected argument levels\n" + usage},
        StartCase{"no_display_variables",
                  {},
                  {},
                  1,
                  "",
                  "buzzabout: no display: DISPLAY and WAYLAND_DISPLAY are not set\n"},
        StartCase{"display_that_does_not_answer",
                  {"--fullscreen"},
                  {"DISPLAY=" + silent_display},
                  1,
                  "",
                  "buzzabout: the display " + silent_display + " did not answer\n"},
        StartCase{"missing_data_folder",
                  {"--data", "/nonexistent/buzz"},
                  {"SDL_VIDEODRIVER=dummy"},
                  1,
                  "",
                  "buzzabout: cannot find the game's data; looked in /nonexistent/buzz (--data: "
                  "missing)\n"},
        StartCase{"variable_naming_a_missing_folder",
                  {},
                  {"SDL_VIDEODRIVER=dummy", "BUZZABOUT_DATA=/nonexistent/buzz"},
                  1,
                  "",
                  "buzzabout: cannot find the game's data; looked in /nonexistent/buzz "
                  "(BUZZABOUT_DATA: missing)\n"},
        // A recording to watch is read whole before any window: no display is asked for.
        StartCase{"replay_that_cannot_be_read",
                  {"--replay", "/nonexistent/game.buzz"},
                  {},
                  1,
                  "",
                  "buzzabout: cannot read /nonexistent/game.buzz: No such file or directory\n"},
        StartCase{"replay_with_a_line_that_cannot_run",
                  {"--replay", "/etc/passwd"},
                  {},
                  2,
                  "",
                  "buzzabout: /etc/passwd: line 1: unknown command: ",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameHelp, ShowsTheBuildDataInUseWhenRunFromTheBuildTree) {
  const fs::path dir = test_dir("help");
  Child child({game, "--help"}, base_env(), dir);
  const Ended ended = child.wait();
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.code, 0);
  EXPECT_EQ(ended.out.rfind(usage, 0), 0u) << ended.out;
  EXPECT_NE(ended.out.find(fs::path(BUZZ_DATA_DIR).lexically_normal().string() +
                           "  (build tree)  <- in use\n"),
            std::string::npos)
      << ended.out;
  EXPECT_EQ(ended.err, "");
}

// A data folder made of links to the build's data, less one file.
fs::path data_without(const fs::path& dir, const fs::path& missing) {
  const fs::path data = BUZZ_DATA_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), data);
    if (rel == missing) continue;
    fs::create_directories((dir / rel).parent_path());
    fs::create_symlink(entry.path(), dir / rel);
  }
  return dir;
}

// A fresh Xvfb for each test that needs a real window or a real message box, so that no window
// of an earlier test can be mistaken for this one's.
class OnAnXServer : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Xvfb picks a free display itself and writes its number, so parallel tests never collide.
    dir_ = test_dir("xvfb");
    fs::create_directories(dir_);
    const fs::path number_file = dir_ / "display";
    server_ = std::make_unique<Child>(
        std::vector<std::string>{
            "/bin/sh", "-c",
            "exec /usr/bin/Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>'" +
                number_file.string() + "'"},
        base_env(), dir_);
    for (int i = 0; i < 500; ++i) {
      const std::string text = read_file(number_file);
      if (text.find('\n') != std::string::npos) {
        number_ = std::stoi(text);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(number_, 0) << "Xvfb did not start (package xvfb, in scripts/packages-tests.txt)";
  }
  void TearDown() override {
    kill(server_->pid(), SIGTERM);
    server_->wait();
  }

  std::vector<std::string> display_env() const {
    return with(base_env(), {"DISPLAY=:" + std::to_string(number_)});
  }

  // Waits until a window with the game's title is mapped (the game's own, or its error box).
  void wait_for_window(const fs::path& dir) const {
    Child search({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name", "^Buzzabout$"},
                 display_env(), dir);
    const Ended found = search.wait();
    ASSERT_FALSE(found.hung) << "no window titled Buzzabout appeared";
    ASSERT_EQ(found.code, 0) << found.err;
  }

  // Whether a window titled Buzzabout is on the screen now.
  bool window_shown(const fs::path& dir) const {
    Child search({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^Buzzabout$"},
                 display_env(), dir);
    const Ended found = search.wait();
    return found.exited && found.code == 0;
  }

  int number_ = -1;
  fs::path dir_;
  std::unique_ptr<Child> server_;
};

// A `--record` file that a way out of the game left: its header, what it must hold, and a run of
// the driver over it that plays to its end.
void expect_a_recording_that_replays(const fs::path& file, const std::string& holds) {
  const std::string text = read_file(file);
  EXPECT_EQ(text.rfind("# Buzzabout replay: the whole session", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find(holds), std::string::npos) << "no '" << holds << "' in the recording";
  Child driver({BUZZ_SCRIPT_EXE, "--data", BUZZ_DATA_DIR, file.string()}, base_env(),
               file.parent_path());
  const Ended replayed = driver.wait(std::chrono::seconds(60));
  EXPECT_TRUE(replayed.exited && replayed.code == 0)
      << "the replay ended " << replayed.code << ": " << replayed.err;
}

// Moves the pointer to the middle of the screen, over the game's window, and waits until the
// game has taken the move in: the recorder saves it within a second, so the move on disk says so.
// A loaded machine or a sanitizer build may take several seconds; a fixed wait was flaky there.
void move_pointer(const std::vector<std::string>& env, const fs::path& dir,
                  const fs::path& recording) {
  Child move({"/usr/bin/xdotool", "mousemove", "683", "384"}, env, dir);
  ASSERT_EQ(move.wait().code, 0);
  for (int i = 0; i < 300; ++i) {
    std::error_code ec;
    if (fs::exists(recording, ec) && read_file(recording).find("\nmove ") != std::string::npos) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  FAIL() << "the game did not record the pointer's move within 30 s";
}

TEST_P(OnAnXServer, StopSignalEndsThePlayingGameAtOnceAndFinishesItsRecording) {
  const fs::path dir = test_dir("loop");
  const fs::path recording = dir / "session.buzz";
  Child child({game, "--data", BUZZ_DATA_DIR, "--record", recording.string()}, display_env(), dir);
  wait_for_window(dir);
  move_pointer(display_env(), dir, recording);
  ASSERT_EQ(kill(child.pid(), GetParam()), 0);
  const Ended ended = child.wait(std::chrono::seconds(10));
  ASSERT_FALSE(ended.hung) << "the game did not stop";
  EXPECT_EQ(ended.signal, GetParam()) << "exit status " << ended.code << ": " << ended.err;
  expect_a_recording_that_replays(recording, "\nmove ");
}

// The X server itself gone, as when a session ends or a remote display drops: Xlib ends the game
// through exit(), and the recording is finished on the way.
class WithTheDisplayKilled : public OnAnXServer {};

TEST_P(WithTheDisplayKilled, TheRecordingIsFinished) {
  const fs::path dir = test_dir("lost");
  const fs::path recording = dir / "session.buzz";
  Child child({game, "--data", BUZZ_DATA_DIR, "--record", recording.string()}, display_env(), dir);
  wait_for_window(dir);
  move_pointer(display_env(), dir, recording);
  ASSERT_EQ(kill(server_->pid(), GetParam()), 0);
  const Ended ended = child.wait(std::chrono::seconds(10));
  ASSERT_FALSE(ended.hung) << "the game outlived its display";
  expect_a_recording_that_replays(recording, "\nmove ");
}

INSTANTIATE_TEST_SUITE_P(LostDisplay, WithTheDisplayKilled, ::testing::Values(SIGKILL, SIGTERM),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

// The running processes whose parent is `parent`, from /proc.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_file(entry.path() / "stat");
    const auto close = stat.rfind(')');
    char state = 0;
    long ppid = 0;
    if (close == std::string::npos ||
        std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) {
      continue;
    }
    if (ppid == parent && state != 'Z') children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

// Whether the process is gone (or only a zombie waiting for its parent).
bool ended_process(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0;
}

TEST_P(OnAnXServer, StopSignalEndsTheGameWhileItsErrorBoxIsUpAndClosesTheBox) {
  const fs::path dir = test_dir("box");
  // Without the window icon the platform fails while video is up: the box shows. (The data
  // check would stop the game before video starts, so it is skipped here.)
  const fs::path data = data_without(dir / "data", "images/gnatling_blue_left_fly1.png");
  const fs::path recording = dir / "session.buzz";
  Child child({game, "--data", data.string(), "--no-verify", "--record", recording.string()},
              display_env(), dir);
  wait_for_window(dir);
  // What the game recorded before it failed is on the disk while the box is up.
  expect_a_recording_that_replays(recording, "# seed: ");
  EXPECT_NE(child.err_so_far().find("gnatling_blue_left_fly1.png"), std::string::npos)
      << child.err_so_far();
  // SDL draws the box in a process of its own.
  const std::vector<pid_t> box = children_of(child.pid());
  EXPECT_FALSE(box.empty()) << "the box was expected in a child process";
  ASSERT_EQ(kill(child.pid(), GetParam()), 0);
  const Ended ended = child.wait(std::chrono::seconds(10));
  ASSERT_FALSE(ended.hung) << "the error box kept the game alive";
  EXPECT_EQ(ended.signal, GetParam()) << "exit status " << ended.code << ": " << ended.err;
  for (const pid_t pid : box) EXPECT_TRUE(ended_process(pid)) << "box process " << pid << " lives";
  // The X server drops a window once its client has gone; give it a moment to notice.
  bool shown = true;
  for (int i = 0; i < 100 && shown; ++i) {
    shown = window_shown(dir);
    if (shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(shown) << "the error box is still on the screen";
}

INSTANTIATE_TEST_SUITE_P(Signals, OnAnXServer, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

}  // namespace
}  // namespace buzz::desktop_testing
