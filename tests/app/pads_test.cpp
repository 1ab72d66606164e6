// Gamepads as the game sees them: which input each button is, pads plugged and unplugged in
// the middle of things (SDL's virtual game controllers, in-process), the stick's pointer and its
// speed at any frame rate, the pointer the game draws, and a menu a pad alone can work.
#include "pads.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "../virtual_pad.hpp"
#include "menu/instructions.hpp"
#include "menu_fixture.hpp"

namespace buzz {
namespace {

std::string describe(const std::optional<Input>& input) {
  if (!input) return "nothing";
  switch (input->kind) {
    case Input::Kind::KeyDown:
      return std::string("down ") + SDL_GetScancodeName(input->key);
    case Input::Kind::KeyUp:
      return std::string("up ") + SDL_GetScancodeName(input->key);
    case Input::Kind::Click:
      return "click " + std::to_string(input->button) + " at " + std::to_string(input->pos.x) +
             "," + std::to_string(input->pos.y);
    case Input::Kind::Move:
      return "move to " + std::to_string(input->pos.x) + "," + std::to_string(input->pos.y);
    default:
      return "other";
  }
}

TEST(PadButtons, EachButtonIsTheKeyOrClickItStandsFor) {
  struct Case {
    SDL_GameControllerButton button;
    const char* down;
    const char* up;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_X, "down A", "up A"},  // West: the low note
      {SDL_CONTROLLER_BUTTON_A, "down S", "up S"},  // South: the middle one
      {SDL_CONTROLLER_BUTTON_B, "down D", "up D"},  // East: the high one
      {SDL_CONTROLLER_BUTTON_Y, "click 1 at 120,340", "nothing"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "click 1 at 120,340", "nothing"},
      {SDL_CONTROLLER_BUTTON_START, "down P", "up P"},
      {SDL_CONTROLLER_BUTTON_BACK, "down Escape", "up Escape"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "nothing", "nothing"},
      {SDL_CONTROLLER_BUTTON_GUIDE, "nothing", "nothing"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "nothing", "nothing"},  // the D-pad moves the pointer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    EXPECT_EQ(describe(pad_button_input(c.button, true, {120, 340})), c.down);
    EXPECT_EQ(describe(pad_button_input(c.button, false, {120, 340})), c.up);
  }
}

TEST(PadStick, NothingInsideTheDeadZoneThenTheSquareOfTheTravelUpToTheTopSpeed) {
  struct Case {
    int x, y;
    double speed;
  };
  const double past_half = (32767.0 - PAD_DEAD_ZONE) / 2;  // halfway between dead zone and rim
  const Case cases[] = {
      {0, 0, 0},
      {PAD_DEAD_ZONE, 0, 0},
      {0, -PAD_DEAD_ZONE, 0},
      {static_cast<int>(PAD_DEAD_ZONE + past_half), 0, PAD_POINTER_TOP_SPEED / 4},
      {32767, 0, PAD_POINTER_TOP_SPEED},
      {-32768, 0, PAD_POINTER_TOP_SPEED},  // the far end of an axis is one step longer
      {32767, 32767, PAD_POINTER_TOP_SPEED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const PadVelocity v = stick_velocity(c.x, c.y);
    EXPECT_NEAR(std::hypot(v.x, v.y), c.speed, c.speed == 0 ? 0.0 : 1.0);
    // The pointer goes the way the stick leans.
    if (c.speed > 0) {
      EXPECT_GT(v.x * c.x + v.y * c.y, 0);
      EXPECT_NEAR(v.x * c.y - v.y * c.x, 0, 1e-6 * 32767 * PAD_POINTER_TOP_SPEED);
    }
  }
  EXPECT_GT(std::hypot(stick_velocity(5700, 5700).x, stick_velocity(5700, 5700).y), 0);
  const PadVelocity dpad = dpad_velocity(false, true, false, true);
  EXPECT_NEAR(std::hypot(dpad.x, dpad.y), PAD_DPAD_SPEED, 1e-9);
  EXPECT_GT(dpad.x, 0);
  EXPECT_GT(dpad.y, 0);
  const PadVelocity both_ways = dpad_velocity(true, true, false, false);
  EXPECT_EQ(both_ways.x, 0);
  EXPECT_EQ(both_ways.y, 0);
}

// Every input the game takes, in order.
class InputLog : public FrameObserver {
 public:
  void dispatched(const App&, const Input& input) override { taken.push_back(describe(input)); }
  std::vector<std::string> taken;
};

// A headless game with its pads started, and virtual game controllers to plug into it.
class PadFixture : public menu_testing::MenuFixture {
 protected:
  PadFixture() {
    testing_input::hear_pads_without_focus();
    EXPECT_TRUE(app.pads.start());
    app.observer = &log;
  }
  ~PadFixture() override { app.observer = nullptr; }

  using Plugged = testing_input::VirtualPad;
  Plugged& plug() { return plugged.emplace_back(); }
  static void unplug(Plugged& pad) { pad.unplug(); }
  static void press(Plugged& pad, SDL_GameControllerButton button, bool down = true) {
    pad.press(button, down);
  }
  static void lean(Plugged& pad, Sint16 x, Sint16 y) { pad.lean(x, y); }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) run_frame(app, dt);
  }
  std::vector<std::string> take_log() {
    std::vector<std::string> out;
    for (const std::string& line : log.taken) {
      if (!line.starts_with("move")) out.push_back(line);
    }
    log.taken.clear();
    return out;
  }

  InputLog log;
  std::deque<Plugged> plugged;  // stays where it is as more are plugged
};

TEST_F(PadFixture, PadsPluggedAtAnyTimeAllPlayAndAnUnpluggedPadLetsItsNotesGo) {
  Plugged& first = plug();
  frames(1);
  ASSERT_EQ(app.pads.count(), 1u);
  press(first, SDL_CONTROLLER_BUTTON_X);
  frames(1);
  EXPECT_EQ(take_log(), std::vector<std::string>{"down A"});
  EXPECT_NE(app.engine.playing_bars, tonerain::Group::none) << "the pad's press played a note";

  // A second pad in the middle of it plays as well.
  Plugged& second = plug();
  frames(1);
  ASSERT_EQ(app.pads.count(), 2u);
  press(second, SDL_CONTROLLER_BUTTON_B);
  press(second, SDL_CONTROLLER_BUTTON_A);
  frames(1);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"down S", "down D"}));  // SDL's button order
  press(second, SDL_CONTROLLER_BUTTON_A, false);
  frames(1);
  EXPECT_EQ(take_log(), std::vector<std::string>{"up S"});

  // Unplugged with its buttons down, each pad lets go of what it held, and only that.
  unplug(second);
  frames(1);
  EXPECT_EQ(take_log(), std::vector<std::string>{"up D"});
  // Two pads on one note are one key: down with the first, up with the last to let go.
  Plugged& third = plug();
  frames(1);
  press(third, SDL_CONTROLLER_BUTTON_X);
  frames(1);
  EXPECT_EQ(take_log(), std::vector<std::string>{}) << "the first pad holds A already";
  unplug(first);
  frames(1);
  EXPECT_EQ(take_log(), std::vector<std::string>{});
  press(third, SDL_CONTROLLER_BUTTON_X, false);
  frames(1);
  EXPECT_EQ(take_log(), std::vector<std::string>{"up A"});
  unplug(third);
  frames(1);
  EXPECT_EQ(app.pads.count(), 0u);
}

TEST_F(PadFixture, StartPausesAndResumesAGameAndBackGivesItUp) {
  Plugged& pad = plug();
  frames(1);
  app.game_state = GameState::Game;
  start_game(app);
  frames(1);
  for (bool paused : {true, false}) {
    press(pad, SDL_CONTROLLER_BUTTON_START);
    frames(1);
    press(pad, SDL_CONTROLLER_BUTTON_START, false);
    frames(1);
    EXPECT_EQ(app.paused, paused);
  }
  press(pad, SDL_CONTROLLER_BUTTON_BACK);
  frames(1);
  EXPECT_FALSE(app.curtain.resting()) << "Back lowers the curtain over the game";
  EXPECT_EQ(next_screen(app), GameState::Lose);
}

TEST_F(PadFixture, TheStickMovesThePointerAsFarInASecondAtAnyFrameRate) {
  struct Rate {
    int frames;
    double dt;
  };
  std::vector<Point> ends;
  for (const Rate rate : {Rate{60, 1.0 / 60}, Rate{25, 1.0 / 25}, Rate{144, 1.0 / 144}}) {
    SCOPED_TRACE(rate.frames);
    Plugged& pad = plug();
    frames(1);
    on_mouse_move(app, {100, 100});
    lean(pad, 32767, 16000);
    frames(rate.frames, rate.dt);
    ends.push_back(app.mouse_pos);
    lean(pad, 0, 0);
    unplug(pad);
    frames(1);
  }
  // Full travel on x: the top speed along the stick's lean, whatever the frame rate.
  const PadVelocity v = stick_velocity(32767, 16000);
  for (const Point end : ends) {
    EXPECT_NEAR(end.x, 100 + v.x, 1.5);
    EXPECT_NEAR(end.y, 100 + v.y, 1.5);
  }
  EXPECT_GT(ends[0].x, 600);
}

TEST_F(PadFixture, TheDeadZoneHoldsThePointerAndTheEdgesStopIt) {
  Plugged& pad = plug();
  frames(1);
  on_mouse_move(app, {500, 400});
  lean(pad, PAD_DEAD_ZONE - 1, 0);
  frames(60);
  EXPECT_EQ(app.mouse_pos, (Point{500, 400}));
  lean(pad, 5600, -5600);  // the dead zone is round: 7920 along the diagonal
  frames(120);
  EXPECT_EQ(app.mouse_pos, (Point{500, 400}));
  lean(pad, -32768, 32767);
  frames(120);
  EXPECT_EQ(app.mouse_pos, (Point{0, HEIGHT - 1}));
  // A slow lean still gets there, a fraction of a pixel a frame.
  lean(pad, PAD_DEAD_ZONE + 2500, 0);
  frames(60);
  EXPECT_GT(app.mouse_pos.x, 0);
}

TEST_F(PadFixture, TheGameDrawsThePointerOnlyWhileAPadHasIt) {
  // A spot of the menu inside the arrow's face, a few pixels below its tip.
  auto face_pixel = [this] {
    draw(app);
    std::uint32_t pixel = 0;
    const SDL_Rect spot{app.mouse_pos.x + 3, app.mouse_pos.y + 8, 1, 1};
    EXPECT_EQ(
        SDL_RenderReadPixels(app.platform.renderer(), &spot, SDL_PIXELFORMAT_RGBA32, &pixel, 4), 0);
    return pixel;
  };
  const std::uint32_t white = SDL_SwapLE32(0xFFFFFFFF);
  on_mouse_move(app, {700, 300});
  const std::uint32_t menu = face_pixel();
  ASSERT_NE(menu, white) << "pick a spot the menu does not paint white";

  Plugged& pad = plug();
  frames(1);
  EXPECT_EQ(face_pixel(), menu) << "a pad plugged in moves nothing yet";
  lean(pad, 0, 20000);
  frames(10);
  lean(pad, 0, 0);
  frames(1);
  EXPECT_TRUE(app.pads.draws_pointer());
  EXPECT_EQ(face_pixel(), white);
  // The tip's rim is black, just beside the face.
  draw(app);
  std::uint32_t rim = 0;
  const SDL_Rect tip{app.mouse_pos.x - 1, app.mouse_pos.y + 4, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(app.platform.renderer(), &tip, SDL_PIXELFORMAT_RGBA32, &rim, 4),
            0);
  EXPECT_LT(rim & 0xFF, 80u) << "dark rim";

  // The mouse takes the pointer back: the system's cursor shows, the game draws none.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 700;
  motion.motion.y = 300;
  motion.motion.xrel = 1;
  SDL_PushEvent(&motion);
  frames(1);
  EXPECT_FALSE(app.pads.draws_pointer());
  EXPECT_EQ(app.mouse_pos, (Point{700, 300}));
  EXPECT_EQ(face_pixel(), menu);
}

// Steers the stick toward the middle of a button until the pointer is over it, then clicks
// with North: what a player does with a pad alone.
class PadMenuTest : public PadFixture {
 protected:
  void click(const Button& button) {
    const Rect r = button.collision;
    const Point target{r.x + r.w / 2, r.y + r.h / 2};
    for (int i = 0; i < 600 && !button.collidepoint(app.mouse_pos); ++i) {
      const double dx = target.x - app.mouse_pos.x, dy = target.y - app.mouse_pos.y;
      const double d = std::max(1.0, std::hypot(dx, dy));
      lean(*pad, static_cast<Sint16>(32000 * dx / d), static_cast<Sint16>(32000 * dy / d));
      frames(1);
    }
    lean(*pad, 0, 0);
    ASSERT_TRUE(button.collidepoint(app.mouse_pos)) << button.text;
    press(*pad, SDL_CONTROLLER_BUTTON_Y);
    frames(1);
    press(*pad, SDL_CONTROLLER_BUTTON_Y, false);
    frames(1);
  }
  void menu_click(const char* key) { click(app.menu.buttons.at(key)); }
  void page_click(const char* key) { click(app.menu.instruction_buttons.at(key)); }

  Plugged* pad = nullptr;
};

TEST_F(PadMenuTest, APadAloneWorksEveryButtonThePagesAndTheModes) {
  pad = &plug();
  frames(1);
  on_mouse_move(app, {10, 10});

  menu_click("INSTRUCTION");
  EXPECT_TRUE(app.menu.settings.show_instruction);
  for (int page = 2; page <= INSTRUCTION_PAGES; ++page) {
    page_click("NEXT_PAGE");
    EXPECT_EQ(app.menu.settings.instruction_page, page);
  }
  page_click("PREVIOUS_PAGE");
  EXPECT_EQ(app.menu.settings.instruction_page, INSTRUCTION_PAGES - 1);
  press(*pad, SDL_CONTROLLER_BUTTON_BACK);
  frames(1);
  press(*pad, SDL_CONTROLLER_BUTTON_BACK, false);
  frames(1);
  EXPECT_FALSE(app.menu.settings.show_instruction) << "Back closes the pages";

  const double volume = app.menu.settings.volume;
  menu_click("QUIETER");
  EXPECT_NEAR(app.menu.settings.volume, volume - VOLUME_STEP, 1e-9);
  menu_click("LOUDER");
  EXPECT_NEAR(app.menu.settings.volume, volume, 1e-9);
  menu_click("EASY_MODE");
  EXPECT_EQ(app.menu.buttons.at("EASY_MODE").text, EASY_MODE_TEXTS.on);
  menu_click("ONE_KEY");
  EXPECT_TRUE(app.engine.one_key_mode);
  EXPECT_EQ(app.menu.buttons.at("ONE_KEY").text, ONE_KEY_TEXTS.on);
  menu_click("AUTO_PLAY");
  EXPECT_TRUE(app.menu.settings.autoplay);
  menu_click("AUTO_PLAY");
  EXPECT_FALSE(app.menu.settings.autoplay);

  // The hover follows the pad's pointer as it does the mouse's.
  EXPECT_TRUE(app.menu.buttons.at("AUTO_PLAY").hover);
  menu_click("PLAY");
  EXPECT_FALSE(app.curtain.resting()) << "the curtain comes down on the way to a game";
  frames(240);
  EXPECT_EQ(app.game_state, GameState::Game);
  // North starts Zumi walking, as a click does.
  const bool moving = app.session->zumi.moving;
  press(*pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  frames(1);
  EXPECT_NE(app.session->zumi.moving, moving);
}

// A player's own mapping in SDL_GAMECONTROLLERCONFIG is SDL's affair: the game starts its pads
// with SDL's controllers, which read it then, and sets no mappings of its own over it. (SDL maps
// its virtual pads by itself and takes no mapping for them, so the mapping is asked after.)
class PadMapping : public menu_testing::MenuFixture {};

TEST_F(PadMapping, APlayersOwnMappingInTheEnvironmentIsSDLs) {
  const char* guid = "03000000aaaa0000bbbb000000000000";  // no pad SDL knows
  const std::string mapping =
      std::string(guid) + ",Buzzabout remapped pad,x:b0,a:b1,b:b2,y:b3,leftx:a0,lefty:a1";
  ASSERT_EQ(SDL_setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1), 0);
  ASSERT_TRUE(app.pads.start());
  char* known = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  ASSERT_NE(known, nullptr);
  EXPECT_TRUE(std::string(known).starts_with(mapping)) << known;
  SDL_free(known);
  SDL_setenv("SDL_GAMECONTROLLERCONFIG", "", 1);
}

TEST(NoteKeyLetters, TheLayoutsLatinLetterOnTheKeyElseTheQwertyOne) {
  struct Case {
    const char* layout;
    SDL_Keycode a, s, d;  // what SDL says the keys where QWERTY has A, S and D give
    const char* shown;
  };
  const Case cases[] = {
      {"QWERTY", SDLK_a, SDLK_s, SDLK_d, "ASD"},
      {"AZERTY", SDLK_q, SDLK_s, SDLK_d, "QSD"},
      {"Dvorak", SDLK_a, SDLK_o, SDLK_e, "AOE"},
      {"Colemak", SDLK_a, SDLK_r, SDLK_s, "ARS"},
      {"Russian, Cyrillic", 0x444, 0x44b, 0x432, "ASD"},  // ф ы в
      {"Greek", 0x3b1, 0x3c3, 0x3b4, "ASD"},              // α σ δ
      {"nothing known", SDLK_UNKNOWN, SDLK_UNKNOWN, SDLK_UNKNOWN, "ASD"},
      {"not a letter", SDLK_SEMICOLON, SDLK_1, SDLK_RETURN, "ASD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(note_key_letter(c.a, 'A') + note_key_letter(c.s, 'S') + note_key_letter(c.d, 'D'),
              c.shown);
  }
}

// The letters are read again when the player switches the layout: SDL says so with
// SDL_KEYMAPCHANGED, and the dummy driver's keymap is QWERTY's.
class KeyLettersTest : public menu_testing::MenuFixture {};

TEST_F(KeyLettersTest, ASwitchOfLayoutIsReadAgain) {
  EXPECT_EQ(app.menu.key_letters, (std::array<std::string, 3>{"A", "S", "D"}));
  app.menu.key_letters = {"Q", "S", "D"};  // as an AZERTY keyboard left them
  SDL_Event changed{};
  changed.type = SDL_KEYMAPCHANGED;
  ASSERT_EQ(SDL_PushEvent(&changed), 1);
  run_frame(app, 1.0 / 60);
  EXPECT_EQ(app.menu.key_letters, (std::array<std::string, 3>{"A", "S", "D"}));
}

}  // namespace
}  // namespace buzz
