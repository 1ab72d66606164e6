// Decoding the start-up's files on every core: worker threads decode the pictures (and, once the
// mixer is open, the sounds) while the main thread opens the window and makes textures of what is
// ready. The main thread takes each file when it needs it; one no worker has reached yet it
// decodes itself, so it never waits idle. A file that fails is reported by name when it is taken,
// as a file loaded the ordinary way would be.
//
// Start-up can be asked to stop (a stop signal): the preloader asks between files, the workers
// begin no more files and the main thread's next take throws StartUpStopped.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "system/sdl.hpp"

namespace buzz {

// Start-up noticed that it was asked to stop, between two files.
class StartUpStopped : public std::runtime_error {
 public:
  StartUpStopped() : std::runtime_error("start-up stopped") {}
};

struct PreloaderOptions {
  // Asked between files; once it answers yes, start-up stops. Empty: never.
  std::function<bool()> stop_asked;
  // Decoding threads: one fewer than the cores (the main thread decodes too), at most 3.
  unsigned workers = default_workers();
  // Told of each file a worker begins, under the preloader's lock (so in the order they are
  // begun), with how many files the workers then hold ahead of the main thread, that one
  // included. For the tests.
  std::function<void(const std::string& file, int ahead)> on_begin;

  static unsigned default_workers();
};

class Preloader {
 public:
  // Starts decoding the pictures (their paths as the loaders will ask for them), in order.
  explicit Preloader(const std::vector<std::string>& pictures, PreloaderOptions options = {});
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
  // (or was taken already). Throws AssetError naming the file when it did not decode, and
  // StartUpStopped once a stop was asked for.
  std::optional<SurfacePtr> take_picture(const std::string& file);
  // Whether a worker has finished the file (decoded or failed), so that taking it does not wait.
  bool ready(const std::string& file);
  unsigned workers() const { return options_.workers; }
  std::optional<ChunkPtr> take_sound(const std::string& file);

 private:
  enum class State { Waiting, Decoding, Done, Taken };
  struct Job {
    std::string file;
    bool sound = false;
    State state = State::Waiting;
    bool by_worker = false;
    SurfacePtr picture;
    ChunkPtr chunk;
    std::exception_ptr error;
  };

  void add(const std::string& file, bool sound);  // under the lock, or before the workers start
  void work();
  void decode(Job& job) const;  // without the lock
  Job* take(const std::string& file, bool sound);
  bool stop_asked() const { return options_.stop_asked && options_.stop_asked(); }

  PreloaderOptions options_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // a deque: adding never moves the jobs the workers hold
  std::size_t next_ = 0;  // the first job that may still be waiting
  // Begun by a worker and not yet taken (decoding or decoded): the workers keep only a few ahead
  // of the main thread, so that start-up never holds many decoded pictures and their textures
  // at once.
  static constexpr int MAX_AHEAD = 3;
  int ahead_ = 0;
  bool no_more_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace buzz
