#include "platform/sound.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace buzz {

Audio::Audio(bool quiet) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!quiet)
      std::fprintf(stderr, "buzzabout: no audio device (%s); playing silently\n", SDL_GetError());
    return;
  }
  // A small buffer so that a key press is heard at once.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
    if (!quiet)
      std::fprintf(stderr, "buzzabout: no audio device (%s); playing silently\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(MIX_CHANNELS_USED);
  open_ = true;
}

Audio::~Audio() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

Sound Audio::load(const std::string& file, std::string name) const {
  Sound sound;
  sound.name_ = std::move(name);
  if (open_) {
    sound.chunk_.reset(Mix_LoadWAV(file.c_str()));
    if (!sound.chunk_) {
      throw AssetError(file, Mix_GetError());
    }
  } else if (!std::ifstream(file, std::ios::binary)) {
    // Silent, but a missing file is still a broken installation.
    throw AssetError(file, "no such file or not readable");
  }
  return sound;
}

void Audio::set_volume(Sound& sound, double volume) {
  sound.volume_ = volume;
  if (sound.chunk_) {
    Mix_VolumeChunk(sound.chunk_.get(), static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  }
}

void Audio::play(const Sound& sound) {
  if (observer_) observer_({SoundEvent::Kind::Play, sound.name_, sound.volume_, 0});
  if (sound.chunk_) {
    Mix_PlayChannel(-1, sound.chunk_.get(), 0);  // -1 when no channel is free: not started
  }
}

void Audio::fade_out(const Sound& sound, int ms) {
  if (observer_) observer_({SoundEvent::Kind::Fade, sound.name_, 0, ms});
  if (!sound.chunk_) return;
  for (int channel = 0; channel < MIX_CHANNELS_USED; ++channel) {
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == sound.chunk_.get()) {
      Mix_FadeOutChannel(channel, ms);
    }
  }
}

}  // namespace buzz
