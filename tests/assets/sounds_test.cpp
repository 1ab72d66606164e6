// The sounds through SDL2_mixer, as the game loads them: every note rings at
// its equal-tempered pitch, holds a half note and dies away; all are equally
// loud without clipping; the rest is silent; the win jingle rises and the
// lose jingle falls.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <kiss_fftr.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/asset_files.hpp"

namespace {

// Decodes sound files through the mixer and measures them by duration, highest sample and
// strongest frequency. The fixture opens the mixer once for the suite and keeps the rate, format
// and channel count it really got; decode reads a chunk's bytes by those values into a Decoded.
// The free functions work on a Decoded alone and turn times in seconds into sample indexes through
// its rate. When a file fails to load, decode reports the failure itself and hands back an empty
// Decoded.
struct Decoded {
  std::vector<float> samples;  // first channel, -1 to 1
  int rate = 0;
  double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

class Sounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Decoding needs an open mixer but never a sound card.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The order matters: the driver is chosen during SDL_Init, so the variable is set before it.
    // The device may settle on other values than those asked for, hence the query.
    ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_F32SYS, 1, 512) == 0 &&
             Mix_QuerySpec(&rate_, &format_, &channels_) != 0;
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    SDL_Quit();
  }
  void SetUp() override { ASSERT_TRUE(ready_) << SDL_GetError(); }

  static Decoded decode(const std::string& name) {
    Decoded d;
    d.rate = rate_;
    Mix_Chunk* chunk = Mix_LoadWAV(assets::data_file("sounds/" + name).c_str());
    if (!chunk) {
      ADD_FAILURE() << name << ": " << Mix_GetError();
      return d;
    }
    const int bytes = SDL_AUDIO_BITSIZE(format_) / 8;
    // alen counts bytes over all channels: 176400 bytes of mono float are 44100 frames, one second
    // at 44100 Hz.
    const auto frames = chunk->alen / static_cast<Uint32>(bytes * channels_);
    for (Uint32 i = 0; i < frames; ++i) {
      const Uint8* at = chunk->abuf + static_cast<std::size_t>(i) * bytes * channels_;
      if (format_ == AUDIO_F32SYS) {
        float v;
        SDL_memcpy(&v, at, sizeof v);
        d.samples.push_back(v);
      } else if (format_ == AUDIO_S16SYS) {
        Sint16 v;
        SDL_memcpy(&v, at, sizeof v);
        d.samples.push_back(static_cast<float>(v) / 32768.0f);
      } else {
        ADD_FAILURE() << "unexpected mixer format " << format_;
        // One report is enough; leaving the loop, not the function, still frees the chunk.
        break;
      }
    }
    Mix_FreeChunk(chunk);
    return d;
  }

  static inline bool ready_ = false;
  static inline int rate_ = 0;
  static inline Uint16 format_ = 0;
  static inline int channels_ = 0;
};

// The frequency of the strongest spectral peak of samples [from, from + count),
// Hann-windowed, zero-padded and refined between bins.
double strongest_frequency(const Decoded& d, double from_s, double length_s) {
  const auto from = static_cast<std::size_t>(from_s * d.rate);
  // Clamped to what is left of the sound. The subtraction is unsigned, so from must not lie past
  // the end.
  const auto count = std::min(static_cast<std::size_t>(length_s * d.rate), d.samples.size() - from);
  // At 44100 Hz the bins are about 0.34 Hz apart, and the passage may last at most 2.97 s to fit.
  constexpr int size = 1 << 17;
  std::vector<kiss_fft_scalar> in(size, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(count));
    in[i] = static_cast<kiss_fft_scalar>(d.samples[from + i] * hann);
  }
  std::vector<kiss_fft_cpx> out(size / 2 + 1);
  kiss_fftr_cfg cfg = kiss_fftr_alloc(size, 0, nullptr, nullptr);
  kiss_fftr(cfg, in.data(), out.data());
  kiss_fftr_free(cfg);
  std::vector<double> magnitude(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) magnitude[i] = std::hypot(out[i].r, out[i].i);
  // Bin 0, the constant part, and the last bin are left out, so best has a neighbour on both
  // sides.
  std::size_t best = 1;
  for (std::size_t i = 1; i + 1 < magnitude.size(); ++i) {
    if (magnitude[i] > magnitude[best]) best = i;
  }
  const double a = magnitude[best - 1], b = magnitude[best], c = magnitude[best + 1];
  // The top of the parabola through the three magnitudes: 8, 10, 9 give 0.5 * -1 / -3, a sixth of
  // a bin above best. The passage must not be silent, or this divides zero by zero.
  const double offset = 0.5 * (a - c) / (a - 2 * b + c);
  return (static_cast<double>(best) + offset) * d.rate / size;
}

double peak(const Decoded& d, double from_s = 0, double to_s = 1e9) {
  double p = 0;
  const auto end = std::min(d.samples.size(), static_cast<std::size_t>(to_s * d.rate));
  for (auto i = static_cast<std::size_t>(from_s * d.rate); i < end; ++i) p = std::max(p, std::fabs(d.samples[i]) * 1.0);
  return p;
}

struct Note {
  const char* name;
  double hz;  // A4 = 440, equal temperament
};

// The names are also the file names without .ogg. Neighbouring semitones differ by a factor of
// 2^(1/12), about 1.0595: 440 * 1.0595 gives a#4.
constexpr Note notes[] = {{"a#3", 233.082}, {"c4", 261.626}, {"d4", 293.665}, {"d#4", 311.127},
                          {"e4", 329.628},  {"f4", 349.228}, {"g4", 391.995}, {"g#4", 415.305},
                          {"a4", 440.000},  {"a#4", 466.164}, {"c5", 523.251}};

TEST_F(Sounds, EveryNoteRingsAtItsPitchHoldsAHalfNoteAndDiesAway) {
  constexpr double half_note = 2 * 60.0 / 130;  // at the game's 130 beats a minute
  for (const Note& note : notes) {
    SCOPED_TRACE(note.name);
    const Decoded d = decode(std::string(note.name) + ".ogg");
    ASSERT_GT(d.seconds(), 1.0);
    EXPECT_LT(d.seconds(), 3.0);
    // One percent is well under a semitone's six, so a neighbouring note fails.
    EXPECT_NEAR(strongest_frequency(d, 0, 1.0), note.hz, note.hz * 0.01);
    const double loudest = peak(d);
    EXPECT_GT(peak(d, half_note - 0.05, half_note), loudest * 0.25) << "still ringing at the end of a half note";
    EXPECT_LT(peak(d, d.seconds() - 0.05), loudest * 0.02) << "faded out at the end";
  }
}

TEST_F(Sounds, AllSoundsAreEquallyLoudWithoutClipping) {
  std::vector<std::string> names{"win.ogg", "lose.ogg"};
  for (const Note& note : notes) names.push_back(std::string(note.name) + ".ogg");
  double quietest = 1, loudest = 0;
  for (const std::string& name : names) {
    const double p = peak(decode(name));
    quietest = std::min(quietest, p);
    loudest = std::max(loudest, p);
    EXPECT_LT(p, 0.95) << name;
  }
  // 1 dB is a ratio of about 1.12: peaks of 0.80 and 0.72 pass, 0.80 and 0.70 do not.
  EXPECT_LT(20 * std::log10(loudest / quietest), 1.0) << "peaks within 1 dB";
  EXPECT_GT(quietest, 0.3);
}

TEST_F(Sounds, TheRestIsShortAndSilent) {
  const Decoded d = decode("pause.ogg");
  EXPECT_GT(d.samples.size(), 0u);
  EXPECT_LT(d.seconds(), 0.5);
  EXPECT_LT(peak(d), 1e-3);
}

TEST_F(Sounds, TheWinJingleRisesAndTheLoseJingleFalls) {
  const Decoded win = decode("win.ogg"), lose = decode("lose.ogg");
  for (const Decoded* d : {&win, &lose}) {
    EXPECT_GT(d->seconds(), 1.0);
    EXPECT_LT(d->seconds(), 4.0);
  }
  // The ratio asks for at least a fifth upwards; the 0.75 below asks for at least a fourth
  // downwards.
  EXPECT_GT(strongest_frequency(win, 0.8, 0.5), 1.5 * strongest_frequency(win, 0, 0.12));
  EXPECT_LT(strongest_frequency(lose, 1.1, 0.5), 0.75 * strongest_frequency(lose, 0, 0.25));
}

}  // namespace
