#include "system/preload.hpp"

#include <SDL.h>

#include <algorithm>

namespace buzz {

unsigned PreloaderOptions::default_workers() {
  if (!BUZZ_THREADS) return 0;
  // The main thread decodes too, so one worker fewer than there are cores.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  return std::min(cores, 4u) - 1;
}

Preloader::Preloader(const std::vector<std::string>& pictures, PreloaderOptions options)
    : options_(std::move(options)) {
  for (const std::string& file : pictures) add(file, false);
  // SDL works out the CPU's features on their first use, without a lock, and every new picture
  // asks for them (its pixels are aligned for SIMD). Two threads asking first at once can leave
  // SDL believing for good that the CPU has no SSE2, and then it has no audio converters on
  // x86-64: every sound that needs one (mono into the stereo mixer) fails to decode,
  // "Unrecognized audio format". The main thread asks once, before any worker starts.
  if (options_.workers > 0) (void)SDL_HasSSE2();
  for (unsigned i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { work(); });
}

Preloader::~Preloader() { finish(); }

void Preloader::add(const std::string& file, bool sound) {
  Job& job = jobs_.emplace_back();
  job.file = file;
  job.sound = sound;
}

void Preloader::add_sounds(const std::vector<std::string>& sounds) {
  {
    std::lock_guard lock(mutex_);
    for (const std::string& file : sounds) add(file, true);
  }
  changed_.notify_all();
}

void Preloader::add_pictures(const std::vector<std::string>& pictures) {
  {
    std::lock_guard lock(mutex_);
    for (const std::string& file : pictures) add(file, false);
  }
  changed_.notify_all();
}

void Preloader::no_more() {
  {
    std::lock_guard lock(mutex_);
    no_more_ = true;
  }
  changed_.notify_all();
}

void Preloader::finish() {
  {
    std::lock_guard lock(mutex_);
    no_more_ = true;
    // What no worker has begun is not begun any more.
    for (std::size_t i = next_; i < jobs_.size(); ++i) {
      if (jobs_[i].state == State::Waiting) jobs_[i].state = State::Taken;
    }
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  workers_.clear();
  std::lock_guard lock(mutex_);
  jobs_.clear();
  next_ = 0;
  ahead_ = 0;
}

void Preloader::decode(Job& job) const {
  const std::string& file = job.file;
  try {
    if (job.sound) {
      job.chunk = load_chunk(file);
    } else {
      job.picture = load_surface(file);
      // An opaque picture is laid out here as its texture will be (32 bits, no alpha: what SDL
      // would convert it to on the main thread), so that making the texture is a copy.
      SDL_Surface* s = job.picture.get();
      if (s->format->Amask == 0 && !SDL_HasColorKey(s) &&
          s->format->format != SDL_PIXELFORMAT_RGB888) {
        if (SurfacePtr laid_out{SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0)}) {
          job.picture = std::move(laid_out);
        }
      }
    }
  } catch (...) {
    job.error = std::current_exception();
  }
}

void Preloader::work() {
  // SDL keeps a failed decode's error text per thread, and frees it for threads of its own only:
  // this one's goes with it.
  struct ThreadEnd {
    ~ThreadEnd() { SDL_TLSCleanup(); }
  } thread_end;
  std::unique_lock lock(mutex_);
  for (;;) {
    while (next_ < jobs_.size() && jobs_[next_].state != State::Waiting) ++next_;
    if (stop_asked() || (next_ >= jobs_.size() && no_more_)) return;
    if (next_ < jobs_.size() && ahead_ < MAX_AHEAD) {
      Job& job = jobs_[next_++];
      job.state = State::Decoding;
      job.by_worker = true;
      ++ahead_;
      if (options_.on_begin) options_.on_begin(job.file, ahead_);
      lock.unlock();
      decode(job);
      lock.lock();
      job.state = State::Done;
      changed_.notify_all();
    } else {
      changed_.wait(lock);
    }
  }
}

Preloader::Job* Preloader::take(const std::string& file, bool sound) {
  if (stop_asked()) {
    changed_.notify_all();  // the workers see it too
    throw StartUpStopped();
  }
  std::unique_lock lock(mutex_);
  const auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
    return j.file == file && j.sound == sound && j.state != State::Taken;
  });
  if (it == jobs_.end()) return nullptr;
  Job& job = *it;
  if (job.state == State::Waiting) {
    // No worker has reached it: decoding it here beats waiting for one.
    job.state = State::Decoding;
    lock.unlock();
    decode(job);
    lock.lock();
  } else {
    changed_.wait(lock, [&] { return job.state == State::Done; });
  }
  if (job.by_worker) {
    --ahead_;
    changed_.notify_all();  // a worker may go on
  }
  job.state = State::Taken;
  if (job.error) std::rethrow_exception(job.error);
  return &job;
}

bool Preloader::ready(const std::string& file) {
  std::lock_guard lock(mutex_);
  return std::any_of(jobs_.begin(), jobs_.end(),
                     [&](const Job& j) { return j.file == file && j.state == State::Done; });
}

std::optional<SurfacePtr> Preloader::take_picture(const std::string& file) {
  if (Job* job = take(file, false)) return std::move(job->picture);
  return std::nullopt;
}

std::optional<ChunkPtr> Preloader::take_sound(const std::string& file) {
  if (Job* job = take(file, true)) return std::move(job->chunk);
  return std::nullopt;
}

}  // namespace buzz
