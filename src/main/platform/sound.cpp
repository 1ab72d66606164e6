/*
 * Plays sounds through SDL_mixer and stays usable without a device. The constructor sets open_
 * only after every step it needs has worked; when it returns early, load still checks that the
 * file can be read but gives a Sound without a chunk, which play and fade_out report to the
 * observer and otherwise skip. With a device, load takes a decoded sound from the preloader if it
 * has one, else decodes the file itself. An optional post-mix callback gathers timing on the audio
 * thread for stats to read.
 */
#include "platform/sound.hpp"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/paths.hpp"
#include "platform/sound_probe.hpp"

namespace buzz {

namespace {

// The first two attempts insist on their buffer size; the last lets the device choose. The rate
// may change in each of them, so the constructor reads the real one back with Mix_QuerySpec.
bool open_mixer() {
  for (const int samples : {AUDIO_BUFFER_FRAMES, 512}) {
    if (Mix_OpenAudioDevice(AUDIO_FALLBACK_RATE, MIX_DEFAULT_FORMAT, 2, samples, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) == 0) {
      return true;
    }
  }
  return Mix_OpenAudioDevice(AUDIO_FALLBACK_RATE, MIX_DEFAULT_FORMAT, 2, 512, nullptr,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE) ==
         0;
}

}  // namespace

Audio::Audio(bool quiet) {
  quiet_sound_probing();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!quiet)
      std::fprintf(stderr, "buzzabout: no audio device (%s); playing silently\n", SDL_GetError());
    return;
  }
  // The device's own rate, so that nothing between the mixer and the speaker resamples, and a
  // small buffer so that a key press is heard at once: 256 sample frames, else 512, else what the
  // device insists on.
  if (!open_mixer()) {
    if (!quiet)
      std::fprintf(stderr, "buzzabout: no audio device (%s); playing silently\n", Mix_GetError());
    // Undone here because the destructor does nothing while open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The Ogg decoder is set up here, once, so that sounds decoded on other threads only read the
  // mixer's state.
  ogg_ = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
  Mix_AllocateChannels(MIX_CHANNELS_USED);
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate_, &format, &channels);
  open_ = true;
}

// Written by the audio thread and read by stats. Each counter is atomic by itself, so one reading
// may mix values from two callbacks.
struct Audio::CallbackWatch {
  int rate = 0;
  std::atomic<int> bytes{0};
  std::atomic<long> callbacks{0};
  std::atomic<long> late{0};
  std::atomic<Uint64> max_gap{0};  // performance counter ticks
  Uint64 last = 0;                 // touched by the audio thread only

  static void on_mix(void* self, Uint8*, int len) {
    auto& w = *static_cast<CallbackWatch*>(self);
    const Uint64 now = SDL_GetPerformanceCounter();
    w.bytes.store(len, std::memory_order_relaxed);
    if (w.last != 0 && w.rate > 0) {
      const Uint64 gap = now - w.last;
      const int frames = len / 4;  // 16-bit stereo
      const Uint64 buffer =
          SDL_GetPerformanceFrequency() * static_cast<Uint64>(frames) / static_cast<Uint64>(w.rate);
      // Late means a gap of more than one and a half buffers: 256 frames at 48000 Hz last about
      // 5.3 ms, so a gap above 8 ms counts.
      if (gap * 2 > buffer * 3) w.late.fetch_add(1, std::memory_order_relaxed);
      if (gap > w.max_gap.load(std::memory_order_relaxed)) {
        w.max_gap.store(gap, std::memory_order_relaxed);
      }
    }
    w.last = now;
    w.callbacks.fetch_add(1, std::memory_order_relaxed);
  }
};

void Audio::watch_callbacks() {
  // A second call keeps the running watch and its counts. The rate is filled in before the
  // callback is registered, as the audio thread reads it without a lock.
  if (!open_ || watch_) return;
  watch_ = std::make_unique<CallbackWatch>();
  watch_->rate = rate_;
  Mix_SetPostMix(&CallbackWatch::on_mix, watch_.get());
}

AudioCallbackStats Audio::stats() const {
  AudioCallbackStats s;
  s.rate = rate_;
  if (!watch_) return s;
  s.buffer_frames = watch_->bytes.load() / 4;
  s.callbacks = watch_->callbacks.load();
  s.late = watch_->late.load();
  s.max_gap_ms = static_cast<double>(watch_->max_gap.load()) * 1000.0 /
                 static_cast<double>(SDL_GetPerformanceFrequency());
  return s;
}

Audio::~Audio() {
  if (open_) {
    // The callback points into watch_, so it is unhooked before that member is destroyed after
    // this body.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    if (ogg_) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

Sound Audio::load(const std::string& file, std::string name) const {
  Sound sound;
  sound.name_ = std::move(name);
  if (open_) {
    if (preloader_) {
      if (auto chunk = preloader_->take_sound(file)) sound.chunk_ = std::move(*chunk);
    }
    // Also reached when the preloader never had the file or has already given it away.
    if (!sound.chunk_) sound.chunk_ = load_chunk(file);
  } else if (!std::ifstream(path_from_utf8(file), std::ios::binary)) {
    // Silent, but a missing file is still a broken installation.
    throw AssetError(file, "no such file or not readable");
  }
  return sound;
}

void Audio::set_volume(Sound& sound, double volume) {
  sound.volume_ = volume;
  if (sound.chunk_) {
    // The mixer's scale ends at 128, so a volume of 0.5 becomes 64.
    Mix_VolumeChunk(sound.chunk_.get(), static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  }
}

void Audio::play(const Sound& sound) {
  if (observer_) observer_({SoundEvent::Kind::Play, sound.name_, sound.volume_, 0});
  if (sound.chunk_) {
    // -1 when no channel is free: not started.
    const int channel = Mix_PlayChannel(-1, sound.chunk_.get(), 0);
    // A sound started during a pause keeps its channel and is heard once resume_all runs.
    if (paused_ && channel >= 0) Mix_Pause(channel);
  }
}

void Audio::pause_all() {
  if (paused_) return;
  paused_ = true;
  if (observer_) observer_({SoundEvent::Kind::Pause, "all", 0, 0});
  if (open_) Mix_Pause(-1);
}

void Audio::resume_all() {
  if (!paused_) return;
  paused_ = false;
  if (observer_) observer_({SoundEvent::Kind::Resume, "all", 0, 0});
  if (open_) Mix_Resume(-1);
}

void Audio::fade_out(const Sound& sound, int ms) {
  if (observer_) observer_({SoundEvent::Kind::Fade, sound.name_, 0, ms});
  if (!sound.chunk_) return;
  // The same chunk may be playing on several channels, so the search goes on after a match.
  for (int channel = 0; channel < MIX_CHANNELS_USED; ++channel) {
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == sound.chunk_.get()) {
      Mix_FadeOutChannel(channel, ms);
    }
  }
}

}  // namespace buzz
