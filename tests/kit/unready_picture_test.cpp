// A picture drawn before it is loaded is a fault the tests see, not a blank on the screen; an
// empty text is still drawn as nothing.
#include <gtest/gtest.h>

#include "kit/screen_canvas.hpp"

namespace buzz {
namespace {

using screen_testing::Screen;

TEST(UnreadyPicture, IsCaughtWhereAnEmptyTextDrawsNothing) {
  Screen screen(40, 40);
  EXPECT_THROW(screen.gfx.draw(Image{}, 5, 5), UnreadyPicture);

  const Image& empty = screen.gfx.text("", 20, colors::White);
  EXPECT_NO_THROW(screen.gfx.draw(empty, 5, 5));
  EXPECT_NO_THROW(screen.gfx.draw_text(empty, "", 20, colors::White, 5, 5));
  EXPECT_EQ(screen.read().count(screen.background()), 40 * 40);
}

}  // namespace
}  // namespace buzz
