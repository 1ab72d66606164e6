// Playing by touch: what each finger is to the game at the edge, several fingers at once, and
// the note pads, which no picture shows before the first touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw/platform.hpp"
#include "draw/window_fit.hpp"
#include "menu_fixture.hpp"
#include "shell.hpp"
#include "touch.hpp"

namespace buzz {
namespace {

constexpr Uint32 WHEN = 4321;

// A point of the picture as SDL gives a finger there on the headless window: 0..1 over it.
SDL_Event finger(Uint32 type, SDL_FingerID id, Point at) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.timestamp = WHEN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = (at.x + 0.5f) / WIDTH;
  e.tfinger.y = (at.y + 0.5f) / HEIGHT;
  return e;
}
SDL_Event down(SDL_FingerID id, Point at) { return finger(SDL_FINGERDOWN, id, at); }
SDL_Event motion(SDL_FingerID id, Point at) { return finger(SDL_FINGERMOTION, id, at); }
SDL_Event up(SDL_FingerID id, Point at) { return finger(SDL_FINGERUP, id, at); }

Input key(Input::Kind kind, SDL_Scancode code) { return {kind, code, {0, 0}, 0, WHEN}; }
Input press(SDL_Scancode code) { return key(Input::Kind::KeyDown, code); }
Input release(SDL_Scancode code) { return key(Input::Kind::KeyUp, code); }
Input move(Point at) { return {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, at, 0, WHEN}; }
Input click(Point at) { return {Input::Kind::Click, SDL_SCANCODE_UNKNOWN, at, 1, WHEN}; }

Point middle_of(const Rect& box) { return {box.x + box.w / 2, box.y + box.h / 2}; }
const Point LEFT_PAD = middle_of(note_pads()[0].box);
const Point MIDDLE_PAD = middle_of(note_pads()[1].box);
const Point RIGHT_PAD = middle_of(note_pads()[2].box);
const Point FIELD{500, 300};

std::string describe(const std::vector<Input>& inputs) {
  std::string s;
  for (const Input& i : inputs) {
    static const char* kinds[] = {"KeyDown", "KeyUp", "Move", "Click", "Close", "Pause", "Resume"};
    s += std::string(kinds[static_cast<int>(i.kind)]) + "(" + SDL_GetScancodeName(i.key) + " " +
         std::to_string(i.pos.x) + "," + std::to_string(i.pos.y) + " b" +
         std::to_string(i.button) + ") ";
  }
  return s;
}

// Every input the game took, in order.
class InputLog : public FrameObserver {
 public:
  void dispatched(const App&, const Input& input) override { taken.push_back(input); }
  std::vector<Input> taken;
};

class TouchPlay : public menu_testing::MenuFixture {
 protected:
  ~TouchPlay() override {
    app.observer = nullptr;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void enter_game() {
    start_game(app);
    app.game_state = GameState::Game;
  }

  // The events through SDL's own queue and the game's event phase, as a touch screen sends them.
  std::vector<Input> dispatch(const std::vector<SDL_Event>& events) {
    app.observer = &log;
    log.taken.clear();
    for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    dispatch_events(app);
    // SDL times an event as it is pushed: each keeps a time, which is not compared.
    for (Input& input : log.taken) {
      EXPECT_TRUE(input.time_ms.has_value());
      input.time_ms = WHEN;
    }
    return log.taken;
  }

  // The frame the draw phase leaves, as RGB bytes, and the box's pixels in it.
  std::vector<std::uint8_t> frame() {
    std::vector<std::uint8_t> pixels(WIDTH * HEIGHT * 4);
    ready_for_frame(app);
    draw(app);
    EXPECT_EQ(SDL_RenderReadPixels(app.platform.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                   pixels.data(), WIDTH * 4),
              0);
    return pixels;
  }
  static int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                       const Rect& box) {
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y) {
      const std::size_t row = (static_cast<std::size_t>(y) * WIDTH + box.x) * 4;
      n += std::memcmp(&a[row], &b[row], static_cast<std::size_t>(box.w) * 4) != 0 ? 1 : 0;
    }
    return n;  // rows of the box that differ
  }

  InputLog log;
};

TEST(TouchEdge, EachFingerEventIsTheGamesOwnInput) {
  struct Step {
    SDL_Event event;
    std::vector<Input> inputs;
  };
  struct Case {
    const char* what;
    std::function<void(App&)> set_up;
    std::vector<Step> steps;
  };
  const auto pads_shown = [](App& app) { app.touch.pads_shown = true; };
  const auto menu_pages = [](App& app) {
    app.touch.pads_shown = true;
    app.menu.settings.show_instruction = true;
  };
  const auto game = [](bool walking, bool paused) {
    return [=](App& app) {
      app.touch.pads_shown = true;
      start_game(app);
      app.game_state = GameState::Game;
      app.session->zumi.moving = walking;
      app.paused = paused;
    };
  };
  const Case cases[] = {
      {"the first touch is a tap even where a pad is to come: none was shown",
       [](App&) {},
       {{down(1, MIDDLE_PAD), {move(MIDDLE_PAD), click(MIDDLE_PAD)}},
        {up(1, MIDDLE_PAD), {}}}},
      {"a tap on the menu moves the pointer and clicks there, once",
       pads_shown,
       {{down(1, FIELD), {move(FIELD), click(FIELD)}}, {up(1, FIELD), {}}}},
      {"a finger held and moved moves the pointer with it",
       pads_shown,
       {{down(1, FIELD), {move(FIELD), click(FIELD)}},
        {motion(1, {510, 320}), {move({510, 320})}},
        {motion(1, {900, 100}), {move({900, 100})}},
        {up(1, {900, 100}), {}}}},
      {"a pad is its note key, pressed while held",
       pads_shown,
       {{down(1, LEFT_PAD), {press(SDL_SCANCODE_A)}},
        {motion(1, {LEFT_PAD.x + 5, LEFT_PAD.y - 5}), {}},
        {up(1, LEFT_PAD), {release(SDL_SCANCODE_A)}}}},
      {"each pad its own key",
       pads_shown,
       {{down(1, MIDDLE_PAD), {press(SDL_SCANCODE_S)}},
        {down(2, RIGHT_PAD), {press(SDL_SCANCODE_D)}},
        {up(2, RIGHT_PAD), {release(SDL_SCANCODE_D)}},
        {up(1, MIDDLE_PAD), {release(SDL_SCANCODE_S)}}}},
      {"sliding off a pad lets its key go, and the finger does nothing more",
       pads_shown,
       {{down(1, RIGHT_PAD), {press(SDL_SCANCODE_D)}},
        {motion(1, {RIGHT_PAD.x, 500}), {release(SDL_SCANCODE_D)}},
        {motion(1, {400, 400}), {}},
        {motion(1, RIGHT_PAD), {}},
        {up(1, RIGHT_PAD), {}}}},
      {"sliding onto the next pad lets the first go and presses nothing",
       pads_shown,
       {{down(1, LEFT_PAD), {press(SDL_SCANCODE_A)}},
        {motion(1, MIDDLE_PAD), {release(SDL_SCANCODE_A)}},
        {up(1, MIDDLE_PAD), {}}}},
      {"two fingers on one pad: one press, let go with the last",
       pads_shown,
       {{down(1, MIDDLE_PAD), {press(SDL_SCANCODE_S)}},
        {down(2, {MIDDLE_PAD.x + 20, MIDDLE_PAD.y}), {}},
        {up(1, MIDDLE_PAD), {}},
        {up(2, MIDDLE_PAD), {release(SDL_SCANCODE_S)}}}},
      {"a note held while another finger steers",
       game(true, false),
       {{down(1, LEFT_PAD), {press(SDL_SCANCODE_A)}},
        {down(2, FIELD), {move(FIELD)}},
        {motion(2, {600, 350}), {move({600, 350})}},
        {motion(1, {LEFT_PAD.x - 3, LEFT_PAD.y}), {}},
        {up(2, {600, 350}), {}},
        {up(1, LEFT_PAD), {release(SDL_SCANCODE_A)}}}},
      {"in a game a tap sets a standing Zumi walking",
       game(false, false),
       {{down(1, FIELD), {move(FIELD), click(FIELD)}}}},
      {"and never stops her: it only shows her where to go",
       game(true, false),
       {{down(1, FIELD), {move(FIELD)}}}},
      {"a tap ends a pause, and the pads wait with the game",
       game(true, true),
       {{down(1, MIDDLE_PAD), {move(MIDDLE_PAD), click(MIDDLE_PAD)}}}},
      {"over the instruction pages the corner is their Дальше button, not a pad",
       menu_pages,
       {{down(1, {900, 780}), {move({900, 780}), click({900, 780})}}}},
      {"on a result screen there are no pads: a tap anywhere goes on",
       [](App& app) {
         app.touch.pads_shown = true;
         app.game_state = GameState::Win;
       },
       {{down(1, RIGHT_PAD), {move(RIGHT_PAD), click(RIGHT_PAD)}}}},
      {"a finger never seen going down is nothing",
       pads_shown,
       {{motion(7, FIELD), {}}, {up(7, FIELD), {}}}},
      {"a finger's place is held inside the picture",
       pads_shown,
       {{finger(SDL_FINGERDOWN, 1, {1200, -40}), {move({999, 0}), click({999, 0})}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App fresh(menu_testing::headless_options(), 1);
    start_up(fresh);
    c.set_up(fresh);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const std::vector<Input> got = finger_inputs(fresh, c.steps[i].event);
      EXPECT_EQ(got, c.steps[i].inputs)
          << "step " << i << ": " << describe(got) << "instead of " << describe(c.steps[i].inputs);
    }
    EXPECT_TRUE(fresh.touch.pads_shown);
  }
}

TEST(TouchOnADesktopWindow, AFingerComesIntoThePictureAsThePointerDoesBarsIncluded) {
  // A desktop window (SDL's dummy driver, asked for as a desktop) of the player's size: SDL
  // gives a finger's place over the whole window, letterbox bars and all.
  App app(PlatformOptions{BUZZ_DATA_DIR, false, true}, 1);
  start_up(app);
  struct Case {
    const char* what;
    Size window;
    Point at;  // in the window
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
    SDL_SetWindowSize(app.platform.window(), c.window.w, c.window.h);
    SDL_PumpEvents();
    const float x = (c.at.x + 0.5f) / c.window.w, y = (c.at.y + 0.5f) / c.window.h;
    EXPECT_EQ(finger_point(app, x, y), c.expected);
  }
}

TEST_F(TouchPlay, ATapIsTakenOnceAndSdlMakesNoMouseOfAFinger) {
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
  // What SDL sends for a tap when its mouse from touch is on: the finger, and a mouse of it.
  SDL_Event mouse_motion{};
  mouse_motion.type = SDL_MOUSEMOTION;
  mouse_motion.motion.which = SDL_TOUCH_MOUSEID;
  mouse_motion.motion.x = 200;
  mouse_motion.motion.y = 60;
  mouse_motion.motion.xrel = 3;
  SDL_Event mouse_down{};
  mouse_down.type = SDL_MOUSEBUTTONDOWN;
  mouse_down.button.which = SDL_TOUCH_MOUSEID;
  mouse_down.button.button = 1;
  mouse_down.button.x = 200;
  mouse_down.button.y = 60;
  const Point play{200, 60};  // Играть
  const std::vector<Input> taken =
      dispatch({down(1, play), mouse_motion, mouse_down, up(1, play)});
  EXPECT_EQ(taken, (std::vector<Input>{move(play), click(play)})) << describe(taken);
  // One tap on Играть: the curtain falls once, with one click sound.
  EXPECT_EQ(app.curtain.direction(), -1);
  const std::vector<std::string> plays = take_plays();
  EXPECT_EQ(std::count(plays.begin(), plays.end(), "click"), 1);
}

TEST_F(TouchPlay, ANoteHeldOnAPadSoundsWhileAnotherFingerSteersZumi) {
  enter_game();
  app.touch.pads_shown = true;
  app.session->zumi.moving = false;
  // The first tap sets Zumi off, later taps and the dragged finger only steer her.
  dispatch({down(1, {700, 300}), up(1, {700, 300})});
  ASSERT_TRUE(app.session->zumi.moving);
  dispatch({down(2, {300, 300}), up(2, {300, 300})});
  EXPECT_TRUE(app.session->zumi.moving) << "a second tap stopped her";
  take_plays();
  const std::vector<Input> taken = dispatch(
      {down(3, {520, 480}), down(4, LEFT_PAD), motion(3, {560, 470}), motion(3, {600, 460})});
  EXPECT_EQ(taken, (std::vector<Input>{move({520, 480}), press(SDL_SCANCODE_A), move({560, 470}),
                                       move({600, 460})}))
      << describe(taken);
  EXPECT_TRUE(app.session->zumi.moving);
  EXPECT_EQ(app.mouse_pos, (Point{600, 460}));
  EXPECT_TRUE(pad_held(app.touch, SDL_SCANCODE_A));
  // The pad's press reached the note engine: a note sounded.
  EXPECT_FALSE(take_plays().empty());
  // Zumi walks where the finger is.
  const Vec2 before = app.session->zumi.get_position();
  for (int i = 0; i < 30; ++i) update(app, 1.0 / 60);
  const Vec2 after = app.session->zumi.get_position();
  EXPECT_GT(after.x, before.x);
  EXPECT_LT(after.y, before.y);
  // Letting the steering finger go keeps the note; letting the pad go ends it.
  EXPECT_TRUE(dispatch({up(3, {600, 460})}).empty());
  EXPECT_EQ(dispatch({up(4, LEFT_PAD)}), (std::vector<Input>{release(SDL_SCANCODE_A)}));
  EXPECT_FALSE(pad_held(app.touch, SDL_SCANCODE_A));
}

TEST_F(TouchPlay, NoPadIsDrawnBeforeTheFirstTouchAndEachIsDrawnPressedWhileHeld) {
  Rect pads = note_pads()[0].box;
  pads.w = note_pads()[2].box.x + note_pads()[2].box.w - pads.x;
  const Rect above{0, 0, WIDTH, pads.y};
  const std::vector<std::uint8_t> keyboard = frame();
  // Keys and the mouse show no pad, wherever they click.
  hand_input(app, {Input::Kind::KeyDown, SDL_SCANCODE_ESCAPE});
  hand_input(app, {Input::Kind::Click, SDL_SCANCODE_UNKNOWN, MIDDLE_PAD, 1});
  hand_input(app, {Input::Kind::KeyUp, SDL_SCANCODE_ESCAPE});
  dispatch_events(app);
  EXPECT_FALSE(app.touch.pads_shown);
  EXPECT_EQ(frame(), keyboard) << "a picture without touch changed";

  // The first touch shows the three pads, over the corner only.
  dispatch({down(1, {700, 350}), up(1, {700, 350})});
  const std::vector<std::uint8_t> shown = frame();
  for (const NotePad& pad : note_pads()) {
    // Every row but the few of the pad's own clear margin.
    EXPECT_GE(differing(keyboard, shown, pad.box), pad.box.h * 9 / 10)
        << SDL_GetScancodeName(pad.key);
  }
  EXPECT_EQ(differing(keyboard, shown, above), 0);
  // Each pad in its column's colour: red, green, blue lead at its middle.
  const auto at = [&](const std::vector<std::uint8_t>& f, Point p) {
    const std::size_t i = (static_cast<std::size_t>(p.y) * WIDTH + p.x) * 4;
    return std::array<int, 3>{f[i], f[i + 1], f[i + 2]};
  };
  const Point off{-30, 10};  // beside the note drawn on the pad
  const auto left = at(shown, {LEFT_PAD.x + off.x, LEFT_PAD.y + off.y});
  const auto middle = at(shown, {MIDDLE_PAD.x + off.x, MIDDLE_PAD.y + off.y});
  const auto right = at(shown, {RIGHT_PAD.x + off.x, RIGHT_PAD.y + off.y});
  EXPECT_GT(left[0], left[1] + 40);
  EXPECT_GT(middle[1], middle[0] + 40);
  EXPECT_GT(right[2], right[0] + 40);

  // The middle pad held: it alone is drawn otherwise; let go, as before.
  dispatch({down(2, MIDDLE_PAD)});
  const std::vector<std::uint8_t> held = frame();
  EXPECT_GT(differing(shown, held, note_pads()[1].box), 0);
  EXPECT_EQ(differing(shown, held, note_pads()[0].box), 0);
  EXPECT_EQ(differing(shown, held, note_pads()[2].box), 0);
  dispatch({up(2, MIDDLE_PAD)});
  EXPECT_EQ(differing(shown, frame(), pads), 0);

  // One-key play: every pad in the middle column's colour, as every line is.
  app.engine.one_key_mode = true;
  const std::vector<std::uint8_t> one_key = frame();
  for (const Point p : {LEFT_PAD, RIGHT_PAD}) {
    const auto c = at(one_key, {p.x + off.x, p.y + off.y});
    EXPECT_GT(c[1], c[0] + 40);
    EXPECT_GT(c[1], c[2] + 40);
  }
  app.engine.one_key_mode = false;

  // Over the instruction pages the pads give way to the pages' buttons.
  app.menu.settings.show_instruction = true;
  EXPECT_FALSE(pads_in_play(app));
}

}  // namespace
}  // namespace buzz
