// The game's sounds: the eleven notes of the tune, a silent rest, and the
// win and lose jingles, all played on the same instrument.
#include <string>

#include "forge.hpp"
#include "shared/note_bank.hpp"
#include "sound.hpp"

namespace forge {
namespace {

constexpr double note_seconds = 1.8;
constexpr double rest_seconds = 0.25;
// Every sound peaks at this level: the notes are equally loud and nothing clips.
constexpr double peak_level = 0.7;

struct Step {
  const char* note;
  double at;  // seconds
  double gain;
};

// A bright rising phrase ending on a chord.
constexpr Step win_phrase[] = {{"c4", 0.0, 0.8},  {"e4", 0.14, 0.8}, {"g4", 0.28, 0.85},
                               {"c5", 0.42, 1.0}, {"e4", 0.72, 0.5}, {"g4", 0.72, 0.5},
                               {"c5", 0.72, 0.9}};
// A slow falling phrase.
constexpr Step lose_phrase[] = {
    {"g4", 0.0, 0.9}, {"d#4", 0.32, 0.85}, {"c4", 0.64, 0.85}, {"a#3", 1.0, 1.0}};

template <std::size_t N>
Samples phrase(const Step (&steps)[N]) {
  Samples out;
  for (const Step& s : steps)
    mix_in(out, voice(note_frequency(s.note), note_seconds), s.at, s.gain);
  return out;
}

void save(const std::filesystem::path& file, Samples samples) {
  normalise(samples, peak_level);
  write_ogg(file, samples);
}

}  // namespace

void forge_sounds(const std::filesystem::path& sounds) {
  for (const std::string_view name : buzz::NOTE_BANK) {
    const auto file = sounds / (std::string(name) + ".ogg");
    if (name == buzz::REST_NOTE) {
      write_ogg(file, Samples(static_cast<std::size_t>(rest_seconds * sample_rate), 0.0f));
    } else {
      save(file, voice(note_frequency(name), note_seconds));
    }
  }
  save(sounds / "win.ogg", phrase(win_phrase));
  save(sounds / "lose.ogg", phrase(lose_phrase));
}

}  // namespace forge
