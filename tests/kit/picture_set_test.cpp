// The two sets of pictures: which one a window of some size draws with, and the switch between
// them, made behind the picture and drawn from the frame after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "draw/picture_set.hpp"
#include "kit/screen_canvas.hpp"
#include "test_folder.hpp"

namespace buzz {
namespace {

using screen_testing::Frame;
using screen_testing::Screen;

TEST(PictureSet, IsSharpFromOneAndAHalfTimesTheGameInTheOutputsPixels) {
  struct Case {
    int w, h;
    PictureSet set;
    const char* what;
  };
  const Case cases[] = {
      {1000, 800, PictureSet::Plain, "the game's own size"},
      {1499, 1200, PictureSet::Plain, "a pixel short of 1.5 across"},
      {1500, 1199, PictureSet::Plain, "a pixel short of 1.5 down"},
      {1500, 1200, PictureSet::Sharp, "1.5 exactly"},
      {1920, 1080, PictureSet::Plain, "a full-HD screen: letterboxed at 1.35"},
      {2560, 1440, PictureSet::Sharp, "a 1440p screen: 1.8"},
      {3840, 2160, PictureSet::Sharp, "a 4K screen"},
      {4000, 1000, PictureSet::Plain, "wide but low: the picture is 1.25 tall"},
      {2000, 1600, PictureSet::Sharp, "a 1000 x 800 window on a display of two pixels a point"},
      {2560, 1600, PictureSet::Sharp, "a 1280 x 800 window on a display of two pixels a point"},
      {1500, 1200, PictureSet::Sharp, "a 1000 x 800 window at 150 % on Windows"},
      {1250, 1000, PictureSet::Plain, "a 1000 x 800 window at 125 % on Windows"},
      {0, 0, PictureSet::Plain, "an output of no size"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_set_for(c.w, c.h), c.set) << c.what << ": " << c.w << " x " << c.h;
  }
}

TEST(PictureSet, TheSharpFileOfAPlainPictureIsBesideItInImages2x) {
  EXPECT_EQ(sharp_file("images/curtain.jpg"), "images@2x/curtain.jpg");
  EXPECT_EQ(sharp_file("images/vignette_push3.png"), "images@2x/vignette_push3.png");
  EXPECT_EQ(sharp_file("sounds/e4.ogg"), "");
  EXPECT_EQ(sharp_file("fonts/wellwaitfree.ttf"), "");
}

// The decoded file as the frame a picture of the window's size drawn whole shows.
Frame file_frame(const std::string& relative) {
  SurfacePtr s(SDL_ConvertSurfaceFormat(load_surface(std::string(BUZZ_DATA_DIR) + "/" + relative).get(),
                                        SDL_PIXELFORMAT_RGBA32, 0));
  const auto* p = static_cast<const std::uint8_t*>(s->pixels);
  return Frame(s->w, s->h, std::vector<std::uint8_t>(p, p + 4 * s->w * s->h));
}

// Steps a switch until it comes; the sharp set's files decode on threads, so a step may find
// none ready. Returns how many steps it took.
int steps_to_switch(Gfx& gfx) {
  for (int steps = 1; steps < 100'000'000; ++steps) {
    if (gfx.step_pictures()) return steps;
    std::this_thread::yield();
  }
  ADD_FAILURE() << "the set never switched";
  return 0;
}

// Steps after a switch until the set left is freed, a texture a step: true if it took no more
// steps than there are pictures (and one to see that none is left).
bool steps_to_settle(Gfx& gfx, std::size_t pictures) {
  for (std::size_t steps = 0; steps <= pictures; ++steps) {
    if (gfx.pictures_settled()) return true;
    if (gfx.step_pictures()) ADD_FAILURE() << "switched again";
  }
  return gfx.pictures_settled();
}

// A window of 2000 x 1600 showing the game's 1000 x 800 picture.
struct LargeWindow : Screen {
  LargeWindow() : Screen(2 * WIDTH, 2 * HEIGHT) {
    SDL_RenderSetLogicalSize(gfx.renderer(), WIDTH, HEIGHT);
  }
  Frame draw(const Image& image) {
    clear();
    gfx.draw(image, 0, 0);
    gfx.send_frame();
    return read();
  }
};

TEST(PictureSet, ASwitchDrawsTheSharpFilesPixelsAtTheSamePlaceAndBack) {
  LargeWindow window;
  Gfx& gfx = window.gfx;
  const Image curtain = gfx.load_image("images/curtain.jpg");
  const Image zumi = gfx.load_image("images/zumi_down_left1.png");
  const Frame plain = window.draw(curtain);
  const Frame sharp = file_frame("images@2x/curtain.jpg");

  gfx.want_pictures(PictureSet::Sharp);
  // Each picture's texture is made on a step of its own; the set is used only once all are.
  EXPECT_GE(steps_to_switch(gfx), 3);
  EXPECT_EQ(gfx.pictures_in_use(), PictureSet::Sharp);
  EXPECT_TRUE(window.draw(curtain) == sharp);
  // The image itself is still the game's: its size, and the place it is drawn at, are the plain
  // picture's.
  EXPECT_EQ(curtain.w, WIDTH);
  EXPECT_EQ(curtain.h, HEIGHT);
  // Only the set in use is held: the plain textures go, one a step, drawing the same meanwhile.
  EXPECT_FALSE(gfx.pictures_settled());
  EXPECT_FALSE(gfx.step_pictures());
  EXPECT_EQ(gfx.textures_held(PictureSet::Plain), 1u);
  EXPECT_TRUE(window.draw(curtain) == sharp);
  EXPECT_TRUE(steps_to_settle(gfx, 1));
  EXPECT_EQ(gfx.textures_held(PictureSet::Sharp), 2u);
  EXPECT_EQ(gfx.textures_held(PictureSet::Plain), 0u);
  EXPECT_EQ(curtain.texture.get(), nullptr);
  EXPECT_EQ(zumi.texture.get(), nullptr);

  // Back to the plain set: made again behind the picture, the sharp one drawn until it is ready.
  gfx.want_pictures(PictureSet::Plain);
  EXPECT_FALSE(gfx.step_pictures());
  EXPECT_EQ(gfx.pictures_in_use(), PictureSet::Sharp);
  EXPECT_TRUE(window.draw(curtain) == sharp);
  EXPECT_GE(steps_to_switch(gfx), 2);
  EXPECT_EQ(gfx.pictures_in_use(), PictureSet::Plain);
  EXPECT_TRUE(window.draw(curtain) == plain);
  EXPECT_TRUE(steps_to_settle(gfx, 2));
  EXPECT_EQ(gfx.textures_held(PictureSet::Plain), 2u);
  EXPECT_EQ(gfx.textures_held(PictureSet::Sharp), 0u);
  EXPECT_TRUE(window.draw(curtain) == plain);
}

TEST(PictureSet, ThePlainTexturesMadeAgainDrawThePlainFilesPixels) {
  // The game's own window size, where a plain picture is its file's pixels, whatever layout its
  // texture was given when it was made again.
  Screen screen(WIDTH, HEIGHT);
  Gfx& gfx = screen.gfx;
  const Image menu = gfx.load_image("images/main_menu.jpg");
  const Image zumi = gfx.load_image("images/zumi_down_left1.png");
  const auto draw = [&](bool with_zumi) {
    screen.clear();
    gfx.draw(menu, 0, 0);
    if (with_zumi) gfx.draw(zumi, 100, 200);
    gfx.send_frame();
    return screen.read();
  };
  const Frame menu_file = file_frame("images/main_menu.jpg");
  ASSERT_TRUE(draw(false) == menu_file);
  const Frame first = draw(true);
  gfx.want_pictures(PictureSet::Sharp);
  steps_to_switch(gfx);
  ASSERT_TRUE(steps_to_settle(gfx, 2));
  ASSERT_EQ(gfx.textures_held(PictureSet::Plain), 0u);
  gfx.want_pictures(PictureSet::Plain);
  steps_to_switch(gfx);
  EXPECT_NE(menu.texture.get(), nullptr);
  EXPECT_TRUE(draw(false) == menu_file);
  EXPECT_TRUE(draw(true) == first);
}

TEST(PictureSet, ASwitchCalledOffOrAnImageGoneMidwayLeavesOnlyTheSetInUse) {
  LargeWindow window;
  Gfx& gfx = window.gfx;
  const Image curtain = gfx.load_image("images/curtain.jpg");
  auto background = std::make_unique<Image>(gfx.load_image("images/background.jpg"));
  const Frame plain = window.draw(curtain);

  // Up, and down again before the sharp set is all made: it is never used, and what was made of
  // it is freed.
  gfx.want_pictures(PictureSet::Sharp);
  while (gfx.textures_held(PictureSet::Sharp) == 0) {
    ASSERT_FALSE(gfx.step_pictures());
    std::this_thread::yield();
  }
  gfx.want_pictures(PictureSet::Plain);
  EXPECT_TRUE(steps_to_settle(gfx, 2));
  EXPECT_EQ(gfx.pictures_in_use(), PictureSet::Plain);
  EXPECT_EQ(gfx.textures_held(PictureSet::Sharp), 0u);
  EXPECT_TRUE(window.draw(curtain) == plain);

  // Up again, an image dropped while its sharp texture is on its way: the switch still comes,
  // with the textures of the pictures that are left.
  gfx.want_pictures(PictureSet::Sharp);
  EXPECT_FALSE(gfx.step_pictures());
  background.reset();
  steps_to_switch(gfx);
  EXPECT_TRUE(steps_to_settle(gfx, 1));
  EXPECT_EQ(gfx.textures_held(PictureSet::Sharp), 1u);
  EXPECT_EQ(gfx.textures_held(PictureSet::Plain), 0u);
  EXPECT_TRUE(window.draw(curtain) == file_frame("images@2x/curtain.jpg"));
}

TEST(PictureSet, APictureLoadedWhileTheSharpSetIsUsedGetsItsSharpTextureToo) {
  LargeWindow window;
  Gfx& gfx = window.gfx;
  gfx.want_pictures(PictureSet::Sharp);
  EXPECT_EQ(steps_to_switch(gfx), 1);  // nothing loaded yet: at once
  const Image background = gfx.load_image("images/background.jpg");
  EXPECT_EQ(gfx.texture_of(background), background.texture.get());  // plain until its turn
  for (int i = 0; i < 100'000'000 && gfx.texture_of(background) == background.texture.get(); ++i) {
    EXPECT_FALSE(gfx.step_pictures());  // the set in use stays the sharp one
    std::this_thread::yield();
  }
  EXPECT_TRUE(window.draw(background) == file_frame("images@2x/background.jpg"));
  // And then holds only that.
  EXPECT_EQ(background.texture.get(), nullptr);
  EXPECT_EQ(gfx.textures_held(PictureSet::Plain), 0u);
}

TEST(PictureSet, AMissingSharpFileIsNamed) {
  const std::filesystem::path data = test_support::test_folder("data");
  std::filesystem::create_directories(data / "images");
  std::filesystem::copy_file(std::string(BUZZ_DATA_DIR) + "/images/curtain.jpg",
                             data / "images" / "curtain.jpg");
  Screen screen(2 * WIDTH, 2 * HEIGHT, colors::Black, data);
  const Image curtain = screen.gfx.load_image("images/curtain.jpg");
  screen.gfx.want_pictures(PictureSet::Sharp);
  try {
    steps_to_switch(screen.gfx);
    ADD_FAILURE() << "no error";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("images@2x/curtain.jpg"), std::string::npos) << e.what();
    EXPECT_EQ(screen.gfx.pictures_in_use(), PictureSet::Plain);
  }
}

}  // namespace
}  // namespace buzz
