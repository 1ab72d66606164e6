// The sound layer: every loaded sound is one object with its own volume;
// playing starts it on a free one of eight channels (or not at all when none
// is free); fading a sound fades every channel it plays on. Every play and
// fade is reported to an observer, which the scenario driver prints.
// A device that goes away (unplugged, its sound server's sink gone, the server
// ended) leaves the game playing silently, and the mixer opens again when a
// device is there again; the sounds stay the same objects throughout.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/preload.hpp"
#include "system/sdl.hpp"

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
  Sound(Sound&&) = default;
  Sound& operator=(Sound&&) = default;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
  const std::string& name() const { return name_; }
  double volume() const { return volume_; }
  Mix_Chunk* chunk() const { return clip_ ? clip_->chunk.get() : nullptr; }

 private:
  friend class Audio;
  // The samples, decoded for the device's format; shared with the Audio, which decodes them
  // again from their file when a device of another format takes over.
  struct Clip {
    std::string file;
    ChunkPtr chunk;  // empty while the game runs without an audio device
  };
  std::string name_;
  std::shared_ptr<Clip> clip_;
  double volume_ = 1.0;
};

class Audio {
 public:
  // Opens the mixer; without an audio device the game runs silently and says
  // so once on stderr. `quiet` keeps that message off (tests, driver).
  explicit Audio(bool quiet = false);
  // Closes the device, waiting for it at most CLOSE_DEADLINE_MS: a device that does not answer
  // (a sound server stopped) is left to close as the process ends, and quit_sdl() leaves SDL be.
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
  Sound load(const std::string& file, std::string name);

  // SDL's news of the devices (SDL_AUDIODEVICEREMOVED and SDL_AUDIODEVICEADDED for output): the
  // mixer's device gone leaves the game silent, saying so once; a device added while it is gone
  // opens the mixer again.
  void device_removed(Uint32 device);
  void device_added();
  // Called every frame: while the device is gone, SDL's audio is started again and the mixer
  // opened every AUDIO_RETRY_MS (a sound server that was restarted announces no device).
  void keep_trying();
  bool device_gone() const { return gone_; }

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
  struct Spec {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    bool operator==(const Spec&) const = default;
  };
  bool open_mixer_now();
  void close_mixer();
  void try_again(bool restart_sdl_audio);

  bool quiet_ = false;
  bool sdl_audio_ = false;  // SDL's audio subsystem is up (the mixer may still be closed)
  bool open_ = false;
  bool gone_ = false;  // the device went away: silent, and trying to open the mixer again
  Uint64 next_try_ms_ = 0;
  bool paused_ = false;
  bool ogg_ = false;  // Mix_Init(MIX_INIT_OGG) answered, and Mix_Quit is owed
  int rate_ = 0;
  SDL_AudioDeviceID device_ = 0;
  Spec spec_;  // what the sounds' samples were decoded for
  std::vector<std::weak_ptr<Sound::Clip>> clips_;
  Preloader* preloader_ = nullptr;
  SoundObserver observer_;
  struct CallbackWatch;
  std::unique_ptr<CallbackWatch> watch_;
};

// How long the game waits for its audio device to close as it ends, and how often a device that
// went away is looked for again.
inline constexpr int CLOSE_DEADLINE_MS = 1000;
inline constexpr Uint64 AUDIO_RETRY_MS = 10000;

// SDL_Quit, unless an audio device was left closing (see ~Audio): SDL would wait for it again, for
// good; the process's end then takes back what SDL holds.
void quit_sdl();

}  // namespace buzz
