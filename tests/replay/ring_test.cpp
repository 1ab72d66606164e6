// The ring's clean-up and the recorder's failed writes: the last twenty games kept, never a file
// another game is still writing, old files told by when they were written whatever their names
// say; a full disk said once, leaving whole lines and no file of a header alone.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#include "system/files.hpp"
#include "recorded_files.hpp"

namespace buzz::replay_testing {
namespace {

TEST(Ring, KeepsTheLastTwentyGamesAndLeavesOtherFilesAlone) {
  const fs::path dir = temp_dir();
  replay::RecorderOptions options = options_in(dir);
  options.session_file.reset();
  const fs::path ring = *options.ring;
  fs::create_directories(ring);
  // Names the ring does not own, and a link with a ring name that sorts first: none is touched.
  std::ofstream(dir / "elsewhere.txt") << "keep me";
  std::ofstream(ring / "notes.txt") << "mine";
  fs::create_symlink(dir / "elsewhere.txt", ring / "2000-01-01T00-00-00-game-001.buzz");
  // Each game's file is told once it is whole: what it held then is what it holds at the end.
  std::vector<std::pair<std::string, std::string>> told;
  options.kept = [&](const std::string& name) { told.emplace_back(name, read_text(ring / name)); };

  RecordedPlay play(options);
  give_up_games(play, 22);
  EXPECT_EQ(play.errors.str(), "");
  ASSERT_EQ(told.size(), 22u);
  for (std::size_t i = 0; i < told.size(); ++i) {
    char game[32];
    std::snprintf(game, sizeof game, "game-%03d.buzz", static_cast<int>(i + 1));
    EXPECT_EQ(told[i].first.substr(20), game);
    if (i >= 2) {
      EXPECT_EQ(told[i].second, read_text(ring / told[i].first)) << told[i].first;
    }
  }

  std::vector<std::string> games;
  for (const fs::path& f : ring_files(ring)) {
    if (!fs::is_symlink(f)) games.push_back(f.filename().string().substr(20));
  }
  ASSERT_EQ(games.size(), replay::RING_SIZE);
  EXPECT_EQ(games.front(), "game-003.buzz") << "the two oldest are gone";
  EXPECT_EQ(games.back(), "game-022.buzz");
  EXPECT_TRUE(fs::is_symlink(ring / "2000-01-01T00-00-00-game-001.buzz"));
  EXPECT_EQ(read_text(dir / "elsewhere.txt"), "keep me");
  EXPECT_EQ(read_text(ring / "notes.txt"), "mine");
}

struct FailureCase {
  const char* name;
  bool ring_under_a_file;
  const char* session_file;  // relative to the test's folder
  const char* said;
  // A limit on the size of the files this process writes, as a full disk stops them: above each
  // game's own file (about 700 bytes), below the session's after its six games.
  long file_size_limit = 0;
  int kept = 0;  // the games' files told as whole
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The process's file size limit for as long as it lives; a write past it fails (EFBIG) instead of
// ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes) {
    if (bytes == 0) return;
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    on_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    if (on_) setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, SIG_DFL);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  bool on_ = false;
};

class WriteFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, IsSaidOnceAndTheGameGoesOn) {
  const FailureCase& c = GetParam();
  const fs::path dir = temp_dir();
  replay::RecorderOptions options = options_in(dir);
  options.session_file.reset();
  if (c.ring_under_a_file) {
    std::ofstream(dir / "state") << "a file where the folder should be";
  } else {
    options.ring = dir / "ring";
  }
  if (c.session_file) options.session_file = dir / c.session_file;
  int kept = 0;
  options.kept = [&](const std::string&) { ++kept; };

  RecordedPlay play(options);
  {
    const FileSizeLimit limit(c.file_size_limit);
    give_up_games(play, c.file_size_limit ? 6 : 3);
    play.recorder.finish();
  }
  EXPECT_TRUE(play.app.running);
  EXPECT_EQ(play.app.game_state, GameState::Menu);
  const std::string said = play.errors.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.rfind("buzzabout: ", 0), 0u) << said;
  EXPECT_NE(said.find(c.said), std::string::npos) << said;
  EXPECT_EQ(kept, c.kept) << "a game's file told as kept when it was not, or not told";
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, WriteFailure,
    ::testing::Values(FailureCase{"ring_folder_under_a_file", true, nullptr, "cannot keep replays",
                                  0, 0},
                      FailureCase{"recording_in_a_missing_folder", false, "missing/session.buzz",
                                  "cannot write the recording", 0, 3},
                      // (--record takes a new file only, so no longer /dev/full itself.)
                      FailureCase{"recording_on_a_full_disk", false, "session.buzz",
                                  "File too large", 800, 6}),
    [](const auto& info) { return std::string(info.param.name); });


// Game A stands in its game (paused in a window of its own) with its file open, while game B
// plays 21 games into the same ring: B's clean-up passes over the file A is writing (the lock is
// taken through a descriptor of its own, as another process's would be), and A's game replays.
TEST(Ring, AFileAnotherGameIsWritingIsNeverRemoved) {
  const fs::path dir = temp_dir();
  replay::RecorderOptions b_options = options_in(dir);
  b_options.session_file.reset();
  const fs::path ring = *b_options.ring;
  replay::RecorderOptions a_options = b_options;
  // A's clock is the earlier one: its file has the name that sorts first and the oldest time.
  a_options.now = [t = std::time_t{1'700'000'000}]() mutable { return t += 60; };
  std::ostringstream a_errors;
  replay::Recorder a(a_options, a_errors);

  RecordedPlay play(b_options);
  play.app.observer = &a;
  play.press_button("PLAY");
  play.frame(0.25);
  play.settle_on(GameState::Game, 0.25);
  play.frames(2 * replay::FRAMES_BETWEEN_WRITES, 1.0 / 60);
  const GameSpan a_span{play.games.at(0).start, play.app.frame};
  const std::vector<fs::path> a_files = ring_files(ring);
  ASSERT_EQ(a_files.size(), 1u);
  const fs::path a_file = a_files[0];
  ASSERT_GT(fs::file_size(a_file), 0u) << "A has written its game so far";

  // The game goes on in B's hands from here; B records the games that follow.
  play.app.observer = &play.recorder;
  play.tap(SDL_SCANCODE_ESCAPE);
  play.frame(0.25);
  play.settle_on(GameState::Lose, 0.25);
  play.click(500, 400);
  play.frame(0.25);
  play.settle_on(GameState::Menu, 0.25);
  give_up_games(play, static_cast<int>(replay::RING_SIZE) + 1);
  EXPECT_EQ(play.errors.str(), "");
  ASSERT_TRUE(fs::exists(a_file)) << "B's clean-up removed the file A is writing";
  EXPECT_EQ(ring_files(ring).size(), replay::RING_SIZE) << "A's file counts toward the twenty";
  EXPECT_EQ(play.recorder.games(), static_cast<int>(replay::RING_SIZE) + 1);

  a.finish();
  EXPECT_EQ(a_errors.str(), "");
  expect_game_replays(play, a_span, a_file);
}

// Twenty files made under another clock, then two games: the two are kept, and the oldest of the
// twenty make room for them.
struct ClockCase {
  const char* name;
  std::time_t named_ahead;  // seconds the names run ahead of the game's clock
  bool written_ahead;       // their times of writing too: a clock since set back
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class OtherClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(OtherClock, TheGamesJustPlayedAreKept) {
  const ClockCase& c = GetParam();
  const fs::path dir = temp_dir();
  replay::RecorderOptions options = options_in(dir);
  options.session_file.reset();
  const fs::path ring = *options.ring;
  fs::create_directories(ring);
  std::set<std::string> earlier;
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < static_cast<int>(replay::RING_SIZE); ++i) {
    const std::string name = replay::ring_file_name(1'800'000'000 + c.named_ahead + 60 * i, i + 1);
    std::ofstream(ring / name) << "# Buzzabout replay: from another clock\nframes 1\n";
    // In the order they were made, a second apart.
    const auto written = c.written_ahead ? now + std::chrono::seconds(c.named_ahead)
                                         : now - std::chrono::hours(1);
    fs::last_write_time(ring / name, written + std::chrono::seconds(i));
    earlier.insert(name);
  }

  RecordedPlay play(options);
  give_up_games(play, 2);
  EXPECT_EQ(play.errors.str(), "");
  std::vector<std::string> ours;
  std::size_t kept_earlier = 0;
  for (const fs::path& f : ring_files(ring)) {
    const std::string name = f.filename().string();
    if (earlier.count(name)) {
      ++kept_earlier;
    } else {
      ours.push_back(name.substr(20));
    }
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"game-001.buzz", "game-002.buzz"}));
  EXPECT_EQ(kept_earlier, replay::RING_SIZE - 2);
  // The two that went are the first made.
  for (const std::string& name : {*earlier.begin(), *std::next(earlier.begin())}) {
    EXPECT_FALSE(fs::exists(ring / name)) << name;
  }
}

constexpr std::time_t HOURS = 3600;

INSTANTIATE_TEST_SUITE_P(
    Ring, OtherClock,
    ::testing::Values(
        ClockCase{"named_years_later", 4 * 365 * 24 * HOURS, false},
        // UTC+12 an hour ago, against a game at UTC.
        ClockCase{"named_in_another_time_zone", 11 * HOURS, false},
        ClockCase{"written_under_a_clock_since_set_back", 4 * 365 * 24 * HOURS, true},
        ClockCase{"written_under_a_clock_set_back_by_minutes", 5 * 60, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up during the first of three games: a tmpfs of 64 KB with two pages left (as
// root; skipped where mounting is not allowed), or a write that fails as a full disk does, given
// to the recorder in place of write_all.
struct DiskCase {
  const char* name;
  bool tmpfs;
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public ::testing::TestWithParam<DiskCase> {
 protected:
  void TearDown() override {
    if (mounted_) ::umount2(mounted_->c_str(), MNT_DETACH);
  }
  std::optional<fs::path> mounted_;
  fs::path dir_;
};

TEST_P(FullDisk, IsSaidOnceAndLeavesOnlyWholeLinesAndNoEmptyGames) {
  const DiskCase& c = GetParam();
  const fs::path dir = dir_ = temp_dir();
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  replay::RecorderOptions options = options_in(dir);
  options.session_file = disk / "session.buzz";
  options.ring = disk / "buzzabout/replays";
  if (c.tmpfs) {
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = disk;
    std::ofstream(disk / "filler", std::ios::binary) << std::string(56 * 1024, 'x');
  } else {
    options.write = [left = std::make_shared<std::size_t>(8 * 1024)](int fd,
                                                                    std::string_view bytes) {
      const std::size_t n = std::min(*left, bytes.size());
      *left -= n;
      if (const int error = write_all(fd, bytes.substr(0, n)); error != 0) return error;
      return n < bytes.size() ? ENOSPC : 0;
    };
  }

  RecordedPlay play(options);
  play.lose_a_game();
  play.settle_on(GameState::Lose, 0.1);
  play.click(500, 400);
  play.settle_on(GameState::Menu, 0.1);
  give_up_games(play, 2);
  play.recorder.finish();
  EXPECT_TRUE(play.app.running);
  EXPECT_EQ(play.app.game_state, GameState::Menu);

  const std::string said = play.errors.str();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(said.find("buzzabout: cannot write the recording " + (disk / "session.buzz").string() +
                      ": No space left on device"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("buzzabout: cannot write the replay in " + options.ring->string() +
                      ": No space left on device"),
            std::string::npos)
      << said;

  // The first game's file, to its last whole line; the two after it held only their header and
  // are gone.
  const std::vector<fs::path> games = ring_files(*options.ring);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].filename().string().substr(20), "game-001.buzz");
  const std::string game = read_text(games[0]);
  ASSERT_FALSE(game.empty());
  EXPECT_EQ(game.back(), '\n') << "cut mid-line: ..." << game.substr(game.size() - 40);
  expect_game_replays(play, play.games.at(0), games[0], /*to_its_end=*/false);

  // The session's recording, too, to its last whole line: it replays the session's beginning.
  const std::string session = read_text(disk / "session.buzz");
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(session.back(), '\n') << "cut mid-line: ..." << session.substr(session.size() - 40);
  const auto run = run_script(with_every_state(session));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_FALSE(run.states.empty());
  ASSERT_LT(run.states.size(), play.states.size());
  for (std::size_t i = 0; i < run.states.size(); ++i) {
    ASSERT_EQ(run.states[i], play.states[i]) << "after frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Recorder, FullDisk,
                         ::testing::Values(DiskCase{"tmpfs_of_64_kb", true},
                                           DiskCase{"write_that_fails", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace buzz::replay_testing
