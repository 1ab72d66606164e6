// The sound layer: every loaded sound is one object with its own volume;
// playing starts it on a free one of eight channels (or not at all when none
// is free); fading a sound fades every channel it plays on. Every play and
// fade is reported to an observer, which the scenario driver prints.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sdl.hpp"

namespace buzz {

inline constexpr int MIX_CHANNELS_USED = 8;

struct SoundEvent {
  enum class Kind { Play, Fade };
  Kind kind;
  std::string name;   // bank key ("d#4", "pause") or "hover", "click", "win", "lose"
  double volume = 0;  // for Play
  int ms = 0;         // for Fade
};

using SoundObserver = std::function<void(const SoundEvent&)>;

class Audio;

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
  void set_observer(SoundObserver observer) { observer_ = std::move(observer); }

  // Loads an Ogg file as a sound of its own; throws AssetError naming the file.
  Sound load(const std::string& file, std::string name) const;

  void set_volume(Sound& sound, double volume);
  void play(const Sound& sound);
  void fade_out(const Sound& sound, int ms);

 private:
  bool open_ = false;
  SoundObserver observer_;
};

}  // namespace buzz
