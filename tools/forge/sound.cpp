/*
 * Synthesises bell-like notes as mono float samples and writes them as Ogg Vorbis. A note name
 * becomes a frequency, voice turns that into samples, and mix_in adds them to a longer track at a
 * given time. Nothing is clipped on the way, so sums may pass 1 until normalise scales the track
 * to a chosen peak; that belongs after the last mix and before write_ogg. The writer holds the
 * encoder state for a single file and is used once.
 */
#include "sound.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "shapes.hpp"

namespace forge {

// Accepts a letter a to g, an optional # and one octave digit, and throws on anything else.
// Octaves start at c: c4 is index 48, nine semitones below a4 at 57, so 440 * 2^(-9/12) gives
// about 261.6 Hz. A b#4 counts as 12 semitones and equals c5.
double note_frequency(std::string_view name) {
  // semitones of the natural notes above C
  constexpr int naturals[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (name.size() < 2 || name.front() < 'a' || name.front() > 'g') {
    throw std::runtime_error("not a note name: " + std::string(name));
  }
  int semitone = naturals[name.front() - 'a'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  }
  // The length test must come first: for "c#" i is already 2, and reading name[2] would be past
  // the end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') {
    throw std::runtime_error("not a note name: " + std::string(name));
  }
  const int octave = name[i] - '0';
  constexpr double a4 = 440;
  constexpr int a4_index = 4 * 12 + 9;
  return a4 * std::pow(2.0, (octave * 12 + semitone - a4_index) / 12.0);
}

namespace {

// The voice's partials: a warm fundamental that carries the note, soft
// harmonics, and a brief inharmonic "tink" of the mallet.
struct Partial {
  // Multiplies the note's frequency; a whole number is a harmonic, 5.43 is not.
  double ratio;
  double level;
  double decay;  // seconds for the partial to fall to 1/e
};
// The levels add up to 1.55, or 1.73 with the chorus, so a single voice can exceed 1.
constexpr Partial partials[] = {
    {1.0, 1.0, 1.6}, {2.0, 0.32, 0.55}, {3.0, 0.12, 0.3}, {4.0, 0.05, 0.18}, {5.43, 0.06, 0.05},
};
// At 440 Hz the second tone is 440.66 Hz, and the pair beats about 0.66 times a second.
constexpr double chorus_detune = 1.0015;  // a second, quieter fundamental for shimmer
constexpr double chorus_level = 0.18;
constexpr double attack_seconds = 0.004;
constexpr double ring_seconds = 1.05;  // full voice this long, then the release

}  // namespace

Samples voice(double frequency, double seconds) {
  const auto count = static_cast<std::size_t>(seconds * sample_rate);
  Samples out(count);
  // A 1.5 s note has 0.45 s of release: the gain is 1 at 1.05 s, 0.5 at 1.275 s and reaches 0 at
  // the end.
  const double release = seconds - ring_seconds;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / sample_rate;
    double s = 0;
    for (const Partial& p : partials) {
      s += p.level * std::exp(-t / p.decay) * std::sin(2 * pi * frequency * p.ratio * t);
    }
    s += chorus_level * std::exp(-t / partials[0].decay) *
         std::sin(2 * pi * frequency * chorus_detune * t + 1.0);
    // The chorus starts at a nonzero phase, so the raised cosine from 0 to 1 is needed to begin in
    // silence and avoid a click.
    const double attack = t < attack_seconds ? 0.5 - 0.5 * std::cos(pi * t / attack_seconds) : 1.0;
    const double fade =
        t < ring_seconds ? 1.0
                         : 0.5 + 0.5 * std::cos(pi * std::min(1.0, (t - ring_seconds) / release));
    out[n] = static_cast<float>(s * attack * fade);
  }
  return out;
}

// Adds to what is there, so notes may overlap. The track grows with silence when the sound runs
// past its end and never shrinks. The start time must not be negative, as it becomes an unsigned
// index.
void mix_in(Samples& into, const Samples& sound, double at_seconds, double gain) {
  const auto start = static_cast<std::size_t>(at_seconds * sample_rate);
  if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0f);
  for (std::size_t i = 0; i < sound.size(); ++i)
    into[start + i] += static_cast<float>(sound[i] * gain);
}

double peak(const Samples& samples) {
  double p = 0;
  for (const float s : samples) p = std::max(p, static_cast<double>(std::abs(s)));
  return p;
}

void normalise(Samples& samples, double level) {
  const double p = peak(samples);
  // A silent or empty track stays as it is; scaling it would divide by zero.
  if (p == 0) return;
  for (float& s : samples) s = static_cast<float>(s * level / p);
}

namespace {

constexpr int stream_serial = 0x42757a7a;  // any fixed number
constexpr float vorbis_quality = 0.5f;     // about 96 kbit/s for mono
constexpr int block = 1024;

// libvorbis and libogg state for one file, released on every path.
class OggWriter {
 public:
  // The setup order is fixed, since each libvorbis step builds on the one before. The three header
  // packets must precede all audio, and flushing forces them out even when they do not fill a
  // page, so audio starts on a fresh one.
  explicit OggWriter(const std::filesystem::path& file)
      : out_(file, std::ios::binary), file_(file) {
    if (!out_) fail("cannot open");
    vorbis_info_init(&info_);
    if (vorbis_encode_init_vbr(&info_, 1, sample_rate, vorbis_quality) != 0)
      fail("cannot set up the encoder");
    vorbis_comment_init(&comment_);
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, stream_serial);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) write(page);
  }

  // Clears in reverse order of setup; info_ goes last because dsp_ refers to it.
  ~OggWriter() {
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }

  // A copy would share the library's pointers and free them twice.
  OggWriter(const OggWriter&) = delete;
  OggWriter& operator=(const OggWriter&) = delete;

  // Feeds the encoder in blocks: 2500 samples go in as 1024, 1024 and 452. It ends the stream, so
  // call it once per writer.
  void encode(const Samples& samples) {
    for (std::size_t at = 0; at < samples.size(); at += block) {
      const auto n = static_cast<int>(std::min<std::size_t>(block, samples.size() - at));
      float** buffer = vorbis_analysis_buffer(&dsp_, n);
      std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
      vorbis_analysis_wrote(&dsp_, n);
      drain();
    }
    // A count of zero tells libvorbis that the input is over; the drain after it brings out the
    // remaining packets and the last, partly filled page.
    vorbis_analysis_wrote(&dsp_, 0);  // end of stream
    drain();
    out_.flush();
    // A failed write leaves the stream in a failed state, so this one check after the flush also
    // covers the earlier pages and headers.
    if (!out_) fail("cannot write");
  }

 private:
  // Takes every block that is ready through analysis and bitrate control to packets, then pages.
  // It must run after each submission; a block without enough input yet simply waits for the next
  // call.
  void drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) write(page);
      }
    }
  }

  // The page points into memory owned by the ogg stream, so it is written before the stream is
  // touched again.
  void write(const ogg_page& page) {
    out_.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out_.write(reinterpret_cast<const char*>(page.body), page.body_len);
  }

  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " " + file_.string());
  }

  std::ofstream out_;
  std::filesystem::path file_;
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
};

}  // namespace

void write_ogg(const std::filesystem::path& file, const Samples& samples) {
  OggWriter writer(file);
  writer.encode(samples);
}

}  // namespace forge
