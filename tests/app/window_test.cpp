// The window on a desktop: the size it opens at, the pointer brought back into
// the picture from a window of any size, the keys that belong to the window, and the one door
// through which the window's input and the handed input reach the game.
#include <gtest/gtest.h>

#include <vector>

#include "menu_fixture.hpp"
#include "draw/window_fit.hpp"
#include "shell.hpp"

namespace buzz {
namespace {

TEST(WindowFit, OpensAtAbout85PercentOfTheUsableHeightNeverBelowThePicturesOwnSize) {
  struct Case {
    const char* what;
    Size usable;  // the display's usable area, in its own units
    Borders borders;
    Size expected;
  };
  const Case cases[] = {
      {"3840 x 2160: 85 % of its height", {3840, 2160}, ASSUMED_BORDERS, {2295, 1836}},
      {"1920 x 1080", {1920, 1080}, ASSUMED_BORDERS, {1145, 916}},
      // A 3840 x 2160 display at scale 2 reports its area in points; the renderer draws the
      // window at the display's full resolution.
      {"3840 x 2160 at scale 2, under a panel", {1920, 1053}, ASSUMED_BORDERS, {1115, 892}},
      {"portrait: the width decides, in whole steps of 5 x 4",
       {1100, 2000},
       {30, 4, 4, 4},
       {1090, 872}},
      {"85 % is less than the picture: the picture's own size",
       {1280, 900},
       ASSUMED_BORDERS,
       {1000, 800}},
      {"exactly tall enough with a title bar", {1000, 840}, {40, 0, 0, 0}, {1000, 800}},
      {"1366 x 768 under a 27 px panel: as large as fits",
       {1366, 741},
       ASSUMED_BORDERS,
       {876, 701}},
      {"1280 x 720", {1280, 720}, ASSUMED_BORDERS, {850, 680}},
      {"narrow: the width decides", {700, 1000}, {30, 4, 4, 4}, {692, 553}},
      {"a tiny display still gets a usable window", {320, 240}, ASSUMED_BORDERS, {250, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Size size = initial_window_size(c.usable, c.borders);
    EXPECT_EQ(size, c.expected) << size.w << " x " << size.h;
  }
}

TEST(WindowFit, PointerPositionsStayInsideThePicture) {
  struct Case {
    Point in, out;
  };
  for (const Case& c :
       {Case{{500, 400}, {500, 400}}, Case{{-7, 10}, {0, 10}}, Case{{1000, 799}, {999, 799}},
        Case{{1200, 900}, {999, 799}}, Case{{0, -1}, {0, 0}}}) {
    EXPECT_EQ(clamp_to_picture(c.in), c.out) << c.in.x << ", " << c.in.y;
  }
}

TEST(WindowKeys, F11AndAltEnterBelongToTheWindow) {
  struct Case {
    SDL_Scancode key;
    Uint16 mod;
    bool window;
  };
  const Case cases[] = {
      {SDL_SCANCODE_F11, KMOD_NONE, true},      {SDL_SCANCODE_RETURN, KMOD_LALT, true},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, true}, {SDL_SCANCODE_RETURN, KMOD_NONE, false},
      {SDL_SCANCODE_A, KMOD_LALT, false},       {SDL_SCANCODE_ESCAPE, KMOD_NONE, false},
  };
  for (const Case& c : cases) {
    SDL_Keysym key{};
    key.scancode = c.key;
    key.mod = c.mod;
    EXPECT_EQ(is_fullscreen_key(key), c.window) << SDL_GetScancodeName(c.key) << " mod " << c.mod;
  }
}

// A desktop window (on SDL's dummy video driver, asked for explicitly) resized
// by the player: pointer events come back in the picture's coordinates, and over
// the letterbox bars they stick to the picture's edge.
class DesktopWindow : public ::testing::Test {
 protected:
  DesktopWindow() : app(PlatformOptions{BUZZ_DATA_DIR, false, true}, 1) { start_up(app); }

  // `moved`: the pointer moved in the window, as SDL reports a real move (a relative motion);
  // SDL reports a pointer at rest again, with none, after the window changed.
  Point pointer_after(Size window, Point at, bool moved = true) {
    SDL_SetWindowSize(app.platform.window(), window.w, window.h);
    SDL_PumpEvents();
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(app.platform.window());
    event.motion.x = at.x;
    event.motion.y = at.y;
    event.motion.xrel = moved ? 1 : 0;
    SDL_PushEvent(&event);
    dispatch_events(app);
    return app.mouse_pos;
  }

  App app;
};

TEST_F(DesktopWindow, PointerComesBackInThePicturesCoordinates) {
  struct Case {
    const char* what;
    Size window;
    Point at;
    Point expected;
  };
  const Case cases[] = {
      {"the picture's own size", {1000, 800}, {500, 400}, {500, 400}},
      {"half size", {500, 400}, {251, 201}, {502, 402}},
      {"1366 x 768: bars left and right", {1366, 768}, {690, 390}, {507, 406}},
      {"over the left bar", {1366, 768}, {100, 390}, {0, 406}},
      {"over the right bar", {1366, 768}, {1300, 10}, {999, 10}},
      {"tall window: bars above and below", {800, 1000}, {400, 30}, {500, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pointer_after(c.window, c.at), c.expected);
  }
}

TEST_F(DesktopWindow, APointerAtRestReportedAfterAResizeKeepsThePointerTheGameKnew) {
  EXPECT_EQ(pointer_after({1000, 800}, {500, 400}), (Point{500, 400}));
  // The window shrinks under the resting pointer; SDL reports it again, at its old place in the
  // window, which is another place in the picture.
  EXPECT_EQ(pointer_after({500, 400}, {500, 400}, false), (Point{500, 400}));
  EXPECT_EQ(pointer_after({500, 400}, {500, 400}, false), (Point{500, 400}));
  // The player moves it: that counts at once.
  EXPECT_EQ(pointer_after({500, 400}, {100, 100}), (Point{200, 200}));
  // A pointer at rest with no change of the window since it moved is still heard.
  EXPECT_EQ(pointer_after({500, 400}, {50, 50}, false), (Point{100, 100}));
}

TEST_F(DesktopWindow, AHandedPointerIsTakenAsGivenInAWindowOfAnySize) {
  // A script's and a replay's pointer is in the picture's coordinates already: a window twice
  // the picture's size, or one with bars, must not map it again.
  for (const Size window : {Size{2000, 1600}, Size{1366, 768}, Size{500, 400}}) {
    SDL_SetWindowSize(app.platform.window(), window.w, window.h);
    SDL_PumpEvents();
    for (const Point at : {Point{999, 799}, Point{0, 0}, Point{321, 654}}) {
      hand_input(app, {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, at});
      dispatch_events(app);
      EXPECT_EQ(app.mouse_pos, at) << window.w << " x " << window.h;
    }
  }
}

// Every input the game took, in order, and every one of the window's it was asked to keep.
class InputLog : public FrameObserver {
 public:
  void dispatched(const App&, const Input& input) override { taken.push_back(input); }
  bool keeps_window_input(const Input& input) override {
    asked.push_back(input);
    return keep;
  }
  std::vector<Input> taken, asked;
  bool keep = false;
};

class InputDoor : public menu_testing::MenuFixture {
 protected:
  InputDoor() { app.observer = &log; }
  ~InputDoor() override {
    app.observer = nullptr;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  static SDL_Event key_event(Uint32 type, SDL_Scancode key, Uint8 repeat = 0, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.timestamp = 1234;
    return e;
  }

  InputLog log;
};

TEST_F(InputDoor, TheEdgeTurnsEachEventIntoTheGamesInputOrNothing) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 200;
  motion.motion.xrel = 1;
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.x = 40;
  click.button.y = 50;
  click.button.button = 3;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  struct Case {
    const char* what;
    SDL_Event event;
    std::optional<Input> input;
  };
  const Case cases[] = {
      {"a key pressed, with its time", key_event(SDL_KEYDOWN, SDL_SCANCODE_S),
       Input{Input::Kind::KeyDown, SDL_SCANCODE_S, {0, 0}, 0, 1234}},
      {"a key let go", key_event(SDL_KEYUP, SDL_SCANCODE_A),
       Input{Input::Kind::KeyUp, SDL_SCANCODE_A, {0, 0}, 0, 1234}},
      {"a held key's auto-repeat", key_event(SDL_KEYDOWN, SDL_SCANCODE_S, 1), std::nullopt},
      {"F11, the window's", key_event(SDL_KEYDOWN, SDL_SCANCODE_F11), std::nullopt},
      {"Alt+Enter let go, the window's", key_event(SDL_KEYUP, SDL_SCANCODE_RETURN, 0, KMOD_LALT),
       std::nullopt},
      {"the pointer moved", motion, Input{Input::Kind::Move, SDL_SCANCODE_UNKNOWN, {300, 200}}},
      {"any button", click, Input{Input::Kind::Click, SDL_SCANCODE_UNKNOWN, {40, 50}, 3}},
      {"the window closed", quit, Input{Input::Kind::Close}},
      {"the window's focus lost", window, std::nullopt},
      {"a wheel the game does not use", wheel, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(input_of(app, c.event), c.input);
  }
}

TEST_F(InputDoor, HandedInputComesFirstInItsOrderAndACloseEndsThePhase) {
  SDL_Event press = key_event(SDL_KEYDOWN, SDL_SCANCODE_S);
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  hand_input(app, {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, {10, 20}});
  hand_input(app, {Input::Kind::KeyDown, SDL_SCANCODE_ESCAPE});
  dispatch_events(app);
  ASSERT_EQ(log.taken.size(), 3u);
  EXPECT_EQ(log.taken[0].pos, (Point{10, 20}));
  EXPECT_EQ(log.taken[1].key, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(log.taken[1].time_ms) << "a handed key is timed as it is handed";
  EXPECT_EQ(log.taken[2].key, SDL_SCANCODE_S);
  EXPECT_TRUE(app.handed_input.empty());

  // A handed close: nothing after it is taken, handed or the window's.
  log.taken.clear();
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  hand_input(app, {Input::Kind::Close});
  hand_input(app, {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, {5, 5}});
  dispatch_events(app);
  ASSERT_EQ(log.taken.size(), 1u);
  EXPECT_EQ(log.taken[0].kind, Input::Kind::Close);
  EXPECT_FALSE(app.running);
  EXPECT_EQ(app.handed_input.size(), 1u);
  EXPECT_EQ(app.mouse_pos, (Point{10, 20}));
}

TEST_F(InputDoor, AWatcherKeepsTheWindowsInputFromTheGameButNotWhatIsHanded) {
  log.keep = true;
  SDL_Event press = key_event(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event away{};
  away.type = SDL_WINDOWEVENT;
  away.window.event = SDL_WINDOWEVENT_MINIMIZED;
  for (SDL_Event* e : {&press, &quit, &away}) ASSERT_EQ(SDL_PushEvent(e), 1);
  app.menu.settings.show_instruction = true;
  hand_input(app, {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, {3, 4}});
  dispatch_events(app);
  // The handed move reached the game; the window's Escape and close were only shown to the
  // watcher: the pages stay open and the game runs.
  ASSERT_EQ(log.taken.size(), 1u);
  EXPECT_EQ(log.taken[0].kind, Input::Kind::Move);
  EXPECT_EQ(app.mouse_pos, (Point{3, 4}));
  ASSERT_EQ(log.asked.size(), 2u);
  EXPECT_EQ(log.asked[0].key, SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(log.asked[1].kind, Input::Kind::Close);
  EXPECT_TRUE(app.menu.settings.show_instruction);
  EXPECT_TRUE(app.running);
  // What the window itself does still happens: minimised, it is away.
  EXPECT_TRUE(app.window_away);
}

}  // namespace
}  // namespace buzz
