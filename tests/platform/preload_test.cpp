// The preloader: the order its workers take files in, the bound on what they decode ahead of the
// main thread, a failed file reported by name when it is taken, and a stop asked for between
// files. The fixtures are small pictures and sounds written by the test, each of its own size,
// so that a picture handed back for the wrong file shows.
#include "system/preload.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "test_folder.hpp"

namespace buzz {
namespace {

namespace fs = std::filesystem;

// What the workers began, in the order they began it, with how many files they then held ahead.
class Begun {
 public:
  std::function<void(const std::string&, int)> hook() {
    return [this](const std::string& file, int ahead) {
      std::lock_guard lock(mutex_);
      files_.push_back(file);
      max_ahead_ = std::max(max_ahead_, ahead);
      changed_.notify_all();
    };
  }
  void wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return files_.size() >= count; });
  }
  std::vector<std::string> files() {
    std::lock_guard lock(mutex_);
    return files_;
  }
  int max_ahead() {
    std::lock_guard lock(mutex_);
    return max_ahead_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> files_;
  int max_ahead_ = 0;
};

class PreloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::test_folder();
  }

  // A PNG `width` pixels wide, so that each fixture is told apart by its size.
  std::string picture(const std::string& name, int width) {
    const std::string file = (dir_ / name).string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, 3, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return file;
  }
  // Bytes that are no picture and no sound.
  std::string damaged(const std::string& name) {
    const std::string file = (dir_ / name).string();
    std::ofstream(file, std::ios::binary) << "these bytes were a picture once";
    return file;
  }
  std::vector<std::string> pictures(int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      // Appended step by step: GCC 12 at -O3 takes "p" + std::string for an overlapping copy.
      std::string name = "p";
      name += std::to_string(i);
      name += ".png";
      files.push_back(picture(name, 10 + i));
    }
    return files;
  }

  fs::path dir_;
};

PreloaderOptions watched(Begun& begun, unsigned workers) {
  PreloaderOptions options;
  options.workers = workers;
  options.on_begin = begun.hook();
  return options;
}

TEST_F(PreloaderTest, OneWorkerTakesTheFilesInListOrderAndStopsThreeAhead) {
  const std::vector<std::string> files = pictures(6);
  Begun begun;
  Preloader preload({files[0], files[1]}, watched(begun, 1));
  preload.add_pictures({files[2], files[3], files[4], files[5]});
  preload.no_more();
  begun.wait_for(3);
  // Nothing is taken yet: the fourth waits for the main thread, however long it takes.
  const auto first = preload.take_picture(files[0]);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ((*first)->w, 10);
  begun.wait_for(4);
  const std::vector<std::string> four = begun.files();
  EXPECT_EQ(four, std::vector<std::string>(files.begin(), files.begin() + 4));
  // Taken out of order, a file no worker has reached is decoded by the main thread, and the
  // worker passes it by.
  const auto last = preload.take_picture(files[5]);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ((*last)->w, 15);
  for (int i = 1; i < 5; ++i) {
    const auto p = preload.take_picture(files[i]);
    ASSERT_TRUE(p.has_value()) << files[i];
    EXPECT_EQ((*p)->w, 10 + i) << files[i];
  }
  preload.finish();
  // The fifth the worker may have begun, or the main thread reached first; never the sixth.
  std::vector<std::string> all = begun.files();
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(all.begin() + 4, all.end()),
            all.size() == 5 ? std::vector<std::string>{files[4]} : std::vector<std::string>{});
  EXPECT_LE(begun.max_ahead(), 3);
}

// Three workers share the list: each begins the next file in order, and together they never hold
// more than three begun and untaken (a worker counting only finished files would let each start
// one more).
TEST_F(PreloaderTest, ManyWorkersTakeInOrderAndKeepAtMostThreeAhead) {
  const std::vector<std::string> files = pictures(12);
  Begun begun;
  Preloader preload(files, watched(begun, 3));
  preload.no_more();
  begun.wait_for(3);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto p = preload.take_picture(files[i]);
    ASSERT_TRUE(p.has_value()) << files[i];
    EXPECT_EQ((*p)->w, 10 + static_cast<int>(i)) << files[i];
  }
  preload.finish();
  const std::vector<std::string> order = begun.files();
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    return std::find(files.begin(), files.end(), a) < std::find(files.begin(), files.end(), b);
  })) << "the workers began the files out of order";
  EXPECT_LE(begun.max_ahead(), 3);
  EXPECT_GE(begun.max_ahead(), 1);
}

TEST_F(PreloaderTest, TakingAgainOrAFileNeverListedGivesNothing) {
  const std::vector<std::string> files = pictures(2);
  Preloader preload(files, {});
  preload.no_more();
  EXPECT_TRUE(preload.take_picture(files[0]).has_value());
  EXPECT_FALSE(preload.take_picture(files[0]).has_value());
  EXPECT_FALSE(preload.take_picture((dir_ / "elsewhere.png").string()).has_value());
  // A picture is not a sound of the same name.
  EXPECT_FALSE(preload.take_sound(files[1]).has_value());
}

// A file that fails on a worker is said when the main thread takes it, by name, as a file loaded
// the ordinary way would be; the files around it are unharmed. SDL keeps the failure's text on
// the worker's thread: under the sanitizers this test also shows that none of it leaks.
TEST_F(PreloaderTest, AFileThatFailsOnAWorkerIsReportedByNameWhenTaken) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512), 0) << Mix_GetError();
  const std::string bad_picture = damaged("broken.png");
  const std::string good = picture("good.png", 21);
  const std::string bad_sound = damaged("broken.ogg");
  {
    Begun begun;
    Preloader preload({bad_picture, good}, watched(begun, 1));
    preload.add_sounds({bad_sound});
    preload.no_more();
    begun.wait_for(3);  // all three are the worker's
    for (const std::string& file : {bad_picture, bad_sound}) {
      SCOPED_TRACE(file);
      try {
        if (file == bad_sound) {
          preload.take_sound(file);
        } else {
          preload.take_picture(file);
        }
        ADD_FAILURE() << "no error for a damaged file";
      } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), file);
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      }
    }
    const auto p = preload.take_picture(good);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ((*p)->w, 21);
    // Reported once: taken, it is gone.
    EXPECT_FALSE(preload.take_picture(bad_picture).has_value());
    preload.finish();
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(PreloaderTest, AStopBetweenFilesEndsTheWorkersAndTheNextTake) {
  const std::vector<std::string> files = pictures(8);
  std::atomic<bool> stop{false};
  Begun begun;
  PreloaderOptions options = watched(begun, 1);
  options.stop_asked = [&] { return stop.load(); };
  Preloader preload(files, options);
  preload.no_more();
  begun.wait_for(3);
  ASSERT_TRUE(preload.take_picture(files[0]).has_value());
  begun.wait_for(4);
  stop = true;
  EXPECT_THROW(preload.take_picture(files[1]), StartUpStopped);
  EXPECT_THROW(preload.take_picture(files[7]), StartUpStopped);
  preload.finish();
  EXPECT_EQ(begun.files().size(), 4u);
}

}  // namespace
}  // namespace buzz
