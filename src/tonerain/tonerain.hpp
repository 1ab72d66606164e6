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

#include "shared/note_bank.hpp"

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

// The keys of the note sound bank, in the order of NOTE_BANK; Pause names the rest.
enum class Note { As3, C4, D4, Ds4, E4, F4, G4, Gs4, A4, As4, C5, Pause };
inline constexpr std::array<Note, 12> all_notes{Note::As3, Note::C4,  Note::D4, Note::Ds4,
                                                Note::E4,  Note::F4,  Note::G4, Note::Gs4,
                                                Note::A4,  Note::As4, Note::C5, Note::Pause};
// "a#3", "c4", ... "pause": the bank key, also the sound file's stem.
inline constexpr const auto& note_names = buzz::NOTE_BANK;
static_assert(note_names.size() == all_notes.size());
static_assert(note_names.back() == buzz::REST_NOTE);
std::string_view note_name(Note note);
std::optional<Note> note_from_name(std::string_view name);

struct MelodyEntry {
  Note note;
  int value;  // the entry lasts bar / value seconds
  Key key;
  bool operator==(const MelodyEntry&) const = default;
};

// The one seedable source of randomness of the whole program. A seed gives the same numbers on
// every system: std::mt19937's outputs are fixed by the C++ standard, and the step from an output
// to a range is our own arithmetic (uniform_int), not a standard library's distribution, whose
// mapping each library chooses for itself.
class Random {
 public:
  explicit Random(std::uint32_t seed = 0x5eed) : gen_(seed), seed_(seed) {}
  // Uniform integer in the closed range [lo, hi] (lo <= hi); every pick the game makes is one.
  int uniform_int(int lo, int hi);

  // Where the generator stands: the seed it started from and the generator's outputs drawn since, which a
  // replay's checks compare with the recording's.
  std::uint32_t seed() const { return seed_; }
  std::uint64_t draws() const { return draws_; }

 private:
  std::mt19937 gen_;
  std::uint32_t seed_;
  std::uint64_t draws_ = 0;
};

// The groups of bars the player chooses one by one, named as in the score;
// none while no group is chosen. Each keeps its group id as its value
// (bars41 is 41), which is how the scenario driver prints it.
enum class Group {
  none = 0,
  bars1 = 1,
  bars2 = 2,
  bars3 = 3,
  bars4 = 4,
  bars41 = 41,
  bars42 = 42,
  bars5 = 5,
  bars6 = 6,
  bars61 = 61,
  bars62 = 62,
};
// The ten groups that can be chosen, in the order the score lists them.
inline constexpr std::array<Group, 10> all_groups{
    Group::bars1,  Group::bars2, Group::bars3, Group::bars4,  Group::bars41,
    Group::bars42, Group::bars5, Group::bars6, Group::bars61, Group::bars62};
constexpr int group_id(Group group) { return static_cast<int>(group); }
// "bars1" ... "bars62", or "none".
std::string_view group_name(Group group);

// What pressing a key would do while no melody runs.
enum class Hint {
  None = 0,           // it starts nothing
  ContinuesTune = 1,  // it starts the group that carries the tune on in its full order
  OtherGroup = 2,     // it starts another allowed group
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
  Group playing_bars = Group::none;
  Group played_bars = Group::none;
  bool reprise = true;
  bool playing_now = false;
  int playing_note = 0;
  double playing_time = 0;
  std::vector<MelodyEntry> melody;
  std::vector<NoteLine> note_lines;

  bool operator==(const EngineState&) const = default;
};

// The entry and the line at playing_note, or null where the list does not
// reach it: the melody is emptied when it ends while its lines fall on, and
// the idle reset empties both but leaves playing_note where it was.
const MelodyEntry* current_entry(const EngineState& state);
NoteLine* current_line(EngineState& state);
const NoteLine* current_line(const EngineState& state);

// The group graph and the melody.
void note_lines_extend(EngineState& state);
void create_tonerain(EngineState& state, std::optional<Group> specific_bars = std::nullopt);
void reset_tonerain(EngineState& state);
BarBox get_playing_bar_box_params();
bool chose_next_bars(EngineState& state, Key key);
// Hints for Left, Middle, Right, in that order.
std::array<Hint, 3> possible_next_bars(const EngineState& state);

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
