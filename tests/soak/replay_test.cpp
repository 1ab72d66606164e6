// The fuzz targets' saved inputs, replayed in the normal suite with the same player and checker:
// the seed corpora (tests/fuzz/corpus/, tests/fuzz/script_corpus/) and every input that once broke
// the game (tests/fuzz/regressions/, tests/fuzz/script_regressions/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../app/menu_fixture.hpp"
#include "player.hpp"
#include "script_input.hpp"
#include "shell.hpp"

namespace buzz::soak {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_in(const fs::path& dir) {
  std::vector<fs::path> files;
  // git keeps no empty folder: no regressions saved yet means no folder at all.
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.' && !name.ends_with(".md")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class SavedInputs : public menu_testing::MenuFixture,
                    public ::testing::WithParamInterface<const char*> {};

TEST_P(SavedInputs, KeepEveryInvariant) {
  const std::vector<fs::path> files =
      inputs_in(fs::path(BUZZ_SOURCE_DIR) / "tests/fuzz" / GetParam());
  if (files.empty() && std::string(GetParam()) == "regressions") {
    GTEST_SKIP() << "no input has broken the game yet";
  }
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    restart(app);
    Player player(app);
    replay(player, bytes.data(), bytes.size());
    std::string failures;
    for (const std::string& f : player.failures()) failures += f + "\n";
    EXPECT_TRUE(player.failures().empty()) << failures;
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SavedInputs, ::testing::Values("corpus", "regressions"));

// The script target's inputs, each through run_script as the fuzzer runs it.
class SavedScripts : public menu_testing::MenuFixture,
                     public ::testing::WithParamInterface<const char*> {};

TEST_P(SavedScripts, ReadAlikeAndKeepEveryInvariant) {
  const std::vector<fs::path> files =
      inputs_in(fs::path(BUZZ_SOURCE_DIR) / "tests/fuzz" / GetParam());
  if (files.empty() && std::string(GetParam()) == "script_regressions") {
    GTEST_SKIP() << "no script has broken the game yet";
  }
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const ScriptRun run = run_script(app, text);
    std::string failures;
    for (const std::string& f : run.failures) failures += f + "\n";
    EXPECT_TRUE(run.failures.empty()) << failures;
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SavedScripts,
                         ::testing::Values("script_corpus", "script_regressions"));

// The harness itself: what it runs of a script, and where it stops.
struct HarnessCase {
  const char* name;
  std::string script;
  int commands;          // accepted by the driver's reading
  std::uint64_t frames;  // run
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const HarnessCase& c, std::ostream* os) { *os << c.name; }

class ScriptHarness : public menu_testing::MenuFixture,
                      public ::testing::WithParamInterface<HarnessCase> {};

TEST_P(ScriptHarness, RunsWhatTheDriverAcceptsWithinTheFrameCap) {
  const HarnessCase& c = GetParam();
  const ScriptRun run = run_script(app, c.script);
  std::string failures;
  for (const std::string& f : run.failures) failures += f + "\n";
  EXPECT_TRUE(run.failures.empty()) << failures;
  EXPECT_EQ(run.commands, c.commands);
  EXPECT_EQ(run.frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, ScriptHarness,
    ::testing::Values(
        // A driver's script: its shot is taken by the driver's reading (and skipped), refused by
        // the replay's, and what follows still runs.
        HarnessCase{"ShotInADriverScript", "frames 2\nshot a.png\nframes 3\n", 3, 5},
        // A recording stops at its shot, in both readings alike.
        HarnessCase{"ShotInARecording",
                    "# Buzzabout replay: game 1\nframes 2\nshot a.png\nframes 3\n", 1, 2},
        // Frames past the cap are not run; the lines after them are still read.
        HarnessCase{"FramesPastTheCap", "dt 0.5\nframes 2999\nframes 5\nkey down A\nstate\n", 5,
                    MAX_SCRIPT_FRAMES},
        // Nothing runs after the close.
        HarnessCase{"FramesAfterTheClose", "close\nframes 3\nframes 4\n", 3, 1},
        // A line both refuse ends the run at it.
        HarnessCase{"RefusedLine", "frames 1\nfly away\nframes 9\n", 1, 1}),
    [](const ::testing::TestParamInfo<HarnessCase>& info) { return info.param.name; });

// The rule the two readings are held to, outcome by outcome.
ReadOutcome accepted(const std::string& line, int number) {
  return {ReadOutcome::Kind::Accepted, script::parse_command(line, number), ""};
}
ReadOutcome refused(const std::string& message) {
  return {ReadOutcome::Kind::Refused, {}, message};
}
const ReadOutcome end_of_script{};

struct AgreementCase {
  const char* name;
  ReadOutcome driver, replay;
  bool recording;
  bool agree;
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

class Readings : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(Readings, AgreeOnlyWhereTheDriverMayDiffer) {
  const AgreementCase& c = GetParam();
  EXPECT_EQ(readings_agree(c.driver, c.replay, c.recording), c.agree);
}

const std::string shot_refused = "line 3: a replay only plays: it cannot take screenshots ('shot')";

INSTANTIATE_TEST_SUITE_P(
    Fuzz, Readings,
    ::testing::Values(
        AgreementCase{"SameCommand", accepted("key down A", 2), accepted("key down A", 2), false,
                      true},
        AgreementCase{"OtherKey", accepted("key down A", 2), accepted("key down S", 2), false,
                      false},
        AgreementCase{"OtherLine", accepted("frames 4", 2), accepted("frames 4", 3), true, false},
        AgreementCase{"OtherCount", accepted("frames 4", 2), accepted("frames 5", 2), true, false},
        AgreementCase{"OtherClick", accepted("click 1 2 3", 2), accepted("click 1 2", 2), false,
                      false},
        AgreementCase{"BothEnd", end_of_script, end_of_script, true, true},
        AgreementCase{"SameRefusal", refused("line 2: x"), refused("line 2: x"), true, true},
        AgreementCase{"OtherRefusal", refused("line 2: x"), refused("line 2: y"), false, false},
        AgreementCase{"ReplayAcceptsWhatTheDriverRefuses", refused("line 2: x"),
                      accepted("frames 1", 2), false, false},
        AgreementCase{"ReplayRefusesWhatTheDriverAccepts", accepted("frames 1", 2),
                      refused("line 2: x"), false, false},
        AgreementCase{"ReplayEndsEarly", accepted("frames 1", 2), end_of_script, false, false},
        AgreementCase{"DriversShot", accepted("shot a.png", 3), refused(shot_refused), false, true},
        AgreementCase{"ShotOnAnotherLine", accepted("shot a.png", 4), refused(shot_refused), false,
                      false},
        AgreementCase{"ShotInARecording", accepted("shot a.png", 3), refused(shot_refused), true,
                      false}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace buzz::soak
