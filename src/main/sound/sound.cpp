#include "sound/sound.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include "system/paths.hpp"
#include "system/sound_probe.hpp"

namespace buzz {

namespace {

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

// Set once a device was left closing on a thread of its own; read by quit_sdl().
std::atomic<bool> audio_left_closing{false};

// The one device the mixer has open: the output device that plays (SDL numbers opened devices from
// 2; the game opens no other).
SDL_AudioDeviceID mixer_device() {
  for (SDL_AudioDeviceID id = 2; id < 2 + 16; ++id) {
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  }
  return 0;
}

}  // namespace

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
      if (gap * 2 > buffer * 3) w.late.fetch_add(1, std::memory_order_relaxed);
      if (gap > w.max_gap.load(std::memory_order_relaxed)) {
        w.max_gap.store(gap, std::memory_order_relaxed);
      }
    }
    w.last = now;
    w.callbacks.fetch_add(1, std::memory_order_relaxed);
  }
};

Audio::Audio(bool quiet) : quiet_(quiet) {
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
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  sdl_audio_ = true;
  // The Ogg decoder is set up here, once, so that sounds decoded on other threads only read the
  // mixer's state.
  ogg_ = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
  open_mixer_now();
}

// The mixer just opened: its channels, its spec, its device.
bool Audio::open_mixer_now() {
  Mix_AllocateChannels(MIX_CHANNELS_USED);
  Spec spec;
  Mix_QuerySpec(&spec.rate, &spec.format, &spec.channels);
  rate_ = spec.rate;
  device_ = mixer_device();
  open_ = true;
  const bool same = spec_ == Spec{} || spec == spec_;
  spec_ = spec;
  return same;
}

void Audio::close_mixer() {
  if (!open_) return;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  open_ = false;
  device_ = 0;
}

void Audio::device_removed(Uint32 device) {
  // Only the mixer's own device, and only once it has stopped (not a late word of one closed).
  if (!open_ || device != device_ || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) {
    return;
  }
  {
    const auto decoding = hold_sound_decoding();
    close_mixer();
  }
  // What start-up's workers decode from now on is for a device that is gone.
  preloader_ = nullptr;
  // Every sound playing stopped with the mixer: none is left to sound when it comes back.
  gone_ = true;
  next_try_ms_ = SDL_GetTicks64() + AUDIO_RETRY_MS;
  if (!quiet_) std::fputs("buzzabout: the sound device went away: playing silently\n", stderr);
}

void Audio::device_added() {
  if (gone_) try_again(false);
}

void Audio::keep_trying() {
  if (gone_ && SDL_GetTicks64() >= next_try_ms_) try_again(true);
}

void Audio::try_again(bool restart_sdl_audio) {
  next_try_ms_ = SDL_GetTicks64() + AUDIO_RETRY_MS;
  bool same = true;
  {
    const auto decoding = hold_sound_decoding();
    if (restart_sdl_audio) {
      // A sound server that ended takes SDL's connection to it along: only a new start finds it.
      if (sdl_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdl_audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!sdl_audio_ || !open_mixer()) return;
    same = open_mixer_now();
  }
  gone_ = false;
  if (watch_) {
    watch_->rate = rate_;
    watch_->last = 0;
    Mix_SetPostMix(&CallbackWatch::on_mix, watch_.get());
  }
  // The sounds decoded for the old device's format are decoded again for the new one, with the
  // volume they had; one that cannot be is silent.
  std::erase_if(clips_, [](const std::weak_ptr<Sound::Clip>& clip) { return clip.expired(); });
  for (const auto& weak : clips_) {
    const auto clip = weak.lock();
    if (!clip || (same && clip->chunk)) continue;
    const int volume = clip->chunk ? clip->chunk->volume : MIX_MAX_VOLUME;
    try {
      clip->chunk = load_chunk(clip->file);
      Mix_VolumeChunk(clip->chunk.get(), volume);
    } catch (const AssetError&) {
      clip->chunk.reset();
    }
  }
}

void Audio::watch_callbacks() {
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
  if (!sdl_audio_) {
    if (ogg_) Mix_Quit();
    return;
  }
  // SDL waits for its audio thread as the device closes, and that thread for the device: a sound
  // server that was stopped (SIGSTOP) answers never. The device is closed on a thread of its own,
  // and the game stops waiting for it after a second; the recordings are finished before this.
  const bool open = open_;
  const bool ogg = ogg_;
  const auto close = [open, ogg] {
    if (open) {
      Mix_SetPostMix(nullptr, nullptr);
      Mix_HaltChannel(-1);
      Mix_CloseAudio();
    }
    if (ogg) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  };
  if (!BUZZ_THREADS) {
    close();
    return;
  }
  std::promise<void> closed;
  std::future<void> done = closed.get_future();
  std::thread closer([close, closed = std::move(closed)]() mutable {
    close();
    closed.set_value();
  });
  if (done.wait_for(std::chrono::milliseconds(CLOSE_DEADLINE_MS)) == std::future_status::ready) {
    closer.join();
    return;
  }
  closer.detach();
  audio_left_closing = true;
  // The device may still call the watch, should it wake before the process ends.
  static_cast<void>(watch_.release());
}

void quit_sdl() {
  if (!audio_left_closing) SDL_Quit();
}

Sound Audio::load(const std::string& file, std::string name) {
  Sound sound;
  sound.name_ = std::move(name);
  sound.clip_ = std::make_shared<Sound::Clip>();
  sound.clip_->file = file;
  if (open_) {
    if (preloader_) {
      if (auto chunk = preloader_->take_sound(file)) sound.clip_->chunk = std::move(*chunk);
    }
    if (!sound.clip_->chunk) sound.clip_->chunk = load_chunk(file);
  } else if (!std::ifstream(path_from_utf8(file), std::ios::binary)) {
    // Silent, but a missing file is still a broken installation.
    throw AssetError(file, "no such file or not readable");
  }
  if (sdl_audio_) clips_.push_back(sound.clip_);
  return sound;
}

void Audio::set_volume(Sound& sound, double volume) {
  sound.volume_ = volume;
  if (Mix_Chunk* chunk = sound.chunk()) {
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  }
}

void Audio::play(const Sound& sound) {
  if (observer_) observer_({SoundEvent::Kind::Play, sound.name_, sound.volume_, 0});
  if (open_ && sound.chunk()) {
    // -1 when no channel is free: not started.
    const int channel = Mix_PlayChannel(-1, sound.chunk(), 0);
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
  if (!open_ || !sound.chunk()) return;
  for (int channel = 0; channel < MIX_CHANNELS_USED; ++channel) {
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == sound.chunk()) {
      Mix_FadeOutChannel(channel, ms);
    }
  }
}

}  // namespace buzz
