// The checker the soak and the fuzz target share: silent on the game as it runs, and it names
// each rule a broken state breaks.
#include "invariants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "../app/menu_fixture.hpp"
#include "player.hpp"
#include "shell.hpp"

namespace buzz::soak {
namespace {

// Each test puts the fixture's app into a known state, calls broken_invariants on it and looks at
// the list of messages that comes back. Healthy states must give an empty list. The two table
// tests rebuild the state for every case, apply one damage and search the joined messages for an
// expected piece of text. The flags decide which rules are exercised: the second holds the score
// to its range, and the third picks between the full state walk and the short one.
class InvariantsTest : public menu_testing::MenuFixture {};

TEST_F(InvariantsTest, HoldOnAFreshStartAGameAndATuneInPlay) {
  EXPECT_TRUE(broken_invariants(app, true).empty());
  app.curtain.lower();
  // The bound of 400 frames, about 6.7 s of game time, makes a curtain that never brings up the
  // game fail the assertion below instead of looping forever.
  for (int i = 0; i < 400 && app.game_state != GameState::Game; ++i) run_frame(app, 1.0 / 60);
  ASSERT_EQ(app.game_state, GameState::Game);
  // The rules on note lines and playing_note are skipped while the melody is empty, so a tune is
  // needed to exercise them.
  tonerain::create_tonerain(app.engine);
  EXPECT_TRUE(broken_invariants(app, true).empty());
}

// One deliberate fault. The damage runs on a freshly prepared app, and reported only has to occur
// somewhere in the joined messages, since one fault may break several rules.
struct Breakage {
  const char* name;
  std::function<void(App&)> damage;
  const char* reported;  // a piece of the message
};

TEST_F(InvariantsTest, EachBrokenRuleIsNamed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Breakage cases[] = {
      {"lines without their entries",
       [](App& a) {
         tonerain::create_tonerain(a.engine);
         a.engine.note_lines.pop_back();
       },
       "note lines for a melody of"},
      {"playing_note past the tune",
       [](App& a) {
         // The first index past the end: with 155 entries the last valid one is 154, and 155 must
         // be reported.
         tonerain::create_tonerain(a.engine);
         a.engine.playing_note = static_cast<int>(a.engine.melody.size());
       },
       "playing_note"},
      {"playing_note past the lines left after a tune",
       [](App& a) {
         tonerain::create_tonerain(a.engine);
         // An empty melody switches off the melody checks, leaving only the rule that compares
         // playing_note with the remaining lines.
         a.engine.melody.clear();
         a.engine.playing_note = static_cast<int>(a.engine.note_lines.size());
       },
       "lines"},
      {"negative playing_note",
       [](App& a) {
         tonerain::create_tonerain(a.engine);
         a.engine.playing_note = -1;
       },
       "playing_note -1"},
      {"score above 100", [](App& a) { a.engine.score = 100.5; }, "outside 0..100"},
      {"score below 0", [](App& a) { a.engine.score = -0.5; }, "outside 0..100"},
      {"session on the menu", [](App& a) { a.session = start_session(a.gfx, a.random); },
       "session present on the Menu screen"},
      {"game screen without a session", [](App& a) { a.game_state = GameState::Game; },
       "session missing on the Game screen"},
      {"curtain with no direction", [](App& a) { a.curtain.phase = static_cast<CurtainPhase>(2); },
       "curtain: direction 2"},
      {"curtain past the edge",
       [](App& a) {
         a.curtain.lower();
         a.curtain.position_x = WIDTH + 1;
       },
       "beyond the window"},
      {"resting curtain half closed", [](App& a) { a.curtain.position_x = 600; }, "at rest at 600"},
      {"page 0", [](App& a) { a.menu.settings.instruction_page = 0; }, "instruction page 0"},
      {"page 7", [](App& a) { a.menu.settings.instruction_page = 7; }, "instruction page 7"},
      {"volume above 1", [](App& a) { a.menu.settings.volume = 1.1; }, "volume 1.1"},
      {"NaN countdown", [nan](App& a) { set_time_left(a, nan); }, "state.shell.time_left"},
      {"infinite curtain speed",
       [](App& a) {
         a.curtain.lower();
         a.curtain.speed = std::numeric_limits<double>::infinity();
       },
       "state.shell.curtain_speed"},
      {"NaN note line",
       [nan](App& a) {
         tonerain::create_tonerain(a.engine);
         // The full walk puts the index in the path, while the short check reports the same field
         // as note_lines[].y.
         a.engine.note_lines[2].y = nan;
       },
       "note_lines[2].y"},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, damage from the previous case would carry over and could supply the expected
    // message.
    restart(app);
    c.damage(app);
    const std::vector<std::string> broken = broken_invariants(app, true);
    ASSERT_FALSE(broken.empty());
    std::string all;
    for (const std::string& b : broken) all += b + "\n";
    EXPECT_NE(all.find(c.reported), std::string::npos) << all;
  }
}

// Between drawn frames the fuzz target looks only at the numbers that move; those must still be
// caught the frame they break.
TEST_F(InvariantsTest, MovingNumbersAreCheckedWithoutTheWholeState) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Breakage cases[] = {
      {"NaN countdown", [nan](App& a) { a.session->time_left = nan; }, "shell.time_left"},
      {"infinite curtain speed",
       [](App& a) { a.curtain.speed = std::numeric_limits<double>::infinity(); },
       "shell.curtain_speed"},
      {"NaN note line", [nan](App& a) { a.engine.note_lines[2].y = nan; }, "note_lines[].y"},
      {"NaN Zumi", [nan](App& a) { a.session->zumi.x = nan; }, "zumi.x"},
      {"NaN gnatling", [nan](App& a) { a.session->gnatlings.back().y = nan; }, "gnatlings[].y"},
  };
  for (const Breakage& c : cases) {
    SCOPED_TRACE(c.name);
    restart(app);
    // Screen and session are set together, because either one alone breaks the session rule. The
    // damages also dereference the session, its last gnatling and the third note line.
    app.game_state = GameState::Game;
    app.session = start_session(app.gfx, app.random);
    tonerain::create_tonerain(app.engine);
    // Proves the prepared state is clean, so whatever is reported afterwards comes from the
    // damage.
    ASSERT_TRUE(broken_invariants(app, true, false).empty());
    c.damage(app);
    std::string all;
    for (const std::string& b : broken_invariants(app, true, false)) all += b + "\n";
    EXPECT_NE(all.find(c.reported), std::string::npos) << all;
  }
}

TEST_F(InvariantsTest, AnUnsettledScoreNeedOnlyBeFinite) {
  app.engine.score = -20;  // a mistake judged after the engine's last update
  // The same -20 passes while unsettled and fails once settled; infinity fails even unsettled, as
  // the finite check does not depend on the flag.
  EXPECT_TRUE(broken_invariants(app, false).empty());
  EXPECT_FALSE(broken_invariants(app, true).empty());
  app.engine.score = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(broken_invariants(app, false).empty());
}

}  // namespace
}  // namespace buzz::soak
