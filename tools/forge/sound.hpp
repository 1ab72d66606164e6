// Sound synthesis: a soft plucked-bell voice, mixing, levels, and Ogg Vorbis output.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace forge {

constexpr int sample_rate = 44100;
using Samples = std::vector<float>;

// Equal-tempered frequency of a note name such as "a4" (440 Hz) or "d#4".
double note_frequency(std::string_view name);

// One struck note of the game's instrument: it rings for about a second and
// then dies away over `seconds` in all.
Samples voice(double frequency, double seconds);

// Adds `sound` into `into` from `at_seconds` on, scaled by `gain`, growing `into` as needed.
void mix_in(Samples& into, const Samples& sound, double at_seconds, double gain);

double peak(const Samples& samples);
// Scales the samples so that their peak is `level` (0–1).
void normalise(Samples& samples, double level);

// Writes mono Ogg Vorbis with a fixed stream serial number, so the bytes
// depend on the samples alone.
void write_ogg(const std::filesystem::path& file, const Samples& samples);

}  // namespace forge
