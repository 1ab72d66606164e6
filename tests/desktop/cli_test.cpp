// The game's command line, read as a table of argument lists.
#include "cli.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace buzz {
namespace {

using Action = CommandLine::Action;

// One row of the table: the arguments as typed, without the program's name, then what the parser
// must make of them. The views in args point into string literals, which last as long as the
// program; a view on a temporary string would dangle by the time the test runs.
struct CliCase {
  const char* name;
  std::vector<std::string_view> args;
  Action action;
  std::optional<std::string> data_dir;
  bool fullscreen;
  std::string error;  // part of the error, for Action::Error
  // The two fields with defaults stand last because rows are filled by position. Most rows stop at
  // error; a row that sets frame_log has to spell out verify as well.
  bool verify = true;
  std::optional<std::string> frame_log = std::nullopt;
};
// What gtest prints for a case, and CTest puts in the test's name: its name, not its bytes.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: it only ties the row type to the suite name that TEST_P and the instantiation
// share.
class CommandLineTable : public ::testing::TestWithParam<CliCase> {};

// Every expectation runs for error rows too, which shows that an error drops the options read
// before it: --fullscreen --data x oops must come back with fullscreen false and no data_dir.
TEST_P(CommandLineTable, ReadsWhatThePlayerAskedFor) {
  const CliCase& c = GetParam();
  const CommandLine line = parse_command_line(c.args);
  EXPECT_EQ(line.action, c.action);
  // The ASSERT ends the test when the folder is absent, since reading an empty optional on the
  // next line would be undefined.
  if (c.data_dir) {
    ASSERT_TRUE(line.data_dir.has_value());
    EXPECT_EQ(line.data_dir->string(), *c.data_dir);
  } else {
    EXPECT_FALSE(line.data_dir.has_value());
  }
  EXPECT_EQ(line.fullscreen, c.fullscreen);
  EXPECT_EQ(line.verify, c.verify);
  EXPECT_EQ(line.frame_log.has_value(), c.frame_log.has_value());
  // The EXPECT above carries on after a mismatch, so both sides are checked again before either is
  // read.
  if (c.frame_log && line.frame_log) {
    EXPECT_EQ(line.frame_log->string(), *c.frame_log);
  }
  // An error is matched by a part of its text, so the words around it may change. A row that is no
  // error must leave the text empty.
  if (c.action == Action::Error) {
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  } else {
    EXPECT_EQ(line.error, "");
  }
}

// Arguments are read from left to right and the first decisive one settles the answer: --help
// --bogus gives Help, --bogus --help an error. An option that needs a value takes the next
// argument whatever it looks like, so --data --fullscreen names a folder and leaves fullscreen
// off. The lambda at the end makes the test names, which gtest wants unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        CliCase{"nothing_plays", {}, Action::Play, std::nullopt, false, ""},
        CliCase{"fullscreen", {"--fullscreen"}, Action::Play, std::nullopt, true, ""},
        CliCase{"no_verify", {"--no-verify", "--data", "d"}, Action::Play, "d", false, "", false},
        CliCase{"frame_log_then_file",
                {"--frame-log", "frames.txt", "--fullscreen"},
                Action::Play,
                std::nullopt,
                true,
                "",
                true,
                "frames.txt"},
        CliCase{"frame_log_equals",
                {"--frame-log=/tmp/f"},
                Action::Play,
                std::nullopt,
                false,
                "",
                true,
                "/tmp/f"},
        CliCase{"frame_log_without_file",
                {"--frame-log"},
                Action::Error,
                std::nullopt,
                false,
                "--frame-log needs a file"},
        CliCase{"frame_log_empty",
                {"--frame-log="},
                Action::Error,
                std::nullopt,
                false,
                "--frame-log needs a file"},
        CliCase{"data_then_folder", {"--data", "/srv/buzz"}, Action::Play, "/srv/buzz", false, ""},
        CliCase{"data_equals", {"--data=/srv/buzz"}, Action::Play, "/srv/buzz", false, ""},
        CliCase{"folder_that_looks_like_an_option",
                {"--data", "--fullscreen"},
                Action::Play,
                "--fullscreen",
                false,
                ""},
        CliCase{"last_data_wins",
                {"--data", "a", "--fullscreen", "--data", "b"},
                Action::Play,
                "b",
                true,
                ""},
        CliCase{"help", {"--help"}, Action::Help, std::nullopt, false, ""},
        CliCase{"short_help", {"-h"}, Action::Help, std::nullopt, false, ""},
        CliCase{"version", {"--version"}, Action::Version, std::nullopt, false, ""},
        CliCase{"help_answers_before_a_later_mistake",
                {"--help", "--bogus"},
                Action::Help,
                std::nullopt,
                false,
                ""},
        CliCase{"mistake_before_help_is_an_error",
                {"--bogus", "--help"},
                Action::Error,
                std::nullopt,
                false,
                "unknown option --bogus"},
        CliCase{"unknown_option",
                {"--fulscreen"},
                Action::Error,
                std::nullopt,
                false,
                "unknown option --fulscreen"},
        CliCase{
            "single_dash_option", {"-x"}, Action::Error, std::nullopt, false, "unknown option -x"},
        CliCase{
            "stray_word", {"play"}, Action::Error, std::nullopt, false, "unexpected argument play"},
        CliCase{"data_without_folder",
                {"--data"},
                Action::Error,
                std::nullopt,
                false,
                "--data needs a folder"},
        CliCase{"data_with_empty_folder",
                {"--data="},
                Action::Error,
                std::nullopt,
                false,
                "--data needs a folder"},
        CliCase{"error_forgets_what_came_before",
                {"--fullscreen", "--data", "x", "oops"},
                Action::Error,
                std::nullopt,
                false,
                "unexpected argument oops"}),
    [](const auto& info) { return std::string(info.param.name); });

// These two options have a test of their own because CliCase has no fields for their files.
TEST(CommandLine, RecordAndReplayTakeAFileAndDoNotGoTogether) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<std::string> record, replay;
    std::string error;
  };
  // The list type is written out because nested braces alone give the loop nothing to deduce from.
  // The --recorder row guards against matching by prefix, as --record is the start of it.
  for (const Case& c : std::initializer_list<Case>{
           {{"--record", "s.buzz"}, "s.buzz", std::nullopt, ""},
           {{"--replay=game 3.buzz", "--fullscreen"}, std::nullopt, "game 3.buzz", ""},
           {{"--record", "--fullscreen"}, "--fullscreen", std::nullopt, ""},
           {{"--record"}, std::nullopt, std::nullopt, "--record needs a file"},
           {{"--replay="}, std::nullopt, std::nullopt, "--replay needs a file"},
           {{"--record", "a", "--replay", "b"}, std::nullopt, std::nullopt, "do not go together"},
           {{"--recorder", "a"}, std::nullopt, std::nullopt, "unknown option --recorder"},
       }) {
    const CommandLine line = parse_command_line(c.args);
    // Taking the front needs a row with at least one argument.
    SCOPED_TRACE(c.args.front());
    // The expected action follows from the error text, so a row cannot contradict itself: no text
    // means Play, some text means Error.
    EXPECT_EQ(line.action, c.error.empty() ? Action::Play : Action::Error);
    EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    EXPECT_EQ(line.record_file.has_value(), c.record.has_value());
    if (line.record_file && c.record) {
      EXPECT_EQ(line.record_file->string(), *c.record);
    }
    // On the row that gives both options neither file may survive, although each was well formed
    // by itself.
    EXPECT_EQ(line.replay_file.has_value(), c.replay.has_value());
    if (line.replay_file && c.replay) {
      EXPECT_EQ(line.replay_file->string(), *c.replay);
    }
  }
}

TEST(HelpText, ListsThePlacesInOrderAndMarksTheOneInUse) {
  // The third value is the reason a place was turned down, and nullopt marks one that will do. The
  // lines looked for below end right after the origin, so the help lists places without that
  // reason.
  const std::vector<DataPlace> places{{"/opt/buzz/share/buzzabout", "installed", "missing"},
                                      {"/home/me/buzz/build/data", "build tree", std::nullopt}};
  // The folder in use is passed apart from the list, and only the matching line gets the arrow.
  const std::string help = help_text(places, std::filesystem::path("/home/me/buzz/build/data"));
  const auto installed = help.find("  /opt/buzz/share/buzzabout  (installed)\n");
  const auto build = help.find("  /home/me/buzz/build/data  (build tree)  <- in use\n");
  ASSERT_NE(installed, std::string::npos) << help;
  ASSERT_NE(build, std::string::npos) << help;
  // Both offsets are known to be real by now; npos is the largest value and would make this
  // comparison meaningless.
  EXPECT_LT(installed, build);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(help.rfind(usage_text(), 0), 0u) << "help starts with the usage";
  for (const char* option :
       {"--data DIR", "--fullscreen", "--frame-log FILE", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace buzz
