// The menu end to end: the scenario driver walks the pointer and clicks, and
// the test reads its state and sound lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_process.hpp"
#include "menu/menu.hpp"

namespace {

using namespace buzz::script_testing;

// Button middles, from the menu's layout.
constexpr const char* PLAY = "200 62";
// Each of these is an "x y" pair kept as text, because it is pasted straight into a script line. A
// button that moves in the layout has to be moved here too.
constexpr const char* EASY_MODE = "200 181";
constexpr const char* AUTO_PLAY = "200 231";
constexpr const char* ONE_KEY = "200 285";
constexpr const char* LOUDER = "125 356";
constexpr const char* QUIETER = "275 356";
constexpr const char* INSTRUCTION = "200 431";
// The two page buttons react only while the instruction pages are shown; a click here with the
// pages closed makes no sound and turns nothing.
constexpr const char* NEXT_PAGE = "900 775";
constexpr const char* PREVIOUS_PAGE = "500 775";

// Builds one whole script line, newline included, so calls can be chained with +: at("move", PLAY)
// gives "move 200 62\n". The events pile up until the next "frames" line runs them.
std::string at(const char* command, const char* where) {
  return std::string(command) + " " + where + "\n";
}

TEST(MenuScript, HoverSoundsOncePerEntry) {
  const RunResult run =
      run_script(at("move", PLAY) + "frames 1\n" +  // enter
                 "move 300 90\nframes 1\n" +        // within
                 "move 10 10\nframes 1\n" +         // out
                 at("move", PLAY) + "frames 1\n" +  // again
                 at("move", LOUDER) + "move 10 10\n" + at("move", LOUDER) + "frames 1\nstate\n");
  // The driver stops with status 2 at a line it refuses, so a mistyped script fails here and not
  // in the checks below.
  ASSERT_EQ(run.status, 0);
  const auto plays = sounds_of(run, "hover");
  const auto fades = sounds_of(run, "hover", "fade");
  // The sizes are asserted, not just expected, because the indexing below relies on them.
  ASSERT_EQ(plays.size(), 4u);
  ASSERT_EQ(fades.size(), 4u);
  // Frames count from 0: entering is frame 0, moving within frame 1, leaving frame 2, entering
  // again frame 3. The last three moves share frame 4 and still give two sounds, so each move is
  // handled on its own and not just the pointer's final place.
  EXPECT_EQ(plays[0]["frame"], 0);
  EXPECT_EQ(plays[1]["frame"], 3);
  EXPECT_EQ(plays[2]["frame"], 4);
  EXPECT_EQ(plays[3]["frame"], 4);
  for (const json& p : plays) EXPECT_EQ(p["volume"], 0.5);
  for (const json& f : fades) EXPECT_EQ(f["ms"], 200);

  ASSERT_EQ(run.states.size(), 1u);
  EXPECT_EQ(run.states[0]["shell"]["mouse_pos"], json::array({125, 356}));
  EXPECT_EQ(button_of(run.states.at(0), "LOUDER")["hover"], true);
  // The pointer jumped from PLAY straight to LOUDER, with no stop on empty ground, and PLAY still
  // lost its hover.
  EXPECT_EQ(button_of(run.states.at(0), "PLAY")["hover"], false);
  EXPECT_TRUE(sounds_of(run, "click").empty());
}

// A click sounds at the volume from before its own change, so clicks[i] shows the result of the i
// clicks before it. The volume starts at 0.5 and moves by 0.1, and both runs of clicks go on past
// the end to reach the clamp.
TEST(MenuScript, VolumeButtonsClickAtTheOldVolumeAndStopAtTheEnds) {
  std::string script;
  for (int i = 0; i < 7; ++i) script += at("click", LOUDER) + "frames 1\n";
  script += "state\n";
  for (int i = 0; i < 12; ++i) script += at("click", QUIETER) + "frames 1\n";
  script += "state\n";
  const RunResult run = run_script(script);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.states.size(), 2u);
  EXPECT_EQ(run.states[0]["shell"]["volume"].get<double>(), 1.0);
  EXPECT_EQ(run.states[1]["shell"]["volume"].get<double>(), 0.0);

  const auto clicks = sounds_of(run, "click");
  ASSERT_EQ(clicks.size(), 19u);
  // Added step by step so that it rounds as the game's own sum does; the comparison is exact, and
  // 1.0 would not match. The sixth click starts from this value and is clamped to 1.
  const double unrounded = 0.5 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1;  // just under 1
  EXPECT_EQ(clicks[0]["volume"].get<double>(), 0.5);
  EXPECT_EQ(clicks[5]["volume"].get<double>(), unrounded);
  EXPECT_EQ(clicks[6]["volume"].get<double>(), 1.0);
  EXPECT_EQ(clicks[7]["volume"].get<double>(), 1.0);
  EXPECT_GT(clicks[17]["volume"].get<double>(), 0.0);  // ten steps down from 1 are not quite 0
  EXPECT_EQ(clicks[18]["volume"].get<double>(), 0.0);
  EXPECT_EQ(sounds_of(run, "click", "fade").size(), 19u);
}

// A third number after the position picks the mouse button. The plain click on LOUDER comes first
// as a control: its one sound and one step of volume are all that may show.
TEST(MenuScript, OtherMouseButtonsDoNothing) {
  const RunResult run =
      run_script(at("click", LOUDER) + "frames 1\n" +
                 "click 125 356 3\nclick 200 62 2\nclick 200 431 3\n" + "frames 1\nstate\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(sounds_of(run, "click").size(), 1u);
  EXPECT_EQ(run.states[0]["shell"]["volume"].get<double>(), 0.5 + 0.1);
  EXPECT_EQ(run.states[0]["shell"]["curtain_direction"], 0);
  EXPECT_EQ(run.states[0]["shell"]["show_instruction"], false);
}

TEST(MenuScript, OneKeyEndsAutoplayWithoutCuttingItsNote) {
  const RunResult run = run_script(at("click", AUTO_PLAY) + "frames 20\nstate\n" +
                                   at("click", ONE_KEY) + "frames 30\nstate\n");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.states.size(), 2u);
  const json& playing = run.states[0];
  EXPECT_EQ(playing["shell"]["autoplay"], true);
  EXPECT_EQ(button_of(run.states.at(0), "AUTO_PLAY")["text"], buzz::AUTO_PLAY_TEXTS.on);
  // The box still surrounds the point the script clicks: 75 + 250 / 2 = 200 across, and 213 + 37 /
  // 2 is about 231 down.
  EXPECT_EQ(button_of(run.states.at(0), "AUTO_PLAY")["collision"], json::array({75, 213, 250, 37}));
  EXPECT_EQ(playing["engine"]["score"], 100);
  EXPECT_FALSE(playing["engine"]["note_lines"].empty());

  const json& after = run.states[1];
  EXPECT_EQ(after["shell"]["autoplay"], false);
  EXPECT_EQ(after["engine"]["one_key_mode"], true);
  EXPECT_EQ(after["engine"]["score"], 0);
  EXPECT_TRUE(after["engine"]["note_lines"].empty());
  EXPECT_EQ(after["engine"]["playing_now"], false);
  EXPECT_EQ(button_of(run.states.at(1), "AUTO_PLAY")["text"], buzz::AUTO_PLAY_TEXTS.off);
  EXPECT_EQ(button_of(run.states.at(1), "ONE_KEY")["text"], buzz::ONE_KEY_TEXTS.on);
  EXPECT_EQ(button_of(run.states.at(1), "ONE_KEY")["collision"], json::array({50, 270, 300, 30}));

  // Autoplay sounded its notes up to the frame that ends with the click, and
  // nothing after it: no fade either.
  int notes_before = 0;
  for (const json& s : run.sounds) {
    // Every other entry counts as a note, fades included, so a fade after the click is caught as
    // well.
    if (s["sound"] == "click" || s["sound"] == "hover") continue;
    // The first 20 frames are 0 to 19, so the click on ONE_KEY is handled in frame 20, the last in
    // which a note may sound.
    if (s["frame"].get<int>() <= 20) {
      ++notes_before;
    } else {
      ADD_FAILURE() << "note sound after autoplay ended: " << s.dump();
    }
  }
  // Without this the loop would also pass if autoplay had never sounded a note.
  EXPECT_GT(notes_before, 0);
  EXPECT_EQ(sounds_of(run, "click").size(), 2u);
}

TEST(MenuScript, ClicksWhileTheCurtainClosesOnlySound) {
  const RunResult run =
      run_script(at("click", INSTRUCTION) + "frames 1\n" + at("click", PLAY) + "frames 1\n" +
                 at("click", EASY_MODE) + at("click", NEXT_PAGE) + at("click", PLAY) +
                 at("click", INSTRUCTION) + "frames 1\nstate\n");
  ASSERT_EQ(run.status, 0);
  const json& shell = run.states[0]["shell"];
  EXPECT_EQ(shell["game_state"], "Menu");
  EXPECT_EQ(shell["curtain_direction"], -1);
  // The last click on INSTRUCTION would have closed the pages had it been acted on.
  EXPECT_EQ(shell["show_instruction"], true);
  EXPECT_EQ(shell["instruction_page"], 1);
  EXPECT_EQ(run.states[0]["engine"]["easy_add"], 0);
  EXPECT_EQ(button_of(run.states.at(0), "EASY_MODE")["text"], buzz::EASY_MODE_TEXTS.off);
  const auto clicks = sounds_of(run, "click");
  ASSERT_EQ(clicks.size(), 6u);
  // The first two clicks fall in frames 0 and 1; the four made under the moving curtain share
  // frame 2.
  for (std::size_t i = 2; i < clicks.size(); ++i) EXPECT_EQ(clicks[i]["frame"], 2);
}

TEST(MenuScript, PagesTurnWithinTheirEndsAndHiddenPagesIgnoreThePointer) {
  std::string script = at("click", INSTRUCTION) + at("click", PREVIOUS_PAGE) + "frames 1\nstate\n";
  // Five clicks lead from page 1 to page 6, and the sixth has nowhere to go. All six are taken in
  // one frame.
  for (int i = 0; i < 6; ++i) script += at("click", NEXT_PAGE);
  script += "frames 1\nstate\n";
  script += at("click", INSTRUCTION) + "move 10 10\n" + at("move", NEXT_PAGE) +
            at("click", NEXT_PAGE) + at("click", PREVIOUS_PAGE) + "frames 1\nstate\n";
  script += at("click", INSTRUCTION) + "frames 1\nstate\n";
  const RunResult run = run_script(script);
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.states.size(), 4u);
  EXPECT_EQ(run.states[0]["shell"]["instruction_page"], 1);
  EXPECT_EQ(run.states[1]["shell"]["instruction_page"], 6);
  EXPECT_EQ(run.states[2]["shell"]["show_instruction"], false);
  EXPECT_EQ(run.states[2]["shell"]["instruction_page"], 6);
  EXPECT_EQ(run.states[2]["instruction_buttons"][0]["hover"], false);
  EXPECT_EQ(run.states[3]["shell"]["show_instruction"], true);
  EXPECT_EQ(run.states[3]["shell"]["instruction_page"], 6);

  // 1 + 1 + 6 clicks on shown buttons, 2 on INSTRUCTION; none on the hidden page buttons.
  EXPECT_EQ(sounds_of(run, "click").size(), 10u);
  // The only moves go to an empty spot and to a hidden button; the clicks themselves raise no
  // hover sound.
  EXPECT_TRUE(sounds_of(run, "hover").empty());
}

}  // namespace

namespace {

TEST(MenuScript, EscapeClosesThePagesWhichOpenAgainWhereTheyWere) {
  const RunResult run = run_script(at("click", INSTRUCTION) + at("click", NEXT_PAGE) +
                                   "frames 1\nstate\nkey down Escape\nframes 1\nstate\n" +
                                   "key down Escape\nframes 1\nstate\n" + at("click", INSTRUCTION) +
                                   "frames 1\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.states.size(), 4u);
  EXPECT_EQ(run.states[0]["shell"]["show_instruction"], true);
  EXPECT_EQ(run.states[0]["shell"]["instruction_page"], 2);
  EXPECT_EQ(run.states[1]["shell"]["show_instruction"], false);
  // A second Escape with the pages closed leaves the menu as it is.
  for (const json& s : {run.states[1], run.states[2]}) {
    EXPECT_EQ(s["shell"]["game_state"], "Menu");
    // During a game Escape sets the curtain closing, so 0 here shows that on the menu it does not.
    EXPECT_EQ(s["shell"]["curtain_direction"], 0);
  }
  EXPECT_EQ(run.states[2]["shell"]["show_instruction"], false);
  EXPECT_EQ(run.states[3]["shell"]["show_instruction"], true);
  EXPECT_EQ(run.states[3]["shell"]["instruction_page"], 2);
}

}  // namespace
