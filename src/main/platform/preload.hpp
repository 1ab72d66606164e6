// Decoding the start-up's files on every core: worker threads decode the pictures (and, once the
// mixer is open, the sounds) while the main thread opens the window and makes textures of what is
// ready. The main thread takes each file when it needs it; one no worker has reached yet it
// decodes itself, so it never waits idle. A file that fails is reported by name when it is taken,
// as a file loaded the ordinary way would be.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl.hpp"

namespace buzz {

class Preloader {
 public:
  // Starts decoding the pictures (their paths as the loaders will ask for them), in order.
  explicit Preloader(const std::vector<std::string>& pictures);
  ~Preloader();
  Preloader(const Preloader&) = delete;
  Preloader& operator=(const Preloader&) = delete;

  // Decodes these sounds too; only once the mixer is open, as a loaded sound is in its format.
  void add_sounds(const std::vector<std::string>& sounds);
  // And these pictures, after what is already listed.
  void add_pictures(const std::vector<std::string>& pictures);
  // Nothing more will be added: the workers stop once the list is done.
  void no_more();
  // Waits for the workers and drops whatever was never taken.
  void finish();

  // The decoded picture or sound of the file, taken once; nothing when it was not preloaded
  // (or was taken already). Throws AssetError naming the file when it did not decode.
  std::optional<SurfacePtr> take_picture(const std::string& file);
  std::optional<ChunkPtr> take_sound(const std::string& file);

 private:
  enum class State { Waiting, Decoding, Done, Taken };
  struct Job {
    std::string file;
    bool sound = false;
    State state = State::Waiting;
    SurfacePtr picture;
    ChunkPtr chunk;
    std::exception_ptr error;
  };

  void add(const std::string& file, bool sound);  // under the lock, or before the workers start
  void work();
  void decode(Job& job) const;  // without the lock
  Job* take(const std::string& file, bool sound);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // a deque: adding never moves the jobs the workers hold
  std::size_t next_ = 0;  // the first job that may still be waiting
  // Decoded by a worker and not yet taken: the workers keep only a few ahead of the main thread,
  // so that start-up never holds many decoded pictures and their textures at once.
  static constexpr int MAX_READY = 3;
  int ready_ = 0;
  bool no_more_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace buzz
