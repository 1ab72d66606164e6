/*
 * Folds the state of a running game into one 64-bit number and writes such a number as hex text.
 * state_hash walks the App and passes its values to small helpers, one for each kind of structure,
 * which share one StateHasher. Wider values are broken into bytes, so everything ends in u8, the
 * only place the running hash changes. Since each step builds on the last, adding, dropping or
 * reordering a fed value changes the result, and hashes recorded before no longer match.
 */
#include "replay/state_hash.hpp"

#include <cstring>

#include "app.hpp"

namespace buzz::replay {

void StateHasher::bytes(std::string_view data) {
  for (const char c : data) u8(static_cast<std::uint8_t>(c));
}

void StateHasher::u8(std::uint8_t v) {
  // The exclusive-or must come before the multiplication: that order is what makes it FNV-1a. The
  // product wraps modulo 2^64, as unsigned arithmetic guarantees.
  hash_ ^= v;
  hash_ *= PRIME;
}

void StateHasher::u32(std::uint32_t v) {
  // 0x01020304 goes in as 04, 03, 02, 01.
  for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void StateHasher::u64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copied by its bytes (the browser's C++ library has no std::bit_cast).
void StateHasher::f64(double v) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  u64(bits);
}

std::uint64_t fnv1a64(std::string_view data) {
  // A fresh hasher for each call, so empty data gives OFFSET_BASIS.
  StateHasher h;
  h.bytes(data);
  return h.value();
}

namespace {

// Each part starts with a tag of its own, so that one part's values never pass for another's.
enum class Part : std::uint8_t {
  // These numbers are hashed themselves: a part inserted in the middle would shift the tags after
  // it and change the hashes.
  Screen = 1,
  Curtain,
  Countdown,
  Engine,
  Zumi,
  Gnatlings,
  Spotlight,
  Random,
  Absent = 0xff,
};

void part(StateHasher& h, Part p) { h.u8(static_cast<std::uint8_t>(p)); }

void vec(StateHasher& h, Vec2 v) {
  h.f64(v.x);
  h.f64(v.y);
}

void animation(StateHasher& h, const Animation& a) {
  h.i32(a.state);
  h.f64(a.time_count);
  h.f64(a.length);
  h.flag(a.end_of_animation);
}

void character(StateHasher& h, const Character& c) {
  h.f64(c.x);
  h.f64(c.y);
  h.f64(c.speed);
  vec(h, c.direction);
  h.flag(c.moving);
  h.u64(c.animator.selected_index());
  animation(h, c.animator.selected());
}

void engine(StateHasher& h, const tonerain::EngineState& e) {
  h.f64(e.score);
  h.i32(e.easy_add);
  h.flag(e.one_key_mode);
  h.i32(e.note_moe);
  h.f64(e.waiting);
  h.i32(tonerain::group_id(e.playing_bars));
  h.i32(tonerain::group_id(e.played_bars));
  h.flag(e.reprise);
  h.flag(e.playing_now);
  h.i32(e.playing_note);
  h.f64(e.playing_time);
  // The length goes in before the entries, so that a list's end is marked and its values cannot
  // run into the next list's.
  h.u64(e.melody.size());
  for (const tonerain::MelodyEntry& m : e.melody) {
    h.i32(static_cast<std::int32_t>(m.note));
    h.i32(m.value);
    h.i32(static_cast<std::int32_t>(m.key));
  }
  h.u64(e.note_lines.size());
  for (const tonerain::NoteLine& l : e.note_lines) {
    h.i32(l.position);
    h.f64(l.height);
    h.f64(l.y);
    h.flag(l.pressed);
    h.flag(l.failed);
  }
}

}  // namespace

std::uint64_t state_hash(const App& app) {
  StateHasher h;
  part(h, Part::Screen);
  h.i32(static_cast<std::int32_t>(app.game_state));
  // Its time counts on a result screen only, and starts again with the next one.
  if (app.game_state == GameState::Win || app.game_state == GameState::Lose) {
    h.f64(app.result_time);
  }
  h.flag(app.paused);
  h.i32(app.mouse_pos.x);
  h.i32(app.mouse_pos.y);
  h.i32(static_cast<std::int32_t>(app.current_note));
  const MenuSettings& m = app.menu.settings;
  h.flag(m.autoplay);
  h.f64(m.volume);
  h.flag(m.show_instruction);
  h.i32(m.instruction_page);

  part(h, Part::Curtain);
  h.i32(app.curtain.direction());
  h.f64(app.curtain.position_x);
  h.f64(app.curtain.speed);

  part(h, Part::Countdown);
  h.flag(app.session.has_value());
  if (app.session) {
    h.f64(app.session->time_left);
    h.flag(app.session->is_win);
  }
  h.f64(app.last_game.time_left);
  h.flag(app.last_game.is_win);

  part(h, Part::Engine);
  engine(h, app.engine);

  if (app.session) {
    part(h, Part::Zumi);
    character(h, app.session->zumi);
    part(h, Part::Gnatlings);
    h.u64(app.session->gnatlings.size());
    for (const Gnatling& g : app.session->gnatlings) {
      h.i32(g.type);
      vec(h, g.first_position);
      character(h, g);
    }
    if (app.spotlight) {
      part(h, Part::Spotlight);
      animation(h, app.spotlight->vignette);
      animation(h, app.spotlight->vignette_push);
      animation(h, app.spotlight->vignette_shrink);
    }
  } else {
    // One tag stands for Zumi, the swarm and the spotlight together.
    part(h, Part::Absent);
  }

  part(h, Part::Random);
  h.u32(app.random.seed());
  // The count tells apart two runs that look alike but have drawn differently.
  h.u64(app.random.draws());
  return h.value();
}

std::string hash_text(std::uint64_t hash) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text(16, '0');
  // Filled from the right, lowest four bits first: 0x2f puts 'f' at index 15 and '2' at 14, and
  // the zeros before them stay.
  for (int i = 15; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = DIGITS[hash & 0xf];
    hash >>= 4;
  }
  return text;
}

}  // namespace buzz::replay
