// A recording checks itself: once a second of play it holds the hash of the game's state, and a
// replay that reaches another state says so once, with where it happened, and plays on. The
// recordings here are made by the driver's --record, from scripts that play a game.
#include "replay/drift.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../script/driver_process.hpp"
#include "recorded_files.hpp"

namespace buzz::replay_testing {
namespace {

namespace fs = std::filesystem;
using script_testing::run_script;
using script_testing::RunResult;
using script_testing::temp_dir;

// A game with Zumi walking after the pointer and keys on the track, about ten seconds of it.
const std::string GAME = R"(seed 4242
set easy 1
set volume 0.8
move 201 83
frames 3
lower
frames 260
move 600 500
click 600 500
key down A
frames 20
key up A
frames 40
move 300 400
frames 90
set time_left 59
key down S
frames 12
key up S
move 700 300
frames 100
key down D
frames 30
key up D
frames 80
)";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string text_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Records `script` with the driver; its output, and the recording.
struct Recorded {
  RunResult run;
  std::string recording;
};
Recorded record(const std::string& script) {
  const fs::path file = temp_dir() / "recorded.buzz";
  fs::remove(file);
  Recorded r{run_script(script, {"--record", file.string()}), ""};
  r.recording = read_text(file);
  return r;
}

// The drift lines a run printed; every other line.
std::vector<json> drifts(const RunResult& r) {
  std::vector<json> out;
  for (const json& j : r.states) {
    if (j.contains("drift")) out.push_back(j);
  }
  return out;
}
std::vector<json> without_drifts(const RunResult& r) {
  std::vector<json> out;
  for (const json& j : r.states) {
    if (!j.contains("drift")) out.push_back(j);
  }
  return out;
}

TEST(Drift, TheDriversRecordingReplaysToTheSameStatesAndSounds) {
  const Recorded made = record(with_every_state(GAME));
  ASSERT_EQ(made.run.status, 0) << made.run.err;
  ASSERT_EQ(made.run.err, "");
  ASSERT_EQ(made.recording.rfind("# Buzzabout replay: the whole session, ", 0), 0u)
      << made.recording;
  // The set-up lines run where the script ran them; a state and a check are not inputs.
  for (const char* line : {"\nseed 4242\n", "\nset easy 1\n", "\nlower\n", "\nset time_left 59\n",
                           "\ncheck 60 ", "\ncheck 480 "}) {
    EXPECT_NE(made.recording.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(made.recording.find("\nstate\n"), std::string::npos);

  const RunResult replayed = run_script(with_every_state(made.recording));
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  ASSERT_EQ(replayed.states.size(), made.run.states.size());
  for (std::size_t i = 0; i < made.run.states.size(); ++i) {
    ASSERT_EQ(replayed.states[i], made.run.states[i]) << "after frame " << i;
  }
  EXPECT_EQ(replayed.sounds, made.run.sounds);
}

TEST(Drift, IsSaidOnceAtTheFirstCheckAfterTheChangeAndTheReplayPlaysOn) {
  const Recorded made = record(GAME + "state\n");
  ASSERT_EQ(made.run.status, 0) << made.run.err;
  const std::vector<std::string> recording = lines_of(made.recording);
  // The line that moves the pointer to (300, 400), in the middle of the game.
  std::size_t moved = 0;
  for (std::size_t i = 0; i < recording.size(); ++i) {
    if (recording[i] == "move 300 400") moved = i;
  }
  ASSERT_GT(moved, 0u) << made.recording;

  const auto unchanged = [](std::vector<std::string>&) {};
  const auto pointer_elsewhere = [moved](std::vector<std::string>& lines) {
    lines[moved] = "move 320 400";
  };
  // A click of the right button, which the game does not answer: Zumi does not set off.
  const auto other_button = [](std::vector<std::string>& lines) {
    for (std::string& line : lines) {
      if (line == "click 600 500") line = "click 600 500 3";
    }
  };
  const auto no_checks = [](std::vector<std::string>& lines) {
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("check "); });
  };
  // The frame of the first check after the line a case changes, and that check's line number.
  const auto first_check_after = [&](const std::string& changed_line) {
    std::optional<std::pair<std::uint64_t, int>> check;
    bool past = false;
    for (std::size_t i = 0; i < recording.size() && !check; ++i) {
      if (recording[i] == changed_line) past = true;
      if (past && recording[i].starts_with("check ")) {
        check = std::pair{std::stoull(recording[i].substr(6)), static_cast<int>(i) + 1};
      }
    }
    return check;
  };

  const struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> change;
    std::optional<std::pair<std::uint64_t, int>> drift;  // its frame and line
  } cases[] = {
      {"as recorded", unchanged, std::nullopt},
      {"every check line removed", no_checks, std::nullopt},
      {"the pointer moved elsewhere", pointer_elsewhere, first_check_after("move 300 400")},
      {"a click with another button", other_button, first_check_after("click 600 500")},
      {"both: said once, where the first of them shows",
       [&](std::vector<std::string>& l) {
         pointer_elsewhere(l);
         other_button(l);
       },
       first_check_after("click 600 500")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = recording;
    c.change(lines);
    const RunResult r = run_script(text_of(lines) + "state\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<json> said = drifts(r);
    if (!c.drift) {
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(said.empty()) << said.front();
      EXPECT_EQ(without_drifts(r), made.run.states);
      EXPECT_EQ(r.sounds, made.run.sounds);
      continue;
    }
    const auto [frame, line] = *c.drift;
    // Every frame of this game lasts 1/60 s.
    const std::uint64_t seconds = frame / 60;
    std::ostringstream text;
    text << "buzzabout-script: this replay drifted from its game at " << seconds / 60 << ":"
         << (seconds % 60 < 10 ? "0" : "") << seconds % 60 << ", frame " << frame
         << ": it was recorded by another version or on other data\n";
    EXPECT_EQ(r.err, text.str());
    ASSERT_EQ(said.size(), 1u) << "said once";
    EXPECT_EQ(said[0]["frame"], frame) << "the game has run as many frames as the replay";
    EXPECT_EQ(said[0]["drift"]["replay_frame"], frame);
    EXPECT_EQ(said[0]["drift"]["line"], line);
    EXPECT_NE(said[0]["drift"]["recorded"], said[0]["drift"]["played"]);
    // It played on to the end: the state after the last frame.
    ASSERT_FALSE(without_drifts(r).empty());
    EXPECT_EQ(without_drifts(r).back()["frame"], made.run.states.back()["frame"]);
  }
}

// The frame counts a recording's lines run up to each of its checks: the check's own FRAME must
// be that count and a multiple of 60, and no multiple of 60 after `first` may lack its check.
struct Checks {
  std::vector<std::uint64_t> frames;  // of the checks, in order
  std::uint64_t total = 0;            // frames in the file
};
Checks checks_of(const std::string& recording) {
  Checks c;
  for (const std::string& line : lines_of(recording)) {
    if (line.starts_with("frames ")) c.total += std::stoull(line.substr(7));
    if (line.starts_with("check ")) {
      EXPECT_EQ(std::stoull(line.substr(6)), c.total) << line;
      c.frames.push_back(c.total);
    }
  }
  return c;
}
void expect_every_sixtieth_from(const Checks& c, std::uint64_t first) {
  std::vector<std::uint64_t> expected;
  for (std::uint64_t f = first; f <= c.total; f += 60) expected.push_back(f);
  EXPECT_EQ(c.frames, expected);
}

// The game's own recorder, under the test harness that plays it as the game's loop does: the
// session's file has a check after every 60th frame from its first; a game's file from the first
// 60th frame its game screen is up. A line changed in the game's file is said at the next check.
TEST(Drift, TheGamesRecorderChecksEachFileEverySixtiethFrame) {
  const fs::path dir = temp_dir();
  RecordedPlay play(options_in(dir));
  play.frames(37, 1.0 / 60);
  play.press_button("PLAY");
  play.frame(1.0 / 60);
  play.settle_on(GameState::Game, 1.0 / 60);
  play.move(640, 520);
  play.frames(50, 1.0 / 60);
  play.move(300, 300);
  play.frames(120, 1.0 / 60);
  play.tap(SDL_SCANCODE_ESCAPE);
  play.frame(1.0 / 60);
  play.settle_on(GameState::Lose, 1.0 / 60);
  play.frames(20, 1.0 / 60);
  play.recorder.finish();
  ASSERT_EQ(play.errors.str(), "");

  const Checks session = checks_of(read_text(dir / "session.buzz"));
  EXPECT_EQ(session.total, play.app.frame);
  expect_every_sixtieth_from(session, 60);

  const auto files = ring_files(dir / "state/buzzabout/replays");
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(play.games.size(), 1u);
  const std::string game = read_text(files[0]);
  const Checks own = checks_of(game);
  // The game's file starts after the frame that lowered the curtain; its screen comes up at the
  // first state of the game after that.
  const std::uint64_t start = play.games[0].start;
  std::uint64_t screen_up = 0;
  for (const json& state : play.states) {
    const auto frame = state["frame"].get<std::uint64_t>();
    if (frame > start && state["shell"]["game_state"] == "Game") {
      screen_up = frame - start;
      break;
    }
  }
  ASSERT_GT(screen_up, 0u);
  ASSERT_FALSE(own.frames.empty()) << game;
  expect_every_sixtieth_from(own, (screen_up + 59) / 60 * 60);

  const std::size_t moved = game.find("\nmove 300 300\n");
  ASSERT_NE(moved, std::string::npos) << game;
  const std::size_t next_check = game.find("\ncheck ", moved);
  ASSERT_NE(next_check, std::string::npos);
  const std::uint64_t frame = std::stoull(game.substr(next_check + 7));
  const RunResult r =
      run_script(std::string(game).replace(moved, 14, "\nmove 301 300\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> said = drifts(r);
  ASSERT_EQ(said.size(), 1u) << r.err;
  EXPECT_EQ(said[0]["drift"]["replay_frame"], frame);
  EXPECT_NE(r.err.find(", frame " + std::to_string(frame) + ": "), std::string::npos) << r.err;
}

TEST(Drift, TheTimeAndFrameAreSaidAsAPlayerReadsThem) {
  const struct {
    std::uint64_t frame;
    double seconds;
    const char* at;
  } cases[] = {
      {60, 1.0, "0:01, frame 60"},
      {2520, 42.84, "0:42, frame 2,520"},
      {540, 539 * (1.0 / 60) + 1.0 / 60 - 1e-12, "0:09, frame 540"},  // a sum a hair short
      {999, 59.9994, "0:59, frame 999"},
      {123456, 3725.5, "62:05, frame 123,456"},
      {1234567, 20576.1, "342:56, frame 1,234,567"},
  };
  for (const auto& c : cases) {
    replay::Drift d;
    d.frame = c.frame;
    d.seconds = c.seconds;
    EXPECT_EQ(replay::drift_text(d), std::string("this replay drifted from its game at ") + c.at +
                                         ": it was recorded by another version or on other data");
  }
}

TEST(Drift, RecordIntoAFileThatIsThereIsRefusedAndLeavesItAlone) {
  const fs::path file = temp_dir() / "kept.buzz";
  std::ofstream(file, std::ios::binary) << "# a replay of someone's\nframes 1\n";
  const RunResult r = run_script("frames 5\nstate\n", {"--record", file.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "buzzabout-script: cannot record into " + file.string() +
                       ": --record makes a new file, and this one exists (it is left as it is)\n");
  EXPECT_TRUE(r.states.empty());
  EXPECT_EQ(read_text(file), "# a replay of someone's\nframes 1\n");
}

// A run that stops on a line it cannot run, or at a close, leaves its recording whole up to there.
TEST(Drift, ARecordingEndsWhereTheRunStopped) {
  const struct {
    const char* what;
    std::string script;
    int status;
    std::string ends_with;
  } cases[] = {
      {"a refused line", "frames 70\nmove 5 5\nframes 1\njump\nframes 9\n", 2,
       "\nframes 10\nmove 5 5\nframes 1\n"},
      {"the window closed", "frames 70\nclose\nframes 5\n", 0, "\nframes 10\nclose\nframes 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Recorded made = record(c.script);
    EXPECT_EQ(made.run.status, c.status) << made.run.err;
    EXPECT_TRUE(made.recording.ends_with(c.ends_with)) << made.recording;
    EXPECT_NE(made.recording.find("\nframes 60\ncheck 60 "), std::string::npos) << made.recording;
    const RunResult replayed = run_script(made.recording);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
  }
}

}  // namespace
}  // namespace buzz::replay_testing
