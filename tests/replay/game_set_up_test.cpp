// The set-up vocabulary round-trips: the lines written from a game's state, read back into a
// fresh game, give the very same state — for every field, so a field that the writer or the
// reader forgets shows here.
#include "replay/game_set_up.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../app/menu_fixture.hpp"
#include "driver.hpp"
#include "replay/script.hpp"

namespace buzz::replay_testing {
namespace {

struct Change {
  const char* what;
  std::function<void(App&)> make;
};

// Every field at a value other than a fresh game's.
const std::vector<Change>& changes() {
  static const std::vector<Change> table{
      {"easy mode", [](App& a) { a.engine.easy_add = tonerain::EASY_ADD; }},
      {"one-key mode", [](App& a) { a.engine.one_key_mode = true; }},
      {"autoplay", [](App& a) { a.menu.settings.autoplay = true; }},
      {"an odd volume", [](App& a) { a.menu.settings.volume = 0.1 + 0.2; }},
      {"the pages shown", [](App& a) { a.menu.settings.show_instruction = true; }},
      {"a page", [](App& a) { a.menu.settings.instruction_page = 4; }},
      {"the pointer",
       [](App& a) {
         a.mouse_pos = {-3, 799};
       }},
      {"hover flags",
       [](App& a) {
         a.menu.buttons.at("LOUDER").hover = true;
         a.menu.instruction_buttons.at("NEXT_PAGE").hover = true;
       }},
      {"the last note", [](App& a) { a.current_note = tonerain::Note::Ds4; }},
      {"the last countdown", [](App& a) { a.last_game.time_left = -0.0125; }},
      {"the last outcome", [](App& a) { a.last_game.is_win = true; }},
      {"the spotlight's parts",
       [](App& a) {
         a.spotlight->vignette.state = 5;
         a.spotlight->vignette.time_count = 1.0 / 3;
         a.spotlight->vignette_push.state = 7;
         a.spotlight->vignette_push.end_of_animation = true;
         a.spotlight->vignette_shrink.state = 2;
         a.spotlight->vignette_shrink.time_count = 0.125;
       }},
  };
  return table;
}

void apply_lines(App& app, const std::vector<std::string>& lines) {
  int number = 0;
  for (const std::string& line : lines) {
    const script::Command c = script::parse_command(line, ++number);
    ASSERT_EQ(c.kind, script::Command::Kind::SetUp) << line;
    c.set_up(app);
  }
}

TEST(GameSetUp, EveryFieldRoundTripsThroughItsLines) {
  App fresh(menu_testing::headless_options(), 1);
  start_up(fresh);
  const std::vector<std::string> fresh_lines = script::set_up_lines(fresh);
  for (const Change& change : changes()) {
    SCOPED_TRACE(change.what);
    App played(menu_testing::headless_options(), 1);
    start_up(played);
    change.make(played);
    const std::vector<std::string> lines = script::set_up_lines(played);
    EXPECT_NE(lines, fresh_lines) << "the change is not written";

    App replayed(menu_testing::headless_options(), 1);
    start_up(replayed);
    apply_lines(replayed, lines);
    EXPECT_EQ(script::set_up_lines(replayed), lines);
    // The whole state as the driver prints it, and what the lines do not print: the spotlight's
    // gathered time and the last game's record.
    EXPECT_EQ(script::state_json(replayed).dump(), script::state_json(played).dump());
    EXPECT_EQ(replayed.spotlight->vignette.time_count, played.spotlight->vignette.time_count);
    EXPECT_EQ(replayed.last_game.time_left, played.last_game.time_left);
  }
}

TEST(GameSetUp, AGameStartsFromEveryFieldButTheScore) {
  std::set<std::string> fields;
  for (const script::SetUpField& field : script::set_up_fields()) {
    if (field.write) fields.insert(field.name);
  }
  EXPECT_FALSE(fields.contains("score"));  // every game starts its score at 0
  App app(menu_testing::headless_options(), 1);
  start_up(app);
  for (const Change& change : changes()) change.make(app);
  std::set<std::string> written;
  for (const std::string& line : script::set_up_lines(app)) written.insert(script::words(line)[1]);
  EXPECT_EQ(written, fields);
}

}  // namespace
}  // namespace buzz::replay_testing
