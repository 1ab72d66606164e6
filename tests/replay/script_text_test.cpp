// The recording's text: numbers that read back to the same double, frames joined where nothing
// happens, the ring's folder and names, and the set-up lines the driver refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "../script/driver_process.hpp"
#include "replay/recorder.hpp"
#include "replay/script.hpp"
#include "replay/script_writer.hpp"

namespace buzz::replay {
namespace {

using script::ScriptWriter;
using script::seconds_text;

TEST(SecondsText, ReadsBackToTheSameFrameTime) {
  // The clock's whole milliseconds, and what a test or another clock may give.
  for (const double dt : {0.0, 0.001, 0.016, 0.017, 1.0 / 60, 1.0 / 144, 0.1, 1.0 / 3, 0.25, 1.0,
                          2.5, 9.999, 10.0, std::nextafter(0.017, 1.0), 1e-9}) {
    SCOPED_TRACE(dt);
    const std::string text = seconds_text(dt);
    const script::Command c = script::parse_command("dt " + text, 1);
    ASSERT_EQ(c.kind, script::Command::Kind::Dt) << text;
    // Compared exactly, not within a tolerance: the neighbour of 0.017 made by nextafter must come
    // back as itself, not rounded to 17/1000.
    EXPECT_EQ(c.seconds, dt) << text;
  }
  // A whole number of milliseconds is written as a fraction over 1000, and whole seconds as a
  // plain number.
  EXPECT_EQ(seconds_text(0.017), "17/1000");
  EXPECT_EQ(seconds_text(2.0), "2");
}

TEST(ScriptWriter, WritesFrameTimesWhenTheyChangeAndJoinsQuietFrames) {
  ScriptWriter w;
  // Frames without events. Nothing is written for each one; they only add to the count of the run
  // in progress.
  const auto quiet = [&](double dt, int n) {
    for (int i = 0; i < n; ++i) {
      w.frame_starts(dt);
      w.frame_ends();
    }
  };
  quiet(0.017, 3);
  w.frame_starts(0.017);
  // The first event of a frame closes the run before it, so "frames 3" comes out ahead of "key
  // down A". The second event joins the same frame without another "frames" line.
  w.event("key down A");
  w.event("move 3 4");
  w.frame_ends();
  quiet(0.017, 2);  // joined with the frame of the events: they are dispatched in its first
  // A line of its own also ends the run: the frame with the events and the two quiet ones come out
  // as "frames 3" before "seed 5".
  w.line("seed 5");
  // The new frame time puts a "dt" line before this frame; the next frame keeps 0.016 and gets
  // none.
  quiet(0.016, 1);
  w.frame_starts(0.016);
  w.event("close");
  w.frame_ends();
  std::string text;
  w.drain_to(text);
  EXPECT_EQ(text,
            "dt 17/1000\nframes 3\nkey down A\nmove 3 4\nframes 3\nseed 5\n"
            "dt 16/1000\nframes 1\nclose\nframes 1\n");
  // The writer remembers the last frame time across a drain, so this frame at 0.016 gives "frames
  // 1" with no "dt" line before it.
  w.frame_starts(0.016);
  w.frame_ends();
  text.clear();
  w.drain_to(text);
  EXPECT_EQ(text, "frames 1\n") << "what was drained is not written again";
}

TEST(RingFolder, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> folder;
  };
  // An XDG value counts only when it is an absolute path; empty, relative and unset ones fall back
  // to the home folder. With home unset or empty too there is no folder.
  for (const Case& c : std::initializer_list<Case>{
           {"/x/state", "/home/me", "/x/state/buzzabout/replays"},
           {"", "/home/me", "/home/me/.local/state/buzzabout/replays"},
           {"relative/state", "/home/me", "/home/me/.local/state/buzzabout/replays"},
           {nullptr, "/home/me", "/home/me/.local/state/buzzabout/replays"},
           {nullptr, nullptr, std::nullopt},
           {nullptr, "", std::nullopt},
       }) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    const auto folder = ring_folder(c.xdg, c.home);
    // Presence is compared first and stops the test on a mismatch, so both optionals hold a value
    // where they are dereferenced below.
    ASSERT_EQ(folder.has_value(), c.folder.has_value());
    if (folder) {
      EXPECT_EQ(folder->string(), *c.folder);
    }
  }
}

TEST(RingFileName, SortsByTimeAndIsTheOnlyNameTheRingRemoves) {
  const std::string early = ring_file_name(1'800'000'000, 2);
  // A minute later but with a lower game number, so the order can only come from the time at the
  // front of the name.
  const std::string later = ring_file_name(1'800'000'060, 1);
  EXPECT_LT(early, later);
  EXPECT_TRUE(is_ring_file_name(early)) << early;
  EXPECT_TRUE(early.ends_with("-game-002.buzz")) << early;
  // One name each with something after the extension, a path in front, and the time of day left
  // out: the whole name has to match, not a part of it.
  for (const char* other : {"notes.txt", "2026-12-16T12-31-05-game-003.buzz.bak",
                            "../2026-12-16T12-31-05-game-003.buzz", "2026-12-16-game-003.buzz"}) {
    EXPECT_FALSE(is_ring_file_name(other)) << other;
  }
}

TEST(SetUpLines, WrongOnesAreRefusedWithTheirLine) {
  struct Case {
    const char* line;
    const char* said;
  };
  // The last seed is 2^32, one more than 32 unsigned bits can hold.
  for (const Case& c : std::initializer_list<Case>{
           {"set volume 1.5", "a volume lies within 0 and 1"},
           {"set easy yes", "expected 0 or 1: yes"},
           {"set page 7", "a page lies within 1 and 6"},
           {"set pointer 10", "expected 'set pointer X Y'"},
           {"set hover NOWHERE 1", "no button NOWHERE"},
           {"set note h4", "no note h4"},
           {"set note d#4", "no note d"},  // the # starts a comment
           {"set spotlight loop 99 0 0", "a spotlight frame lies within 0 and 7"},
           {"set spotlight glow 0 0 0", "the spotlight's parts are loop, push and shrink"},
           {"set colour 3", "no field colour can be set"},
           {"seed -1", "a seed is a whole number"},
           {"seed 4294967296", "a seed is a whole number"},
           {"lower now", "wrong number of arguments for 'lower'"},
       }) {
    SCOPED_TRACE(c.line);
    const auto run = script_testing::run_script(std::string("frames 1\n") + c.line + "\nstate\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.states.empty());
    // rfind from position 0 matches only at the start, so the message must begin with the line
    // number and may go on after the expected words.
    EXPECT_EQ(run.err.rfind(std::string("line 2: ") + c.said, 0), 0u) << run.err;
  }
}

TEST(SetUpLines, SeedStartsTheNextGameWithIt) {
  // Two runs that differ before the game (the practice track's wrong notes draw from the
  // generator) start the same game from the same `seed`.
  const std::string game = "seed 42\nclick 200 80\nframes 200\nstate\n";
  // This run spends three frames and a key press on the menu before "seed 42"; the other goes
  // straight to it from a different starting seed.
  const auto a = script_testing::run_script("key down D\nframes 2\nkey up D\nframes 1\n" + game);
  const auto b = script_testing::run_script(game, {"--seed", "9"});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  // Makes sure the click and the 200 frames led into a game, so that the gnatlings compared next
  // are a game's.
  ASSERT_EQ(a.states.back()["shell"]["game_state"], "Game");
  EXPECT_EQ(a.states.back()["gnatlings"], b.states.back()["gnatlings"]);
  // The counter-check: another seed must give other gnatlings, or the equality above would hold
  // whatever the seed did.
  const auto c = script_testing::run_script("seed 43\nclick 200 80\nframes 200\nstate\n");
  EXPECT_NE(c.states.back()["gnatlings"], b.states.back()["gnatlings"]);
}

TEST(EventsPerFrame, AtMostAThousandQueueBeforeAFrameRuns) {
  // `frames 0` runs no frame: the events before and after it wait for the same one, and SDL's
  // queue would drop those beyond it. A frame of no time (`dt 0`) is still a frame.
  const auto moves = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "move 1 1\n";
    return text;
  };
  struct Case {
    const char* name;
    std::string script;
    const char* said;  // the refusal, or nothing when the script is taken
  };
  const std::string refused = "at most 1000 events before one frame";
  const std::vector<Case> cases{
      {"a thousand and one in a row", moves(1001), "line 1001: "},
      {"split by frames 0", moves(500) + "frames 0\n" + moves(501), "line 1002: "},
      {"the last after frames 0", moves(1000) + "frames 0\nframes 0\n" + moves(1), "line 1003: "},
      {"split by lines that queue nothing",
       moves(1000) + "state\ndt 0\n# a comment\nset score 5\n" + moves(1), "line 1005: "},
      {"a thousand, then a frame", moves(1000) + "frames 1\n" + moves(1000) + "frames 1\n",
       nullptr},
      {"a frame of no time", moves(1000) + "dt 0\nframes 1\n" + moves(1000), nullptr},
  };
  for (const Case& c : cases) {
    for (const script::ScriptUse use : {script::ScriptUse::Driver, script::ScriptUse::Replay}) {
      SCOPED_TRACE(std::string(c.name) +
                   (use == script::ScriptUse::Driver ? " (driver)" : " (replay)"));
      script::LineReader lines = script::LineReader::from_text(c.script);
      script::CommandStream commands(lines, use);
      std::string said;
      try {
        while (commands.next()) {
        }
      } catch (const script::ScriptError& e) {
        said = e.what();
      }
      EXPECT_EQ(said, c.said ? c.said + refused : "");
    }
  }
  // The driver refuses it as it refuses every line it cannot run: its number, status 2.
  const auto run = script_testing::run_script(moves(999) + "frames 0\nmove 2 2\nmove 3 3\nstate\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.states.empty());
  EXPECT_EQ(run.err.rfind("line 1002: " + refused, 0), 0u) << run.err;
}

// A recording whose writing stopped mid-line (a full disk, a game killed as it wrote) plays to
// its last whole line and says that it ends early; a line that cannot run anywhere else, or in a
// script of the driver's own, is still refused.
TEST(CutLastLine, EndsAReplayEarlyAndNothingElse) {
  const std::string mark = "# Buzzabout replay: game 1 of the session, 2026-12-16 12:00:00\n";
  const std::string whole = "dt 1/60\nmove 600 600\nframes 3\nstate\nframes 2\nstate\n";
  struct Case {
    const char* what;
    std::string script;
    int status;
    std::size_t states;
    std::string err;  // what stderr starts with
  };
  const Case cases[] = {
      {"a replay cut in a command", mark + whole + "fr", 0, 2,
       "buzzabout-script: this replay ends early: its last line (8) is cut\n"},
      {"a replay cut in a number, still a command", mark + whole + "frames 1", 0, 2, ""},
      {"a replay whose bad last line has its end", mark + whole + "fr\n", 2, 2,
       "line 8: unknown command: fr"},
      {"a replay with a bad line before its last", mark + "fr\n" + whole + "frames 1", 2, 0,
       "line 2: unknown command: fr"},
      {"a driver's script cut in a command", whole + "fr", 2, 2, "line 7: unknown command: fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = script_testing::run_script(c.script);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.states.size(), c.states);
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
  // What a replay cut short plays is what it held whole.
  EXPECT_EQ(script_testing::run_script(mark + whole + "fr").states,
            script_testing::run_script(mark + whole).states);
}

}  // namespace
}  // namespace buzz::replay
