// The note engine: the rhythm game by itself, with no drawing, no sound, no
// clock and no files. One EngineState lives for the whole run; every operation
// takes it by reference.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace tonerain {

// Tempo and track geometry.
inline constexpr double bpm = 130.0;
inline constexpr double beat = 60.0 / bpm;
inline constexpr double bar = 4.0 * beat;  // 24/13 s
inline constexpr int bar_x = 10;
inline constexpr int bar_y = 700;
inline constexpr int bar_w = 90;
inline constexpr int bar_h = 20;
inline constexpr double init_x = -5.0;
inline constexpr double init_y = bar_y + bar_h / 4.0;  // the hit line, 705

// The engine's names for the A, S and D keys; None is the key of a rest.
enum class Key { Left, Middle, Right, None };
std::string_view key_name(Key key);
// 1, 2, 3 for Left, Middle, Right; 0 for None.
int key_position(Key key);

// Scoring. Points for a press or a release; points per second while lines fall.
inline constexpr double MISTAKE_PENALTY = 20;    // a press with no group to start, a press
                                                 // outside the hit window, a release too early
inline constexpr double WRONG_KEY_PENALTY = 25;  // a key that is not the line's
inline constexpr double GOOD_PRESS_BONUS = 5;    // a press in the hit window, a release in time
inline constexpr double HOLD_GAIN = 25;          // a held line while the next has not arrived
inline constexpr double LAST_HOLD_GAIN = 30;     // the held last line of a group
inline constexpr double OVERHOLD_LOSS = 40;      // a line held past its end
inline constexpr double DRAIN = 25;              // always; also while a line waits for its press
// Easy mode softens every penalty by easy_add (the drains by this many times easy_add).
inline constexpr int EASY_ADD = 10;
inline constexpr double EASY_DRAIN_FACTOR = 1.5;
// Left alone this long (plus half of easy_add), the track clears itself.
inline constexpr double IDLE_SECONDS = 10;
// How often a wrong key tries to draw a note of the group other than the line's.
inline constexpr int STRAY_NOTE_TRIES = 30;

// The keys of the note sound bank; Pause names the rest.
enum class Note { As3, C4, D4, Ds4, E4, F4, G4, Gs4, A4, As4, C5, Pause };
inline constexpr std::array<Note, 12> all_notes{Note::As3, Note::C4,  Note::D4, Note::Ds4,
                                                Note::E4,  Note::F4,  Note::G4, Note::Gs4,
                                                Note::A4,  Note::As4, Note::C5, Note::Pause};
// "a#3", "c4", ... "pause": the bank key, also the sound file's stem.
inline constexpr std::array<std::string_view, 12> note_names{
    "a#3", "c4", "d4", "d#4", "e4", "f4", "g4", "g#4", "a4", "a#4", "c5", "pause"};
std::string_view note_name(Note note);
std::optional<Note> note_from_name(std::string_view name);

struct MelodyEntry {
  Note note;
  int value;  // the entry lasts bar / value seconds
  Key key;
  bool operator==(const MelodyEntry&) const = default;
};

// The one seedable source of randomness of the whole program.
class Random {
 public:
  explicit Random(std::uint32_t seed = 0x5eed) : gen_(seed) {}
  // Uniform integer in the closed range [lo, hi].
  int uniform_int(int lo, int hi);

 private:
  std::mt19937 gen_;
};

struct BoxParams {
  double x;  // bottom-middle point
  double y;
  int width;
  double height;
  int position;
  bool failed;
};

struct BarBox {
  int bar_x, bar_y, bar_w, bar_h;
};

class NoteLine {
 public:
  static constexpr double size_ratio = bpm;     // pixels of height per second
  static constexpr double falling_speed = bpm;  // pixels per second
  static constexpr int space_between = 30;
  static constexpr int width = 25;

  NoteLine(int position, double duration, double duration_before);

  BoxParams get_box_params() const;
  void falling(double dt);

  int position;
  double height;
  double y;  // bottom edge
  bool pressed = false;
  bool failed = false;

  bool operator==(const NoteLine&) const = default;
};

struct EngineState {
  double score = 0;
  int easy_add = 0;
  bool one_key_mode = false;
  int note_moe = 15;
  double waiting = 0;
  int playing_bars = 0;
  int played_bars = 0;
  bool reprise = true;
  bool playing_now = false;
  int playing_note = 0;
  double playing_time = 0;
  std::vector<MelodyEntry> melody;
  std::vector<NoteLine> note_lines;

  bool operator==(const EngineState&) const = default;
};

// The group graph and the melody.
void note_lines_extend(EngineState& state);
void create_tonerain(EngineState& state, std::optional<int> specific_bars = std::nullopt);
void reset_tonerain(EngineState& state);
BarBox get_playing_bar_box_params();
bool chose_next_bars(EngineState& state, Key key);
// Hints for Left, Middle, Right: 0 starts nothing, 1 continues the tune, 2 another group.
std::array<int, 3> possible_next_bars(const EngineState& state);

// One-key play shows every line in the middle column; applied after each update.
void one_key_layout(EngineState& state);

// Judging and the frame update.
Note play_key_down(EngineState& state, Key key, Random& random);
Note play_key_up(EngineState& state, Key key);
Note random_note(const EngineState& state, Random& random,
                 std::optional<Note> note_except = std::nullopt);
void waiting_control(EngineState& state, double dt);
void state_update(EngineState& state, double dt);

// Autoplay: one frame of the tune played by itself.
Note play_melody(EngineState& state, double dt);

}  // namespace tonerain
