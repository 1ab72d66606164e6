#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tonerain/score.hpp"
#include "tonerain/tonerain.hpp"

namespace tonerain {

namespace {

// Where a line has arrived and the track waits for its press.
constexpr double hit_line = bar_y + bar_h / 4.0;

// The three notes a stray press sounds when nothing better is at hand.
constexpr std::array<Note, 3> stray_notes{Note::C4, Note::E4, Note::A4};

Note stray_note(Random& random) { return stray_notes[random.uniform_int(0, 2)]; }

// The group graph: which group a key starts after the group finished last.
enum class Reprise { Keep, Clear, Set };

struct Transition {
  Group played_bars;
  Key key;
  Group next;
  Reprise reprise;
};

using enum Group;

// A pair of group and key without a row starts nothing. The reprise flag tells the first pass from
// the repeat: Middle after bars4 leads to bars41 and clears it, so the hints after the next bars4
// favour Right and bars42, which sets it again. After bars6, bars61 clears it and bars62 sets it
// in the same way.
constexpr std::array<Transition, 16> transitions{{
    {none, Key::Left, bars1, Reprise::Keep},
    {bars41, Key::Left, bars1, Reprise::Keep},
    {bars62, Key::Left, bars1, Reprise::Keep},
    {bars1, Key::Left, bars2, Reprise::Keep},
    {bars2, Key::Left, bars1, Reprise::Keep},
    {bars2, Key::Middle, bars3, Reprise::Keep},
    {bars3, Key::Left, bars1, Reprise::Keep},
    {bars3, Key::Right, bars4, Reprise::Keep},
    {bars4, Key::Middle, bars41, Reprise::Clear},
    {bars4, Key::Right, bars42, Reprise::Set},
    {bars42, Key::Middle, bars5, Reprise::Keep},
    {bars5, Key::Middle, bars6, Reprise::Keep},
    {bars6, Key::Middle, bars61, Reprise::Clear},
    {bars6, Key::Left, bars62, Reprise::Set},
    {bars61, Key::Right, bars42, Reprise::Keep},
    {bars61, Key::Middle, bars41, Reprise::Keep},
}};

// The hints for Left, Middle, Right after each group. Groups 4 and 6 lead on
// differently on a section's repeat.
struct HintRow {
  Group played_bars;
  std::optional<bool> reprise;  // nullopt: either
  std::array<Hint, 3> hints;
};

constexpr Hint off = Hint::None;
constexpr Hint tune = Hint::ContinuesTune;
constexpr Hint other = Hint::OtherGroup;

constexpr std::array<HintRow, 13> hint_table{{
    {none, std::nullopt, {tune, off, off}},
    {bars41, std::nullopt, {tune, off, off}},
    {bars62, std::nullopt, {tune, off, off}},
    {bars1, std::nullopt, {tune, off, off}},
    {bars2, std::nullopt, {other, tune, off}},
    {bars3, std::nullopt, {other, off, tune}},
    {bars4, true, {off, tune, other}},
    {bars4, false, {off, other, tune}},
    {bars42, std::nullopt, {off, tune, off}},
    {bars5, std::nullopt, {off, tune, off}},
    {bars6, true, {other, tune, off}},
    {bars6, false, {tune, other, off}},
    {bars61, std::nullopt, {off, other, tune}},
}};

bool can_be_chosen(Group group) {
  return std::find(all_groups.begin(), all_groups.end(), group) != all_groups.end();
}

// Whether playing_note indexes a list of `size` items.
bool within(int playing_note, std::size_t size) {
  return playing_note >= 0 && static_cast<std::size_t>(playing_note) < size;
}

// The window has no lower limit: a line up to bar_h above bar_y counts, and so does one on the hit
// line or below it, where the difference is negative.
bool in_hit_window(const NoteLine& line) { return bar_y - line.y <= bar_h; }

bool has_arrived(const NoteLine& line) { return line.y >= hit_line; }

}  // namespace

std::string_view key_name(Key key) {
  switch (key) {
    case Key::Left:
      return "Left";
    case Key::Middle:
      return "Middle";
    case Key::Right:
      return "Right";
    case Key::None:
      break;
  }
  return "None";
}

std::string_view group_name(Group group) {
  // In the order of all_groups.
  constexpr std::array<std::string_view, all_groups.size()> names{
      "bars1", "bars2", "bars3", "bars4", "bars41", "bars42", "bars5", "bars6", "bars61", "bars62"};
  for (std::size_t i = 0; i < all_groups.size(); ++i) {
    if (all_groups[i] == group) return names[i];
  }
  return "none";
}

int key_position(Key key) {
  switch (key) {
    case Key::Left:
      return 1;
    case Key::Middle:
      return 2;
    case Key::Right:
      return 3;
    case Key::None:
      break;
  }
  return 0;
}

std::string_view note_name(Note note) { return note_names[static_cast<std::size_t>(note)]; }

std::optional<Note> note_from_name(std::string_view name) {
  for (Note note : all_notes) {
    if (note_name(note) == name) return note;
  }
  return std::nullopt;
}

// Lemire's multiply-and-reject, in 64-bit unsigned arithmetic. With n = hi - lo + 1 values
// (1 <= n <= 2^32):
//   draw x, a 32-bit output of the generator; m = x * n;
//   while m mod 2^32 < 2^32 mod n: draw a new x and m = x * n again;
//   the result is lo + floor(m / 2^32).
// Each of the n results then comes from exactly floor(2^32 / n) outputs, so none is favoured;
// every call draws at least once (a one-value range too), and a full 32-bit range takes x as it is.
int Random::uniform_int(int lo, int hi) {
  const std::uint64_t n = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  const std::uint64_t low_bits = 0xFFFFFFFFu;
  const std::uint64_t threshold = (std::uint64_t{1} << 32) % n;
  std::uint64_t m = 0;
  do {
    ++draws_;
    m = static_cast<std::uint64_t>(gen_()) * n;
  } while ((m & low_bits) < threshold);
  return static_cast<int>(lo + static_cast<std::int64_t>(m >> 32));
}

NoteLine::NoteLine(int position, double duration, double duration_before)
    : position(position), height(duration * size_ratio), y(init_y - duration_before * size_ratio) {}

BoxParams NoteLine::get_box_params() const {
  return {init_x + position * space_between, y, width, height, position, failed};
}

// The height is tested before the step, so it can end slightly below zero; from then on the line
// falls again like the others. A height of exactly 0, as a good release leaves, still gets one
// more eaten step.
void NoteLine::falling(double dt) {
  y += dt * falling_speed;
  // A held line keeps its bottom edge and is eaten from the top.
  if (pressed && height >= 0) {
    height -= dt * falling_speed;
    y -= dt * falling_speed;
  }
}

const MelodyEntry* current_entry(const EngineState& state) {
  return within(state.playing_note, state.melody.size()) ? &state.melody[state.playing_note]
                                                         : nullptr;
}

NoteLine* current_line(EngineState& state) {
  return within(state.playing_note, state.note_lines.size()) ? &state.note_lines[state.playing_note]
                                                             : nullptr;
}

const NoteLine* current_line(const EngineState& state) {
  return within(state.playing_note, state.note_lines.size()) ? &state.note_lines[state.playing_note]
                                                             : nullptr;
}

// Moves only the drawn lines. The melody entries keep their own keys, so play_key_down and
// play_key_up must skip the key comparison in this mode. The tune that whole_tune gives for it
// holds no rests, so no gap turns into a line.
void one_key_layout(EngineState& state) {
  if (!state.one_key_mode) return;
  for (NoteLine& line : state.note_lines) line.position = key_position(Key::Middle);
}

// Each line starts higher by the summed durations of the entries before it. In bars1 the values 8,
// 8, 4 last an eighth, an eighth and a quarter of a bar, so the third line starts a quarter of a
// bar above the first. Lines are appended, so note_lines must be empty beforehand for its indexes
// to match the melody's.
void note_lines_extend(EngineState& state) {
  double time_before = 0;  // the durations of the entries below this one
  for (const MelodyEntry& entry : state.melody) {
    const double duration = bar / entry.value;
    state.note_lines.emplace_back(key_position(entry.key), duration, time_before);
    time_before += duration;
  }
}

void create_tonerain(EngineState& state, std::optional<Group> specific_bars) {
  state.playing_note = 0;
  state.playing_now = true;
  state.melody.clear();
  state.note_lines.clear();
  if (specific_bars) {
    if (can_be_chosen(*specific_bars)) {
      const auto entries = group_entries(*specific_bars);
      state.melody.assign(entries.begin(), entries.end());
    }
  } else {
    state.melody = whole_tune(state.one_key_mode);
  }
  note_lines_extend(state);
}

void reset_tonerain(EngineState& state) {
  state.melody.clear();
  state.note_lines.clear();
  state.played_bars = Group::none;
  state.playing_bars = Group::none;
  state.playing_note = 0;
  state.playing_time = 0;
  state.score = 0;
  state.waiting = 0;
  state.playing_now = false;
  state.reprise = true;
}

BarBox get_playing_bar_box_params() { return {bar_x, bar_y, bar_w, bar_h}; }

bool chose_next_bars(EngineState& state, Key key) {
  state.playing_bars = Group::none;
  if (state.one_key_mode) {
    create_tonerain(state);
    return true;
  }
  for (const Transition& row : transitions) {
    if (row.played_bars != state.played_bars || row.key != key) continue;
    if (row.reprise == Reprise::Clear) state.reprise = false;
    if (row.reprise == Reprise::Set) state.reprise = true;
    state.playing_bars = row.next;
    create_tonerain(state, state.playing_bars);
    return true;
  }
  return false;
}

std::array<Hint, 3> possible_next_bars(const EngineState& state) {
  for (const HintRow& row : hint_table) {
    if (row.played_bars == state.played_bars && (!row.reprise || *row.reprise == state.reprise)) {
      return row.hints;
    }
  }
  return {Hint::None, Hint::None, Hint::None};
}

// The press first restarts the idle clock. With no melody it also picks the group, and the same
// press is then judged against that group's first line. The entry's note is returned even when the
// press came too early, but only a press inside the window marks the line as held.
Note play_key_down(EngineState& state, Key key, Random& random) {
  const double easy = state.easy_add;
  waiting_control(state, 0);
  if (state.melody.empty() && !chose_next_bars(state, key)) {
    state.score = state.score - MISTAKE_PENALTY + easy;
    return random_note(state, random);
  }
  const MelodyEntry* entry_at = current_entry(state);
  NoteLine* line_at = current_line(state);
  if (!entry_at || !line_at) return Note::Pause;  // nothing at playing_note to judge
  const MelodyEntry& entry = *entry_at;
  NoteLine& line = *line_at;
  if (key == entry.key || state.one_key_mode) {
    if (in_hit_window(line)) {
      line.pressed = true;
      state.score += GOOD_PRESS_BONUS;
    } else {
      state.score = state.score - MISTAKE_PENALTY + easy;
    }
    return entry.note;
  }
  if (line.pressed) {
    // The next key while the current line is held: that is the release of
    // the held line, and then a fresh press on whatever comes next.
    play_key_up(state, entry.key);
    // play_key_up may have cleared the melody, so entry must not be used any more, and this second
    // call looks up entry and line afresh. If the release ended the group, this same key also
    // chooses the next one.
    return play_key_down(state, key, random);
  }
  state.score = state.score - WRONG_KEY_PENALTY + easy;
  return random_note(state, random, entry.note);
}

// Ends the current line whether or not its press counted. With at most note_moe of height left it
// earns the bonus; with more, the line is marked failed and falls on. Advancing playing_note makes
// the next line the one that state_update watches.
Note play_key_up(EngineState& state, Key key) {
  const MelodyEntry* entry_at = current_entry(state);
  NoteLine* line_at = current_line(state);
  if (!entry_at || !line_at) return Note::Pause;  // no melody, or nothing at playing_note
  if (key != entry_at->key && !state.one_key_mode) return Note::Pause;

  NoteLine& line = *line_at;
  if (line.height <= state.note_moe) {
    line.height = 0;
    state.score += GOOD_PRESS_BONUS;
  } else {
    line.pressed = false;
    line.failed = true;
    state.score = state.score - MISTAKE_PENALTY + state.easy_add;
  }
  if (static_cast<std::size_t>(state.playing_note) + 1 < state.melody.size()) {
    ++state.playing_note;
  } else {
    // The lines stay and fall out of sight; playing_note stays on the last.
    state.melody.clear();
    // Recorded only when a group is played to its last note; the next key and the hints are looked
    // up by it.
    state.played_bars = state.playing_bars;
    state.playing_now = false;
  }
  return Note::Pause;
}

// The number of draws is limited because a melody may hold nothing but the excepted note: bars41
// is a single g4, so with g4 excepted each draw fails and the note comes from stray_notes instead.
Note random_note(const EngineState& state, Random& random, std::optional<Note> note_except) {
  if (note_except && !state.melody.empty()) {
    const int last = static_cast<int>(state.melody.size()) - 1;
    for (int attempt = 0; attempt < STRAY_NOTE_TRIES; ++attempt) {
      const Note note = state.melody[random.uniform_int(0, last)].note;
      if (note != *note_except) return note;
    }
  }
  return stray_note(random);
}

void waiting_control(EngineState& state, double dt) {
  if (dt == 0) {
    state.waiting = 0;
  } else {
    state.waiting += dt;
  }
  if (state.waiting > IDLE_SECONDS + state.easy_add / 2.0) {
    // Left alone long enough: clear the game in progress. waiting keeps
    // counting, so this repeats every frame until the next press.
    state.melody.clear();
    state.note_lines.clear();
    state.played_bars = Group::none;
    state.score = 0;
    state.playing_now = false;
    state.reprise = true;
  }
}

void state_update(EngineState& state, double dt) {
  const double easy = state.easy_add;
  // The lines go on falling after their melody ends, playing_note on the last of them.
  if (const NoteLine* line_at = current_line(state)) {
    std::vector<NoteLine>& lines = state.note_lines;
    const std::size_t current = static_cast<std::size_t>(state.playing_note);
    const NoteLine& line = *line_at;
    const bool last = current + 1 == lines.size();

    bool fall = true;
    double gain = 0;  // per second
    if (line.pressed) {
      if (!last && !has_arrived(lines[current + 1])) {
        gain = HOLD_GAIN;
      } else if (last) {
        gain = line.height > 0 ? LAST_HOLD_GAIN : 0;
      } else {
        // Held past its end: the next line stands on the hit line.
        fall = false;
        gain = -(OVERHOLD_LOSS - easy);
      }
    } else if (last && line.failed) {
      gain = 0;
    } else if (!has_arrived(line)) {
      gain = 0;
    } else {
      // Waiting for its press.
      fall = false;
      gain = -(DRAIN - EASY_DRAIN_FACTOR * easy);
    }
    // The lines stop or move together, which keeps their spacing in time while the track waits for
    // a press or a release.
    if (fall) {
      for (NoteLine& each : lines) each.falling(dt);
    }
    state.score += gain * dt;
  }
  // This drain runs in every call, with or without lines, and adds to the one above: a line
  // waiting for its press costs 2 * (DRAIN - EASY_DRAIN_FACTOR * easy) a second. The clamp comes
  // after it because presses and releases change the score without any bounds of their own.
  state.score -= (DRAIN - EASY_DRAIN_FACTOR * easy) * dt;
  state.score = std::clamp(state.score, 0.0, 100.0);
  waiting_control(state, dt);
}

Note play_melody(EngineState& state, double dt) {
  // Autoplay always has a tune; build one if it was switched on without.
  if (!current_entry(state)) create_tonerain(state);
  state.score = 100;
  // Not null here: without a group, create_tonerain loads the whole tune, which has entries, and
  // sets playing_note to 0.
  const MelodyEntry& entry = *current_entry(state);
  const double duration = bar / entry.value;
  // Half a frame of slack ends the note on the frame nearest its length. With a duration of 0.27
  // and a dt of 0.1 the limit is 0.22: the times 0.1 and 0.2 play on, and 0.3 ends the note. That
  // call moves no line and returns Pause, which parts two equal notes in a row.
  if (state.playing_time >= duration - dt / 2) {
    ++state.playing_note;
    state.playing_time = 0;
    if (static_cast<std::size_t>(state.playing_note) == state.melody.size()) {
      state.playing_note = 0;
      create_tonerain(state);
    }
    return Note::Pause;
  }
  state.playing_time += dt;
  if (NoteLine* line = current_line(state)) line->pressed = true;
  for (NoteLine& line : state.note_lines) line.falling(dt);
  return entry.note;
}

}  // namespace tonerain
