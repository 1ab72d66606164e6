/*
 * Drives the menu of a headless game by handing pointer moves and clicks straight to its handlers,
 * then reads back the settings, the engine, the curtain and the sounds that were started. The
 * layout and text tests need no game and read the button tables and instruction lines directly.
 * The others get a fresh game from the fixture for each test, so a switch left on in one does not
 * reach the next. Within a test the steps build on each other: hover, labels and settings carry
 * over, and reading the plays also empties the sound list, so a check covers only what happened
 * since the last one.
 */
#include "menu/menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/session.hpp"
#include "menu/instructions.hpp"
#include "menu_fixture.hpp"

namespace buzz {
namespace {

using menu_testing::MenuFixture;

// A point well inside the button as it is laid out now. The two texts of a switch share a middle,
// so a centre taken before a click still hits afterwards: AUTO_PLAY gives 63 + 275 / 2 = 200 with
// one text and 75 + 250 / 2 = 200 with the other.
Point centre(const Button& b) {
  return {b.collision.x + b.collision.w / 2, b.collision.y + b.collision.h / 2};
}

// --- Layout -----------------------------------------------------------------

struct RectCase {
  const char* key;
  const char* text;  // nullptr: the text the button starts with
  // The rectangle expected once the text is in place, as x, y, width, height.
  Rect collision;
};

// A label change must recompute the rectangle around the same middle, since clicks and hover are
// tested against it. A label that got longer or shorter without this would leave a clickable area
// that does not match what is drawn.
TEST(MenuLayout, ButtonsInTableOrderWithTheirRectanglesInBothTextsOfEachSwitch) {
  const RectCase cases[] = {
      {"PLAY", nullptr, {50, 25, 300, 75}},
      {"EASY_MODE", EASY_MODE_TEXTS.off, {50, 163, 300, 37}},
      {"EASY_MODE", EASY_MODE_TEXTS.on, {63, 163, 275, 37}},
      {"AUTO_PLAY", AUTO_PLAY_TEXTS.off, {63, 213, 275, 37}},
      {"AUTO_PLAY", AUTO_PLAY_TEXTS.on, {75, 213, 250, 37}},
      {"ONE_KEY", ONE_KEY_TEXTS.off, {40, 270, 320, 30}},
      {"ONE_KEY", ONE_KEY_TEXTS.on, {50, 270, 300, 30}},
      {"LOUDER", nullptr, {50, 338, 150, 37}},
      {"QUIETER", nullptr, {225, 338, 100, 37}},
      {"INSTRUCTION", nullptr, {75, 413, 250, 37}},
  };
  for (const RectCase& c : cases) {
    // A new table for each case, so a text changed in one case cannot hide a wrong starting
    // rectangle in the next.
    ButtonTable buttons = set_buttons();
    Button& b = buttons.at(c.key);
    if (c.text) b.change_text(c.text);
    EXPECT_EQ(b.collision, c.collision) << c.key << " reading " << b.text;
  }

  // Walking the table must give the buttons in the order they were set up, not sorted by key: PLAY
  // comes before EASY_MODE here.
  const ButtonTable buttons = set_buttons();
  std::vector<std::string> keys;
  for (const auto& [key, b] : buttons) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"PLAY", "EASY_MODE", "AUTO_PLAY", "ONE_KEY", "LOUDER",
                                            "QUIETER", "INSTRUCTION"}));
  // The switches start switched off.
  EXPECT_EQ(buttons.at("EASY_MODE").text, EASY_MODE_TEXTS.off);
  EXPECT_EQ(buttons.at("AUTO_PLAY").text, AUTO_PLAY_TEXTS.off);
  EXPECT_EQ(buttons.at("ONE_KEY").text, ONE_KEY_TEXTS.off);
}

TEST(MenuLayout, PageButtonsNextThenPrevious) {
  const ButtonTable buttons = set_instruction_buttons();
  // Pairs in a vector compare order as well as content, so swapped entries fail even when both
  // rectangles are right.
  std::vector<std::pair<std::string, Rect>> got;
  for (const auto& [key, b] : buttons) got.emplace_back(key, b.collision);
  const std::vector<std::pair<std::string, Rect>> want{{"NEXT_PAGE", {840, 760, 120, 30}},
                                                       {"PREVIOUS_PAGE", {450, 760, 100, 30}}};
  EXPECT_EQ(got, want);
}

// --- Pointer motion -----------------------------------------------------------

using MenuHover = MenuFixture;

// The steps form one path: whether a move makes a sound depends on which button the move before it
// left hovered, so they cannot be reordered freely.
TEST_F(MenuHover, SoundsOncePerEntryAtTheVolumeAndFadesIt) {
  // Different from the starting 0.5, so the check on the sound's volume below shows that the
  // setting is what was used.
  app.menu.settings.volume = 0.3;
  struct Step {
    Point pos;
    // How many hover sounds this single move starts: one on entering a button, none while staying
    // inside or leaving.
    int hover_sounds;
    const char* hovered;  // the one hovered button afterwards, or nullptr
  };
  const Step steps[] = {
      {{10, 10}, 0, nullptr},        // outside every button
      {{100, 50}, 1, "PLAY"},        // entering
      {{300, 90}, 0, "PLAY"},        // moving within
      {{349, 99}, 0, "PLAY"},        // its last pixel
      {{350, 99}, 0, nullptr},       // the right edge is outside: left without a sound
      {{200, 180}, 1, "EASY_MODE"},  // straight into another
      {{200, 60}, 1, "PLAY"},        // and back again
      {{100, 350}, 1, "LOUDER"},    {{250, 350}, 1, "QUIETER"},
  };
  for (const Step& s : steps) {
    on_mouse_move(app, s.pos);
    EXPECT_EQ(app.mouse_pos, s.pos);
    // The expected list is the word repeated hover_sounds times, so 0 stands for an empty list.
    EXPECT_EQ(take_plays(), std::vector<std::string>(s.hover_sounds, "hover"))
        << "at " << s.pos.x << "," << s.pos.y;
    // Each button is checked, not just the entered one, so a button that stays lit after the
    // pointer has jumped straight to another is caught. The null test comes first because a key
    // cannot be compared with a null name.
    for (const auto& [key, b] : app.menu.buttons) {
      EXPECT_EQ(b.hover, s.hovered && key == s.hovered)
          << key << " at " << s.pos.x << "," << s.pos.y;
    }
  }

  sounds.clear();
  // From QUIETER into INSTRUCTION, which spans y 413 to 449. This time the raw events are read,
  // because the list of plays leaves out the fade that has to follow the sound.
  on_mouse_move(app, {200, 440});
  // Stops the test here if the count is wrong, since the lines below index both events.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Play);
  EXPECT_EQ(sounds[0].volume, 0.3);
  EXPECT_EQ(sounds[1].kind, SoundEvent::Kind::Fade);
  EXPECT_EQ(sounds[1].name, "hover");
  EXPECT_EQ(sounds[1].ms, 200);
}

TEST_F(MenuHover, PageButtonsOnlyWhileThePagesAreShown) {
  const Point next = centre(app.menu.instruction_buttons.at("NEXT_PAGE"));
  on_mouse_move(app, next);
  EXPECT_TRUE(take_plays().empty());
  EXPECT_FALSE(app.menu.instruction_buttons.at("NEXT_PAGE").hover);

  // Takes the pointer off the button's place first, so that the next move is an entry from
  // outside.
  on_mouse_move(app, {0, 0});
  app.menu.settings.show_instruction = true;
  on_mouse_move(app, next);
  EXPECT_EQ(take_plays(), std::vector<std::string>{"hover"});
  EXPECT_TRUE(app.menu.instruction_buttons.at("NEXT_PAGE").hover);
  on_mouse_move(app, centre(app.menu.instruction_buttons.at("PREVIOUS_PAGE")));
  EXPECT_EQ(take_plays(), std::vector<std::string>{"hover"});
  EXPECT_FALSE(app.menu.instruction_buttons.at("NEXT_PAGE").hover);
  EXPECT_TRUE(app.menu.instruction_buttons.at("PREVIOUS_PAGE").hover);
}

// Hover flags are left as they were when the menu was left. The move to (200, 180) would light
// EASY_MODE and the one to (10, 10) would clear PLAY if the buttons were still being followed.
TEST_F(MenuHover, OtherScreensOnlyTrackThePointer) {
  on_mouse_move(app, {100, 50});  // PLAY hovered when the menu is left
  // Throws away the sound of entering PLAY, which would otherwise be counted against the first
  // screen.
  take_plays();
  for (GameState state : {GameState::Win, GameState::Lose, GameState::Game}) {
    app.game_state = state;
    on_mouse_move(app, {200, 180});
    on_mouse_move(app, {10, 10});
    EXPECT_EQ(app.mouse_pos, (Point{10, 10}));
    EXPECT_TRUE(take_plays().empty()) << game_state_name(state);
    EXPECT_TRUE(app.menu.buttons.at("PLAY").hover) << game_state_name(state);
    EXPECT_FALSE(app.menu.buttons.at("EASY_MODE").hover) << game_state_name(state);
  }
}

TEST_F(MenuHover, StillRunsWhileTheCurtainMoves) {
  app.curtain.phase = CurtainPhase::Opening;
  on_mouse_move(app, {100, 50});
  EXPECT_EQ(take_plays(), std::vector<std::string>{"hover"});
  EXPECT_TRUE(app.menu.buttons.at("PLAY").hover);
}

// --- Clicks -------------------------------------------------------------------

using MenuClick = MenuFixture;

// LOUDER and PLAY are used because a click that counted would show at once, in the volume and in
// the curtain.
TEST_F(MenuClick, OnlyTheLeftButtonCounts) {
  for (int button : {2, 3, 4}) {
    on_mouse_down(app, button, centre(app.menu.buttons.at("LOUDER")));
    on_mouse_down(app, button, centre(app.menu.buttons.at("PLAY")));
    EXPECT_TRUE(sounds.empty()) << button;
    EXPECT_EQ(app.menu.settings.volume, 0.5) << button;
    EXPECT_EQ(app.curtain.direction(), 0) << button;
  }
}

TEST_F(MenuClick, SoundsTheClickThenActs) {
  on_mouse_down(app, 1, centre(app.menu.buttons.at("INSTRUCTION")));
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].kind, SoundEvent::Kind::Play);
  EXPECT_EQ(sounds[0].name, "click");
  EXPECT_EQ(sounds[0].volume, 0.5);
  EXPECT_EQ(sounds[1].kind, SoundEvent::Kind::Fade);
  EXPECT_EQ(sounds[1].name, "click");
  EXPECT_EQ(sounds[1].ms, 200);
  EXPECT_TRUE(app.menu.settings.show_instruction);

  sounds.clear();
  // Level with PLAY but to the right of it: PLAY's last column is x 349.
  on_mouse_down(app, 1, {380, 30});  // on no button
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(app.menu.settings.show_instruction);
  EXPECT_EQ(app.curtain.direction(), 0);
}

TEST_F(MenuClick, WhileTheCurtainMovesOnlyTheSoundIsHeard) {
  app.menu.settings.show_instruction = true;
  app.menu.settings.instruction_page = 3;
  for (int direction : {-1, 1}) {
    // The phase is made from a number, which relies on the moving phases having the values that
    // direction() reports, -1 and 1.
    app.curtain.phase = static_cast<CurtainPhase>(direction);
    // No frame runs between these clicks, so the curtain stays in the phase set above for the
    // whole round.
    for (const auto& [key, b] : app.menu.buttons) {
      on_mouse_down(app, 1, centre(b));
      EXPECT_EQ(take_plays(), std::vector<std::string>{"click"}) << key;
    }
    on_mouse_down(app, 1, centre(app.menu.instruction_buttons.at("NEXT_PAGE")));
    EXPECT_EQ(take_plays(), std::vector<std::string>{"click"});
    EXPECT_EQ(app.curtain.direction(), direction);
  }
  // NEXT_PAGE was clicked once for each direction, so a page that still turned would be at 5 by
  // now.
  EXPECT_EQ(app.menu.settings.instruction_page, 3);
  EXPECT_TRUE(app.menu.settings.show_instruction);
  EXPECT_EQ(app.menu.settings.volume, 0.5);
  EXPECT_FALSE(app.menu.settings.autoplay);
  EXPECT_EQ(app.engine.easy_add, 0);
  EXPECT_FALSE(app.engine.one_key_mode);
  EXPECT_EQ(app.menu.buttons.at("EASY_MODE").text, EASY_MODE_TEXTS.off);
}

TEST_F(MenuClick, PlayLowersTheCurtainOnce) {
  const Point play = centre(app.menu.buttons.at("PLAY"));
  on_mouse_down(app, 1, play);
  EXPECT_EQ(app.curtain.direction(), -1);
  EXPECT_EQ(app.game_state, GameState::Menu);
  // A position set by hand stands for a curtain already on its way. A second click that started
  // the movement over would show as a change here.
  app.curtain.position_x = 700;
  on_mouse_down(app, 1, play);
  EXPECT_EQ(app.curtain.direction(), -1);
  EXPECT_EQ(app.curtain.position_x, 700);
  EXPECT_EQ(take_plays(), (std::vector<std::string>{"click", "click"}));
}

TEST_F(MenuClick, ResultScreensTakeAClickAnywhereSilently) {
  for (GameState state : {GameState::Win, GameState::Lose}) {
    app.game_state = state;
    // The first round leaves the curtain moving. Without putting it back to rest, the second
    // screen would find direction -1 already there and prove nothing about its own click.
    app.curtain.phase = CurtainPhase::Resting;
    // Aimed at where LOUDER lies in the menu, so the unchanged volume shows that menu buttons are
    // not consulted on these screens.
    on_mouse_down(app, 1, centre(app.menu.buttons.at("LOUDER")));
    EXPECT_TRUE(take_plays().empty()) << game_state_name(state);
    EXPECT_EQ(app.curtain.direction(), -1) << game_state_name(state);
    EXPECT_EQ(app.menu.settings.volume, 0.5) << game_state_name(state);
  }
}

TEST_F(MenuClick, VolumeStepsAddUpUnroundedAndStopAtTheEnds) {
  const Point louder = centre(app.menu.buttons.at("LOUDER"));
  const Point quieter = centre(app.menu.buttons.at("QUIETER"));
  std::vector<double> heard;
  // Takes the place of the fixture's observer, so from here on the fixture's own list stays empty
  // and only the volumes of started sounds are kept.
  app.audio.set_observer([&](const SoundEvent& e) {
    if (e.kind == SoundEvent::Kind::Play) heard.push_back(e.volume);
  });

  for (int i = 0; i < 5; ++i) on_mouse_down(app, 1, louder);
  // Five steps of 0.1 from 0.5 fall just short of 1 in double precision.
  EXPECT_EQ(app.menu.settings.volume, 0.5 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1);
  EXPECT_LT(app.menu.settings.volume, 1.0);
  // The sixth step would pass 1 and is cut to exactly 1.0. The next click starts from the limit
  // itself and must stay there.
  on_mouse_down(app, 1, louder);
  EXPECT_EQ(app.menu.settings.volume, 1.0);
  on_mouse_down(app, 1, louder);
  EXPECT_EQ(app.menu.settings.volume, 1.0);

  // Ten steps of 0.1 down from 1.0 leave about 1.4e-16 instead of 0, because 0.1 has no exact
  // binary form. Only the eleventh click reaches the lower limit and gives a true zero.
  for (int i = 0; i < 10; ++i) on_mouse_down(app, 1, quieter);
  EXPECT_GT(app.menu.settings.volume, 0.0);
  EXPECT_LT(app.menu.settings.volume, 1e-15);
  on_mouse_down(app, 1, quieter);
  EXPECT_EQ(app.menu.settings.volume, 0.0);
  on_mouse_down(app, 1, quieter);
  EXPECT_EQ(app.menu.settings.volume, 0.0);

  // Every click is heard at the volume from before its own change.
  ASSERT_EQ(heard.size(), 19u);
  // Clicks 0 to 6 are LOUDER and 7 to 18 are QUIETER. So heard[7], the first step down, still
  // sounds at 1.0, and heard[17], the step that reaches zero, sounds at the tiny remainder.
  EXPECT_EQ(heard[0], 0.5);
  EXPECT_EQ(heard[5], 0.5 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1);
  EXPECT_EQ(heard[6], 1.0);
  EXPECT_EQ(heard[7], 1.0);
  EXPECT_GT(heard[17], 0.0);
  EXPECT_EQ(heard[18], 0.0);
}

// --- Mode switches --------------------------------------------------------------

using MenuModes = MenuFixture;

// Uses x 55, which lies inside the switched-off rectangle starting at 50 but outside the
// switched-on one starting at 63, to show that clicks follow the label's current size.
TEST_F(MenuModes, EasyModeSwitchesAndItsRectangleFollowsTheText) {
  tonerain::create_tonerain(app.engine);
  tonerain::note_lines_extend(app.engine);
  // Set after the two engine calls, so nothing they do can replace it before the check at the end.
  app.engine.score = 42;
  const auto lines = app.engine.note_lines.size();

  on_mouse_move(app, {55, 180});
  take_plays();
  on_mouse_down(app, 1, {55, 180});
  EXPECT_EQ(app.engine.easy_add, 10);
  EXPECT_EQ(app.menu.buttons.at("EASY_MODE").text, EASY_MODE_TEXTS.on);
  // The shorter label no longer reaches (55, 180).
  on_mouse_down(app, 1, {55, 180});
  // A second hit would have switched the mode back and given 0. The single click sound below
  // confirms that the miss was silent too.
  EXPECT_EQ(app.engine.easy_add, 10);
  EXPECT_EQ(take_plays(), std::vector<std::string>{"click"});
  EXPECT_TRUE(app.menu.buttons.at("EASY_MODE").hover);  // until the pointer moves
  // Still outside the shorter label, but any move makes hover be worked out again against the new
  // rectangle.
  on_mouse_move(app, {56, 180});
  EXPECT_FALSE(app.menu.buttons.at("EASY_MODE").hover);

  on_mouse_down(app, 1, {200, 180});
  EXPECT_EQ(app.engine.easy_add, 0);
  EXPECT_EQ(app.menu.buttons.at("EASY_MODE").text, EASY_MODE_TEXTS.off);
  // The engine keeps its state.
  EXPECT_EQ(app.engine.score, 42);
  EXPECT_EQ(app.engine.note_lines.size(), lines);
  EXPECT_TRUE(app.engine.playing_now);
}

// Switching on must load the melody and clear an old score; switching off must leave nothing
// falling and nothing playing.
TEST_F(MenuModes, AutoplayLoadsTheWholeTuneAndEmptiesTheTrackWhenSwitchedOff) {
  app.engine.score = 42;
  on_mouse_down(app, 1, centre(app.menu.buttons.at("AUTO_PLAY")));
  EXPECT_TRUE(app.menu.settings.autoplay);
  EXPECT_EQ(app.menu.buttons.at("AUTO_PLAY").text, AUTO_PLAY_TEXTS.on);
  EXPECT_TRUE(app.engine.playing_now);
  // A separate engine loaded the same way gives the length to expect, so the test does not depend
  // on how long the tune is. The comparison comes before any frame has run, while the melody is
  // still complete.
  tonerain::EngineState whole_tune;
  tonerain::create_tonerain(whole_tune);
  EXPECT_EQ(app.engine.melody.size(), whole_tune.melody.size());
  EXPECT_EQ(app.engine.score, 0);

  run_frame(app, 1.0 / 60);  // autoplay starts the tune
  run_frame(app, 1.0 / 60);
  sounds.clear();
  on_mouse_down(app, 1, centre(app.menu.buttons.at("AUTO_PLAY")));
  EXPECT_FALSE(app.menu.settings.autoplay);
  EXPECT_EQ(app.menu.buttons.at("AUTO_PLAY").text, AUTO_PLAY_TEXTS.off);
  EXPECT_TRUE(app.engine.note_lines.empty());
  EXPECT_FALSE(app.engine.playing_now);
  EXPECT_EQ(app.engine.score, 0);
  // The note that plays is left to end by itself.
  EXPECT_EQ(take_plays(), std::vector<std::string>{"click"});
  for (const SoundEvent& e : sounds) EXPECT_EQ(e.name, "click");
}

// The one-key button is clicked with autoplay running in both directions, off to on and on to off,
// since each has to clean up by itself.
TEST_F(MenuModes, OneKeyStopsAutoplayAndEmptiesTheTrackBothWays) {
  const Point one_key = centre(app.menu.buttons.at("ONE_KEY"));
  on_mouse_down(app, 1, centre(app.menu.buttons.at("AUTO_PLAY")));
  run_frame(app, 1.0 / 60);
  run_frame(app, 1.0 / 60);
  // Two frames are enough for autoplay to score, which makes the later check for 0 a real reset
  // and not a score that never moved.
  ASSERT_EQ(app.engine.score, 100);

  on_mouse_down(app, 1, one_key);
  EXPECT_TRUE(app.engine.one_key_mode);
  EXPECT_EQ(app.menu.buttons.at("ONE_KEY").text, ONE_KEY_TEXTS.on);
  EXPECT_FALSE(app.menu.settings.autoplay);
  EXPECT_EQ(app.menu.buttons.at("AUTO_PLAY").text, AUTO_PLAY_TEXTS.off);
  EXPECT_TRUE(app.engine.note_lines.empty());
  EXPECT_FALSE(app.engine.playing_now);
  EXPECT_EQ(app.engine.score, 0);
  EXPECT_EQ(app.menu.buttons.at("ONE_KEY").collision, (Rect{50, 270, 300, 30}));

  // Autoplay in one-key mode, then one-key mode off: the same clean-up.
  on_mouse_down(app, 1, centre(app.menu.buttons.at("AUTO_PLAY")));
  // Without autoplay running again, the second half would pass with nothing to clean up.
  ASSERT_TRUE(app.menu.settings.autoplay);
  on_mouse_down(app, 1, one_key);
  EXPECT_FALSE(app.engine.one_key_mode);
  EXPECT_EQ(app.menu.buttons.at("ONE_KEY").text, ONE_KEY_TEXTS.off);
  EXPECT_FALSE(app.menu.settings.autoplay);
  EXPECT_EQ(app.menu.buttons.at("AUTO_PLAY").text, AUTO_PLAY_TEXTS.off);
  EXPECT_FALSE(app.engine.playing_now);
  EXPECT_TRUE(app.engine.note_lines.empty());
}

// --- Instruction pages -----------------------------------------------------------

using InstructionPages = MenuFixture;

// NEXT_PAGE on page 6 and PREVIOUS_PAGE on page 1 stay where they are instead of wrapping round,
// yet still make the click sound.
TEST_F(InstructionPages, TurnWithinOneToSix) {
  const Point next = centre(app.menu.instruction_buttons.at("NEXT_PAGE"));
  const Point previous = centre(app.menu.instruction_buttons.at("PREVIOUS_PAGE"));
  struct Case {
    int page;
    Point pos;
    int after;
  };
  const Case cases[] = {
      {1, next, 2},     {5, next, 6},     {6, next, 6},       {2, previous, 1},
      {1, previous, 1}, {6, previous, 5}, {4, {700, 775}, 4},  // between the two buttons
  };
  app.menu.settings.show_instruction = true;
  for (const Case& c : cases) {
    // The page is set directly, so each case stands alone and does not depend on where the last
    // one ended.
    app.menu.settings.instruction_page = c.page;
    on_mouse_down(app, 1, c.pos);
    EXPECT_EQ(app.menu.settings.instruction_page, c.after) << "from page " << c.page;
    const bool on_a_button = c.pos == next || c.pos == previous;
    EXPECT_EQ(take_plays(), std::vector<std::string>(on_a_button ? 1 : 0, "click"));
    EXPECT_TRUE(app.menu.settings.show_instruction);
  }
}

// The button areas exist even while the pages are hidden, so a click there has to be refused by
// the setting and not by a missing button.
TEST_F(InstructionPages, HiddenPagesIgnoreClicksAndKeepTheirPage) {
  app.menu.settings.instruction_page = 4;
  on_mouse_down(app, 1, centre(app.menu.instruction_buttons.at("NEXT_PAGE")));
  on_mouse_down(app, 1, centre(app.menu.instruction_buttons.at("PREVIOUS_PAGE")));
  EXPECT_TRUE(take_plays().empty());
  EXPECT_EQ(app.menu.settings.instruction_page, 4);

  const Point instruction = centre(app.menu.buttons.at("INSTRUCTION"));
  on_mouse_down(app, 1, instruction);
  EXPECT_TRUE(app.menu.settings.show_instruction);
  on_mouse_down(app, 1, instruction);
  EXPECT_FALSE(app.menu.settings.show_instruction);
  // Shown, hidden and shown again: the page must survive the round trip and not go back to 1.
  on_mouse_down(app, 1, instruction);
  EXPECT_EQ(app.menu.settings.instruction_page, 4);
}

TEST_F(InstructionPages, MenuButtonsKeepWorkingWhileShown) {
  app.menu.settings.show_instruction = true;
  on_mouse_down(app, 1, centre(app.menu.buttons.at("EASY_MODE")));
  EXPECT_EQ(app.engine.easy_add, 10);
  EXPECT_EQ(app.menu.settings.instruction_page, 1);
  EXPECT_EQ(take_plays(), std::vector<std::string>{"click"});
}

// A word with both Latin and Cyrillic letters is a look-alike typed in the
// wrong alphabet (a Cyrillic С for the Latin C, an А for the key A).
bool mixes_alphabets(const std::string& text) {
  // Both flags describe the current word only. A Latin C followed by a Cyrillic т is the bytes 43
  // D1 82: the first sets latin, the second sets cyrillic, and the end of the word then reports
  // the mix.
  bool latin = false, cyrillic = false;
  // Runs one step past the end and treats that step as a space, so the last word is judged like
  // the others.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // Plain char may be signed, and then a byte such as 0xD0 would be negative and never match the
    // lead bytes below.
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    if (c == ' ') {
      if (latin && cyrillic) return true;
      latin = cyrillic = false;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      latin = true;
    } else if (c == 0xD0 || c == 0xD1) {  // lead bytes of the Cyrillic letters
      // Bytes that match no branch, such as digits, punctuation and the second byte of a Cyrillic
      // letter, change nothing. A word therefore runs on through a comma or hyphen and ends only
      // at a space.
      cyrillic = true;
    }
  }
  return false;
}

// Walks the lines once in list order. Starting from page 0, it demands that pages rise by one with
// no gap, that each opens with its only heading at y 25, and that lines never go back up the page.
TEST(InstructionText, PagesAreWhole) {
  int last_page = 0;
  double last_y = 0;
  for (const InstructionLine& line : instruction_lines()) {
    EXPECT_FALSE(mixes_alphabets(line.text)) << line.text;
    ASSERT_GE(line.page, last_page);
    if (line.page != last_page) {
      EXPECT_EQ(line.page, last_page + 1);
      EXPECT_EQ(line.y, 25) << "page " << line.page;
      EXPECT_EQ(line.style, LineStyle::Heading) << "page " << line.page;
      last_page = line.page;
    } else {
      // Equal heights are allowed because one row may be made of several pieces, as the three key
      // letters on page 3 are.
      EXPECT_GE(line.y, last_y) << line.text;
      EXPECT_NE(line.style, LineStyle::Heading) << line.text;
    }
    last_y = line.y;
  }
  // Catches missing pages at the end, and an empty list, which would leave last_page at 0.
  EXPECT_EQ(last_page, INSTRUCTION_PAGES);

  // The letters that must be the keyboard's own.
  auto text_at = [](int page, double y) {
    // Joins the pieces of one row in list order. A row that does not exist gives an empty string,
    // which fails the checks below. The heights can be compared exactly because values such as
    // 137.5 have an exact binary form.
    std::string all;
    for (const InstructionLine& l : instruction_lines()) {
      if (l.page == page && l.y == y) all += l.text;
    }
    return all;
  };
  // These need their own checks because a look-alike standing alone is a word in one alphabet,
  // which mixes_alphabets accepts. A Cyrillic letter takes two bytes in UTF-8, so it cannot equal
  // the single-byte letters here.
  EXPECT_EQ(text_at(3, 137.5), "ASD");
  EXPECT_EQ(text_at(4, 300).substr(0, 2), "C ");
  EXPECT_NE(text_at(4, 250).find("(A,S "), std::string::npos);
  EXPECT_NE(text_at(4, 250).find(" D)."), std::string::npos);
  for (double y : {100.0, 175.0, 250.0}) {
    const std::string t = text_at(6, y);
    // Exactly one opening and one closing quote in the row, so neither a lost nor a doubled one
    // passes.
    EXPECT_EQ(std::count(t.begin(), t.end(), '"'), 2) << t;
  }
  // The labels are checked as the table starts out, with the switches off.
  for (const auto& [key, b] : set_buttons()) EXPECT_FALSE(mixes_alphabets(b.text)) << b.text;
}

}  // namespace
}  // namespace buzz
