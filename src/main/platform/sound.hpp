// The sound layer: every loaded sound is one object with its own volume;
// playing starts it on a free one of eight channels (or not at all when none
// is free); fading a sound fades every channel it plays on. Every play and
// fade is reported to an observer, which the scenario driver prints.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/preload.hpp"
#include "platform/sdl.hpp"

namespace buzz {

inline constexpr int MIX_CHANNELS_USED = 8;
// The mixer's buffer in sample frames (5.3 ms at 48 kHz), and the rate asked for when the device
// takes any.
inline constexpr int AUDIO_BUFFER_FRAMES = 256;
inline constexpr int AUDIO_FALLBACK_RATE = 44100;

struct SoundEvent {
  enum class Kind { Play, Fade, Pause, Resume };
  Kind kind;
  // bank key ("d#4", "pause") or "hover", "click", "win", "lose"; "all" for a pause or resume
  std::string name;
  double volume = 0;  // for Play
  int ms = 0;         // for Fade
};

using SoundObserver = std::function<void(const SoundEvent&)>;

class Audio;

// What the mixer's callback did while it was watched: the device's buffer as the callback sees it,
// and callbacks that came later than one and a half buffers after the previous one (the device ran
// dry in between).
struct AudioCallbackStats {
  int rate = 0;
  int buffer_frames = 0;
  long callbacks = 0;
  long late = 0;
  double max_gap_ms = 0;
};

class Sound {
 public:
  Sound() = default;
  const std::string& name() const { return name_; }
  double volume() const { return volume_; }
  Mix_Chunk* chunk() const { return chunk_.get(); }

 private:
  friend class Audio;
  std::string name_;
  ChunkPtr chunk_;  // empty when the game runs without an audio device
  double volume_ = 1.0;
};

class Audio {
 public:
  // Opens the mixer; without an audio device the game runs silently and says
  // so once on stderr. `quiet` keeps that message off (tests, driver).
  explicit Audio(bool quiet = false);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool has_device() const { return open_; }
  // Whether sounds may be decoded on other threads: the mixer is open with its decoder set up.
  bool decodes_anywhere() const { return open_ && ogg_; }
  // The rate the device was opened at (0 without one).
  int rate() const { return rate_; }
  void set_observer(SoundObserver observer) { observer_ = std::move(observer); }

  // Sounds are taken from the preloader when it has them (null: none).
  void use_preloader(Preloader* preloader) { preloader_ = preloader; }

  // Loads an Ogg file as a sound of its own; throws AssetError naming the file.
  Sound load(const std::string& file, std::string name) const;

  // Starts timing the mixer's callbacks (a post-mix hook that reads the buffer and never changes
  // it); stats() reports them.
  void watch_callbacks();
  AudioCallbackStats stats() const;

  void set_volume(Sound& sound, double volume);
  void play(const Sound& sound);
  void fade_out(const Sound& sound, int ms);
  // Holds every sound where it is (music and effects alike) and lets them go on again; a sound
  // started while held starts held.
  void pause_all();
  void resume_all();
  bool paused() const { return paused_; }

 private:
  bool open_ = false;
  bool paused_ = false;
  bool ogg_ = false;  // Mix_Init(MIX_INIT_OGG) answered, and Mix_Quit is owed
  int rate_ = 0;
  Preloader* preloader_ = nullptr;
  SoundObserver observer_;
  struct CallbackWatch;
  std::unique_ptr<CallbackWatch> watch_;
};

}  // namespace buzz
