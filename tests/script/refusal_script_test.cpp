// What the driver refuses: lines whose values the game cannot hold, screenshots it cannot write,
// and script bytes that must not reach a terminal raw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver_process.hpp"

namespace buzz {
namespace {

using namespace script_testing;

// The run stops at the bad line: status 2, and its one line of stderr is exactly the message.
void expect_refused(const RunResult& r, const std::string& message) {
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, message + "\n");
}

TEST(RefusalScript, ValuesTheGameCannotHoldAreBadLines) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      // The score is drawn as a bar of 0..100; far outside it the drawing overflowed.
      {"frames 1\nset score 1e308\n", "line 2: a score lies within 0 and 100"},
      {"set score 100.5\n", "line 1: a score lies within 0 and 100"},
      {"set score -0.01\n", "line 1: a score lies within 0 and 100"},
      {"set time_left inf\n", "line 1: not a number: inf"},
      {"set time_left 1e999\n", "line 1: not a number: 1e999"},
      // Both halves are finite, the quotient is not.
      {"dt 1e200/1e-200\n", "line 1: the frame time is not a finite number: 1e200/1e-200"},
      {"dt 1e308\n", "line 1: a frame time cannot exceed 10 s"},
      {"dt 21/2\n", "line 1: a frame time cannot exceed 10 s"},
      {"dt 1/-60\n", "line 1: a frame time cannot be negative"},
      {"frames 10000001\n", "line 1: at most 10000000 frames in one line"},
      {"frames 99999999999\n", "line 1: not a whole number: 99999999999"},
      // A countdown far beyond the game's made the waves grow without end.
      {"set time_left 2e9\n", "line 1: a time left lies within -10 and 146"},
      {"set time_left -10.5\n", "line 1: a time left lies within -10 and 146"},
      // A NUL used to cut the key's name short: A\0B played A.
      {std::string("key down A\0B\n", 13),
       "line 1: a NUL byte has no place in a script: key down A\\x00B"},
      // More events before one frame than SDL's queue would take whole.
      {[] {
         std::string flood;
         for (int i = 0; i < 1001; ++i) flood += "move 1 1\n";
         return flood;
       }(),
       "line 1001: at most 1000 events before one frame"},
      // A recording's check: the frame it follows and sixteen lower-case hex digits.
      {"frames 60\ncheck 60\n", "line 2: wrong number of arguments for 'check'"},
      {"check 60 0123456789abcdef 1\n", "line 1: wrong number of arguments for 'check'"},
      {"check 0 0123456789abcdef\n", "line 1: a check follows a frame: its number is 1 or more"},
      {"check -60 0123456789abcdef\n", "line 1: a check follows a frame: its number is 1 or more"},
      {"check 6e1 0123456789abcdef\n", "line 1: not a whole number: 6e1"},
      {"check 60 0123456789abcde\n",
       "line 1: a check's hash is 16 lower-case hex digits: 0123456789abcde"},
      {"check 60 0123456789ABCDEF\n",
       "line 1: a check's hash is 16 lower-case hex digits: 0123456789ABCDEF"},
      {"check 60 0x23456789abcdef\n",
       "line 1: a check's hash is 16 lower-case hex digits: 0x23456789abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = run_script(c.script + "state\n");
    expect_refused(r, c.message);
    EXPECT_TRUE(r.states.empty());
  }
}

TEST(RefusalScript, TheLimitsThemselvesAreAccepted) {
  const RunResult r = run_script(
      "set score 0\nset score 100\nset time_left -10\nset time_left 146\ndt 10\ndt 0\n"
      "dt 20/2\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 1u);
  EXPECT_EQ(r.states[0]["engine"]["score"], 100.0);
}

TEST(RefusalScript, ControlBytesInAReportedLineAreShownEscaped) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      // An escape sequence that would turn the terminal red.
      {"\x1b[31mred\n", "line 1: unknown command: \\x1b[31mred"},
      {"key down Bell\x07\n", "line 1: unknown key name: Bell\\x07"},
      {"shot a\tb\x7f/x.png\n",
       "line 1: a shot is a plain file name, with no folder: a\\x09b\\x7f/x.png"},
      // The characters that reverse or break a line on a terminal.
      {"go\xe2\x80\xae"
       "evil\n",
       "line 1: unknown command: go\\u{202e}evil"},
      {"go\xe2\x80\xa8"
       "next\n",
       "line 1: unknown command: go\\u{2028}next"},
      // A lone byte that is not UTF-8, and U+009B, a one-character escape on some terminals.
      {"go\xff\n", "line 1: unknown command: go\\xff"},
      {"go\xc2\x9b"
       "1m\n",
       "line 1: unknown command: go\\xc2\\x9b1m"},
      // Readable text stays as it is.
      {"прыжок\n", "line 1: unknown command: прыжок"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    expect_refused(run_script(c.script), c.message);
  }
}

TEST(RefusalScript, AByteOrderMarkStartingTheScriptIsSkipped) {
  const RunResult r = run_script(
      "\xef\xbb\xbf"
      "frames 1\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.states.size(), 1u);
  // Only the script's first bytes can be a byte-order mark.
  expect_refused(run_script("frames 1\n\xef\xbb\xbf"
                            "frames 1\n"),
                 "line 2: unknown command: \xef\xbb\xbf"
                 "frames");
}

TEST(RefusalScript, AShotWritesOnlyANewFileInItsFolder) {
  // A script is often someone else's: its shots reach nothing outside the --shots folder, never
  // a file that was there before the run, and nothing through a link.
  const auto shots = shots_dir();
  const auto outside = temp_dir() / "notes.txt";
  std::ofstream(outside) << "the player's notes";
  std::filesystem::create_symlink(outside, shots / "link.png");
  std::ofstream(shots / "kept.png") << "already here";
  struct Case {
    std::string shot;
    std::string message;
  };
  const Case cases[] = {
      {outside.string(),
       "line 2: a shot is a plain file name, with no folder: " + outside.string()},
      {"../notes.txt", "line 2: a shot is a plain file name, with no folder: ../notes.txt"},
      {"..", "line 2: a shot is a plain file name, with no folder: .."},
      {"link.png", "line 2: cannot write link.png: File exists"},
      {"kept.png", "line 2: cannot write kept.png: File exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    expect_refused(run_script("frames 1\nshot " + c.shot + "\nstate\n"), c.message);
  }
  std::ifstream notes(outside), kept(shots / "kept.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "the player's notes");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "already here");

  // A name the run wrote itself it may write again.
  const RunResult twice = run_script("frames 1\nshot again.png\nframes 1\nshot again.png\n");
  EXPECT_EQ(twice.status, 0) << twice.err;
}

TEST(RefusalScript, AShotNeedsAFolderAndARecordingTakesNone) {
  const auto dir = temp_dir();
  const auto script = dir / "r.buzz";
  const auto run_plain = [&](const std::string& text, const std::string& args) {
    std::ofstream(script, std::ios::binary) << text;
    // `args` holds at most one option and its folder.
    std::vector<std::string> argv{BUZZ_SCRIPT_EXE, "--data", BUZZ_DATA_DIR};
    if (!args.empty()) argv.insert(argv.end(), {"--shots", args});
    argv.push_back(script.string());
    const Ended ended = run_program(argv, dir);
    EXPECT_TRUE(ended.exited) << ended.how();
    return std::make_pair(ended.code, ended.out);
  };
  // Without --shots nothing is written, not even into the folder the driver runs in.
  const auto [status, out] = run_plain("frames 2\nshot notes.txt\n", "");
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("line 2: 'shot' writes only into a folder given with --shots DIR"),
            std::string::npos)
      << out;
  EXPECT_FALSE(std::filesystem::exists(dir / "notes.txt"));
  // A recording (its first line says so) only plays, --shots or not.
  const auto [replay_status, replay_out] =
      run_plain("# Buzzabout replay: the whole session\nframes 2\nshot notes.txt\n",
                dir.string());
  EXPECT_EQ(replay_status, 2);
  EXPECT_NE(replay_out.find("line 3: a replay only plays"), std::string::npos) << replay_out;
  EXPECT_FALSE(std::filesystem::exists(dir / "notes.txt"));
}

TEST(RefusalScript, AShotThatCannotBeWrittenStopsTheRunAndLeavesNoFile) {
  // A file-size limit cuts the picture part-way, as a full disk would: no cut file is left.
  const auto file = shots_dir() / "cut.png";
  const RunResult r =
      run_script_on(BUZZ_DATA_DIR, "frames 1\nshot cut.png\n", {}, "trap '' XFSZ; ulimit -f 8;");
  expect_refused(r, "line 2: cannot write cut.png: File too large");
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
TEST(RefusalScript, TheScriptIsReadWithinBounds) {
  // A line without end is refused once it passes the limit, quoting only its start.
  const std::string long_line(100'000, 'x');
  for (const std::string& script : {"frames 1\n" + long_line + "\n", "# " + long_line + "\n"}) {
    const RunResult r = run_script(script);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("line ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("a line holds at most 4096 bytes: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xxxx…"), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 200u) << "the refusal echoed the line";
  }
  // A line at the limit is a line like any other.
  EXPECT_EQ(run_script("frames 1 #" + std::string(4000, ' ') + "\nstate\n").status, 0);

  // What cannot be read at all is not an empty script: a folder is said, with status 1.
  const Ended ended = run_program({BUZZ_SCRIPT_EXE, "--data", BUZZ_DATA_DIR, temp_dir().string()});
  const std::string& said = ended.out;
  EXPECT_TRUE(ended.exited) << ended.how();
  EXPECT_EQ(ended.code, 1) << said;
  EXPECT_NE(said.find("Is a directory"), std::string::npos) << said;
}

}  // namespace buzz
