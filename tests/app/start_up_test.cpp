// The game's start-up shows the menu first and loads the rest after it, a step per frame: a game
// started that way draws and sounds exactly as one that loaded everything first, whatever the
// player does before the loading is done. And the desktop window stays hidden until its first
// frame is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "input_events.hpp"
#include "menu_fixture.hpp"
#include "shell.hpp"

namespace buzz {
namespace {

using menu_testing::headless_options;
namespace input = testing_input;

constexpr double FRAME = 1.0 / 60;

std::vector<Uint32> frame_pixels(App& app) {
  std::vector<Uint32> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
  draw(app);
  EXPECT_EQ(SDL_RenderReadPixels(app.platform.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                 pixels.data(), WIDTH * 4),
            0)
      << SDL_GetError();
  return pixels;
}

// One headless game, with the sounds it starts written down by name.
struct Started {
  explicit Started(StartUp how) : app(headless_options(), 1) {
    start_up(app, how);
    app.audio.set_observer([this](const SoundEvent& e) {
      if (e.kind == SoundEvent::Kind::Play) plays.push_back(e.name);
    });
  }
  App app;
  std::vector<std::string> plays;
};

TEST(MenuFirstStartUp, DrawsAndSoundsAsAGameThatLoadedEverythingFirst) {
  struct Case {
    const char* what;
    std::function<void(App&)> at_first_frame;  // what the player does right after it
    int frames;
  };
  const Case cases[] = {
      {"the menu left alone while the rest loads", [](App&) {}, 70},
      // The last page: the first is loaded by the first frame's step already.
      {"the instruction pages opened at once, at their last page",
       [](App& app) {
         app.menu.settings.show_instruction = true;
         app.menu.settings.instruction_page = 5;
       },
       3},
      // "Играть" at (200, 80): the curtain closes over the menu and opens on a game. The inputs
      // come in as the player's do, through the shell's dispatch.
      {"a game started at once",
       [](App& app) {
         input::push_move(200, 80);
         input::push_click(200, 80);
         dispatch_events(app);
       },
       150},
      {"notes played at once",
       [](App& app) {
         input::push_key(SDL_SCANCODE_S, true);
         input::push_key(SDL_SCANCODE_S, false);
         input::push_key(SDL_SCANCODE_A, true);
         dispatch_events(app);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started whole(StartUp::Everything);
    Started menu_first(StartUp::MenuFirst);
    for (Started* s : {&whole, &menu_first}) {
      run_frame(s->app, FRAME);
      c.at_first_frame(s->app);
    }
    for (int frame = 1; frame <= c.frames; ++frame) {
      run_frame(whole.app, FRAME);
      run_frame(menu_first.app, FRAME);
      // Every frame early on, then every tenth: the curtain and the game's first seconds.
      if (frame <= 5 || frame % 10 == 0) {
        ASSERT_TRUE(frame_pixels(whole.app) == frame_pixels(menu_first.app)) << "frame " << frame;
      }
    }
    EXPECT_EQ(menu_first.plays, whole.plays);
    EXPECT_EQ(menu_first.app.game_state, whole.app.game_state);
  }
}

TEST(MenuFirstStartUp, LeavesTheRestForLaterAndLoadsAStepAFrame) {
  Started s(StartUp::MenuFirst);
  App& app = s.app;
  EXPECT_NE(app.menu_assets.background.texture, nullptr);
  // What the menu at rest does not show is not made yet.
  EXPECT_EQ(app.curtain_picture.texture, nullptr);
  EXPECT_EQ(app.menu_assets.pages[0].texture, nullptr);
  EXPECT_FALSE(app.spotlight.has_value());
  EXPECT_TRUE(app.notes.empty());
  std::size_t left = app.later.size();
  ASSERT_GT(left, 10u);
  while (left > 0) {
    run_frame(app, FRAME);
    ASSERT_EQ(app.later.size(), left - 1) << "one step a frame";
    left = app.later.size();
  }
  EXPECT_NE(app.curtain_picture.texture, nullptr);
  EXPECT_NE(app.menu_assets.pages[4].texture, nullptr);
  EXPECT_NE(app.game_assets.lose_screen.texture, nullptr);
  EXPECT_TRUE(app.spotlight.has_value());
  EXPECT_EQ(app.notes.size(), 12u);
}

TEST(MenuFirstStartUp, WhatAnInputNeedsIsLoadedBeforeItAndNothingMore) {
  Started s(StartUp::MenuFirst);
  App& app = s.app;
  run_frame(app, FRAME);
  const std::size_t left = app.later.size();
  input::push_key(SDL_SCANCODE_D, true);  // a note: the note bank, not the pictures
  dispatch_events(app);
  EXPECT_EQ(app.notes.size(), 12u);
  EXPECT_EQ(s.plays.size(), 1u);
  EXPECT_EQ(app.later.size(), left - 1);
  // The pointer on the menu: its hover and click sounds, still no picture.
  input::push_move(10, 10);
  dispatch_events(app);
  EXPECT_EQ(app.menu_assets.hover_sound.name(), "hover");
  EXPECT_EQ(app.later.size(), left - 2);
  EXPECT_EQ(app.curtain_picture.texture, nullptr);
}

// The curtain lowered over the menu needs the curtain's picture: drawn before a frame has loaded
// it, the shell's draw is caught; the frame's own check loads it before the frame draws.
TEST(MenuFirstStartUp, APictureDrawnBeforeItsStepIsCaught) {
  Started s(StartUp::MenuFirst);
  App& app = s.app;
  run_frame(app, FRAME);
  lower_curtain(app);
  EXPECT_THROW(draw(app), UnreadyPicture);
  EXPECT_NO_THROW(run_frame(app, FRAME));
  EXPECT_NE(app.curtain_picture.texture, nullptr);
}

// The list names files that are there, and every full-window picture and sound of the data
// folder, so that each is preloaded and loaded by a step.
TEST(AssetList, NamesFilesThatAreThereAndEveryPictureAndSound) {
  std::set<std::string> listed;
  for (const LoadStep& step : asset_list()) {
    for (const std::string& file : step.files) {
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(BUZZ_DATA_DIR) / file))
          << file;
      listed.insert(file);
    }
  }
  for (const char* folder : {"images", "sounds"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BUZZ_DATA_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".jpg" && ext != ".ogg") continue;
      EXPECT_TRUE(listed.contains(std::string(folder) + "/" + entry.path().filename().string()))
          << entry.path();
    }
  }
}

// Reads back how much of the window is drawn (not black) when the first frame is drawn, and
// whether the window is hidden then.
class FirstFrameWatch : public FrameObserver {
 public:
  void frame_drawn(App& app) override {
    if (frames_++ > 0) return;
    hidden_then = (SDL_GetWindowFlags(app.platform.window()) & SDL_WINDOW_HIDDEN) != 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(app.platform.renderer(), &w, &h);
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * h);
    ASSERT_EQ(SDL_RenderReadPixels(app.platform.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                   pixels.data(), w * 4),
              0)
        << SDL_GetError();
    int ink = 0;
    for (Uint32 p : pixels) ink += (p & 0x00ffffffu) != 0;  // not black (RGBA32: A is high)
    drawn = static_cast<double>(ink) / static_cast<double>(pixels.size());
  }
  bool hidden_then = false;
  double drawn = 0;

 private:
  int frames_ = 0;
};

// A desktop window on SDL's dummy driver, as the game opens it: hidden until the first frame is
// drawn into it, shown by the frame's present.
TEST(FirstFrame, TheWindowIsShownOnlyOnceItsFirstFrameIsDrawn) {
  App app(PlatformOptions{BUZZ_DATA_DIR, false, true}, 1);
  start_up(app, StartUp::MenuFirst);
  app.gfx.hold_frames(true);  // as in the live loop
  FirstFrameWatch watch;
  app.observer = &watch;
  EXPECT_TRUE(SDL_GetWindowFlags(app.platform.window()) & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(frame_work(app, FRAME));
  EXPECT_TRUE(watch.hidden_then);
  // The menu's picture fills the window but for the letterbox bars.
  EXPECT_GT(watch.drawn, 0.7);
  EXPECT_TRUE(SDL_GetWindowFlags(app.platform.window()) & SDL_WINDOW_SHOWN);
  app.observer = nullptr;
}

}  // namespace
}  // namespace buzz
