// The frame log: what a key press, an autoplay note and a frame leave in it, and what happens
// when the file cannot be written.
#include "frame_log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "menu_fixture.hpp"

namespace buzz {
namespace {

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FrameLogTest : public menu_testing::MenuFixture {
 protected:
  std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / "buzzabout-frame-log.txt";
};

TEST_F(FrameLogTest, ANoteIsLoggedWithTheTimestampOfTheKeyThatStartedIt) {
  tonerain::Note key_note = tonerain::Note::Pause;
  {
    FrameLog log(file);
    app.frame_log = &log;
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = SDL_SCANCODE_A;
    press.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&press);
    run_frame(app, 1.0 / 60);  // the press is dispatched in this frame's event phase
    key_note = app.current_note;
    log.frame(app.frame, 16.7, 2.5);
    app.menu.settings.autoplay = true;
    tonerain::create_tonerain(app.engine);
    app.current_note = tonerain::Note::Pause;
    for (int i = 0; i < 200 && app.current_note == tonerain::Note::Pause; ++i) {
      update(app, 1.0 / 60);
    }
    app.frame_log = nullptr;
  }
  const std::string text = read_all(file);
  // The key's note: played in frame 0, with the key event's timestamp (SDL stamps the event as
  // it is queued) and then the note's start, no earlier.
  const auto at = text.find("\nnote 0 ");
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream note(text.substr(at + 1));
  std::string word, name;
  std::uint64_t frame = 0;
  long key_ms = -1;
  double start_ms = -1;
  note >> word >> frame >> name >> key_ms >> start_ms;
  ASSERT_TRUE(note) << text;
  EXPECT_EQ(name, tonerain::note_name(key_note)) << text;
  EXPECT_GE(key_ms, 0);
  EXPECT_GE(start_ms, static_cast<double>(key_ms));
  EXPECT_NE(text.find("\nframe 1 16.700 2.500\n"), std::string::npos) << text;
  // The autoplay's note has no key behind it.
  EXPECT_NE(text.find(" - "), std::string::npos) << text;
}

TEST(FrameLog, AFileThatCannotBeOpenedIsNamed) {
  try {
    FrameLog log("/no/such/folder/frames.txt");
    FAIL() << "opened a file in a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/no/such/folder/frames.txt"), std::string::npos);
  }
}

TEST(FrameLog, AFailedWriteIsReportedOnceAndLoggingGoesOn) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  testing::internal::CaptureStderr();
  {
    FrameLog log("/dev/full");
    for (int i = 0; i < 20000; ++i) log.frame(static_cast<std::uint64_t>(i), 16.667, 1.0);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  const auto first = err.find("/dev/full");
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("/dev/full", first + 1), std::string::npos) << "reported twice: " << err;
}

}  // namespace
}  // namespace buzz
