// What the driver refuses: lines whose values the game cannot hold, screenshots it cannot write,
// and script bytes that must not reach a terminal raw.
#include <gtest/gtest.h>

#include <filesystem>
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = run_script(c.script + "state\n");
    expect_refused(r, c.message);
    EXPECT_TRUE(r.states.empty());
  }
}

TEST(RefusalScript, TheLimitsThemselvesAreAccepted) {
  const RunResult r =
      run_script("set score 0\nset score 100\nset time_left -3\ndt 10\ndt 0\ndt 20/2\nstate\n");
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
       "line 1: cannot write a\\x09b\\x7f/x.png: No such file or directory"},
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

TEST(RefusalScript, AShotThatCannotBeWrittenStopsTheRunAndLeavesNoFile) {
  const auto dir = temp_dir();
  const std::string missing_folder = (dir / "no such folder" / "menu.png").string();
  {
    SCOPED_TRACE("a full device");
    const RunResult r = run_script("frames 1\nshot /dev/full\nstate\n");
    expect_refused(r, "line 2: cannot write /dev/full: No space left on device");
    EXPECT_TRUE(r.states.empty());
  }
  {
    SCOPED_TRACE("a missing folder");
    const RunResult r = run_script("frames 1\nshot " + missing_folder + "\nstate\n");
    expect_refused(r, "line 2: cannot write " + missing_folder + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(missing_folder));
  }
  {
    // A file-size limit cuts the picture part-way, as a full disk would: no cut file is left.
    SCOPED_TRACE("a file cut short");
    const auto file = dir / "cut.png";
    std::filesystem::remove(file);
    const RunResult r = run_script_on(BUZZ_DATA_DIR, "frames 1\nshot " + file.string() + "\n", {},
                                      "trap '' XFSZ; ulimit -f 8;");
    expect_refused(r, "line 2: cannot write " + file.string() + ": File too large");
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

}  // namespace
}  // namespace buzz
