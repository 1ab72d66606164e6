/*
 * Turns `set` lines into changes to the game and the game's state back into such lines, both
 * through the one table FIELDS. parse_set_up finds the entry, counts the words and hands them to
 * its reader, which checks the values at once, while the line number is known, and returns a
 * closure holding only the checked values. The closure touches an App only when the caller runs
 * it. set_up_lines goes the other way, calling the writers in table order. A reader and its writer
 * must therefore agree on the wording of a line.
 */
#include "replay/game_set_up.hpp"

#include <algorithm>
#include <array>

#include "app.hpp"
#include "menu/instructions.hpp"

namespace buzz::script {

namespace {

using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;

const char* on(bool b) { return b ? "1" : "0"; }

// Both limits are allowed: with 0 and 1, a value of 1 is returned unchanged and 1.01 throws.
double in_range(double value, double low, double high, const char* what, int line) {
  if (value < low || value > high) {
    throw ScriptError(
        line, std::string(what) + " lies within " + number_text(low) + " and " + number_text(high));
  }
  return value;
}

// The menu's buttons and the pages' buttons, by key: the same tables every menu starts with.
bool is_button_key(const std::string& key) {
  // Built once, at the first call, and used only for its keys, so a name can be checked while
  // parsing, when there is no App to ask.
  static const Menu menu = make_menu();
  for (const ButtonTable* table : {&menu.buttons, &menu.instruction_buttons}) {
    for (const auto& entry : *table) {
      if (entry.first == key) return true;
    }
  }
  return false;
}

// Finds the button in the live menu and returns a reference into its table, so that the caller
// changes the game itself. An unknown key here is a mistake in the program, not in the script,
// hence no ScriptError.
Button& button(App& app, const std::string& key) {
  for (ButtonTable* table : {&app.menu.buttons, &app.menu.instruction_buttons}) {
    for (auto& [name, b] : *table) {
      if (name == key) return b;
    }
  }
  throw std::logic_error("no button " + key);  // is_button_key checked it
}

// Ties a script word to a member of Spotlight rather than to an object, so that one table serves
// the reader and the writer for whichever Spotlight the App holds at the time.
struct SpotlightPart {
  const char* name;
  Animation Spotlight::*animation;
};
constexpr std::array<SpotlightPart, 3> SPOTLIGHT_PARTS{{{"loop", &Spotlight::vignette},
                                                        {"push", &Spotlight::vignette_push},
                                                        {"shrink", &Spotlight::vignette_shrink}}};

// `#` starts a comment, so a sharp is written with an s: ds4 for d#4.
std::string note_word(tonerain::Note note) {
  std::string name{tonerain::note_name(note)};
  std::replace(name.begin(), name.end(), '#', 's');
  return name;
}

SetUp read_easy(const Args& a, int n) {
  const bool b = parse_switch(a[0], n);
  // The switch is stored as an amount: 1 becomes EASY_ADD and 0 becomes 0. write_easy turns any
  // amount but 0 back into 1.
  return [b](App& app) { app.engine.easy_add = b ? tonerain::EASY_ADD : 0; };
}
void write_easy(const App& app, Lines& out) {
  out.push_back(std::string("set easy ") + on(app.engine.easy_add != 0));
}

SetUp read_one_key(const Args& a, int n) {
  const bool b = parse_switch(a[0], n);
  return [b](App& app) { app.engine.one_key_mode = b; };
}
void write_one_key(const App& app, Lines& out) {
  out.push_back(std::string("set one_key ") + on(app.engine.one_key_mode));
}

SetUp read_autoplay(const Args& a, int n) {
  const bool b = parse_switch(a[0], n);
  return [b](App& app) { app.menu.settings.autoplay = b; };
}
void write_autoplay(const App& app, Lines& out) {
  out.push_back(std::string("set autoplay ") + on(app.menu.settings.autoplay));
}

SetUp read_volume(const Args& a, int n) {
  const double v = in_range(parse_number(a[0], n), LOWEST_VOLUME, HIGHEST_VOLUME, "a volume", n);
  return [v](App& app) { app.menu.settings.volume = v; };
}
void write_volume(const App& app, Lines& out) {
  out.push_back("set volume " + number_text(app.menu.settings.volume));
}

SetUp read_instructions(const Args& a, int n) {
  const bool b = parse_switch(a[0], n);
  return [b](App& app) { app.menu.settings.show_instruction = b; };
}
void write_instructions(const App& app, Lines& out) {
  out.push_back(std::string("set instructions ") + on(app.menu.settings.show_instruction));
}

SetUp read_page(const Args& a, int n) {
  const int page = parse_int(a[0], n);
  // Pages count from 1, so the last valid one is INSTRUCTION_PAGES itself.
  if (page < 1 || page > INSTRUCTION_PAGES) {
    throw ScriptError(n, "a page lies within 1 and " + std::to_string(INSTRUCTION_PAGES));
  }
  return [page](App& app) { app.menu.settings.instruction_page = page; };
}
void write_page(const App& app, Lines& out) {
  out.push_back("set page " + std::to_string(app.menu.settings.instruction_page));
}

SetUp read_pointer(const Args& a, int n) {
  const Point p{parse_int(a[0], n), parse_int(a[1], n)};
  return [p](App& app) { app.mouse_pos = p; };
}
void write_pointer(const App& app, Lines& out) {
  out.push_back("set pointer " + std::to_string(app.mouse_pos.x) + " " +
                std::to_string(app.mouse_pos.y));
}

SetUp read_hover(const Args& a, int n) {
  const std::string key = a[0];
  // Checked now because the change runs later, when button() could only throw a logic_error that
  // names no script line.
  if (!is_button_key(key)) throw ScriptError(n, "no button " + quote(key));
  const bool b = parse_switch(a[1], n);
  return [key, b](App& app) { button(app, key).hover = b; };
}
// Only the hovered buttons: a fresh menu has none.
void write_hover(const App& app, Lines& out) {
  for (const ButtonTable* table : {&app.menu.buttons, &app.menu.instruction_buttons}) {
    for (const auto& [key, b] : *table) {
      if (b.hover) out.push_back("set hover " + key + " 1");
    }
  }
}

SetUp read_note(const Args& a, int n) {
  // Compares with the word write_note would produce, so that reading and writing cannot drift
  // apart: ds4 matches, d#4 does not.
  for (tonerain::Note note : tonerain::all_notes) {
    if (note_word(note) == a[0]) return [note](App& app) { app.current_note = note; };
  }
  throw ScriptError(n, "no note " + quote(a[0]));
}
void write_note(const App& app, Lines& out) {
  out.push_back("set note " + note_word(app.current_note));
}

SetUp read_score(const Args& a, int n) {
  // The note track draws the score as a bar; nothing outside the game's range fits it.
  const double v = in_range(parse_number(a[0], n), LOWEST_SCORE, HIGHEST_SCORE, "a score", n);
  return [v](App& app) { app.engine.score = v; };
}

SetUp read_time_left(const Args& a, int n) {
  const double v =
      in_range(parse_number(a[0], n), LOWEST_TIME_LEFT, HIGHEST_TIME_LEFT, "a time left", n);
  // Unlike its neighbours this goes through set_time_left instead of storing the number itself.
  return [v](App& app) { set_time_left(app, v); };
}
void write_time_left(const App& app, Lines& out) {
  out.push_back("set time_left " + number_text(app.last_game.time_left));
}

SetUp read_is_win(const Args& a, int n) {
  const bool b = parse_switch(a[0], n);
  return [b](App& app) { app.last_game.is_win = b; };
}
void write_is_win(const App& app, Lines& out) {
  out.push_back(std::string("set is_win ") + on(app.last_game.is_win));
}

// Takes the part, its frame, the time counted and the end switch: `set spotlight push 0 0.5 1`
// puts vignette_push at frame 0 with time_count 0.5 and end_of_animation true.
SetUp read_spotlight(const Args& a, int n) {
  const auto part = std::find_if(SPOTLIGHT_PARTS.begin(), SPOTLIGHT_PARTS.end(),
                                 [&](const SpotlightPart& p) { return a[0] == p.name; });
  if (part == SPOTLIGHT_PARTS.end()) {
    throw ScriptError(n, "the spotlight's parts are loop, push and shrink");
  }
  // SPOTLIGHT_FRAMES is the bound for all three parts, as no animation is at hand yet; the closure
  // narrows it to the part's own frames.
  const int state = parse_int(a[1], n);
  if (state < 0 || state >= SPOTLIGHT_FRAMES) {
    throw ScriptError(
        n, "a spotlight frame lies within 0 and " + std::to_string(SPOTLIGHT_FRAMES - 1));
  }
  const double time = parse_number(a[2], n);
  const bool end = parse_switch(a[3], n);
  return [member = part->animation, state, time, end](App& app) {
    // A game without a spotlight ignores the line, just as write_spotlight writes none for it.
    if (!app.spotlight) return;
    Animation& animation = (*app.spotlight).*member;
    // Keeps the index inside this animation: if it has 10 frames, a state of 12 becomes 9.
    animation.state = std::min(state, animation.frame_count() - 1);
    animation.time_count = time;
    animation.end_of_animation = end;
  };
}
void write_spotlight(const App& app, Lines& out) {
  if (!app.spotlight) return;
  for (const SpotlightPart& part : SPOTLIGHT_PARTS) {
    const Animation& a = (*app.spotlight).*(part.animation);
    out.push_back(std::string("set spotlight ") + part.name + " " + std::to_string(a.state) + " " +
                  number_text(a.time_count) + " " + on(a.end_of_animation));
  }
}

// The order here is the order of the recorded lines. The number after each reader must cover every
// a[i] it uses, since parse_set_up checks the count and the readers do not. The array's size has
// to match the entries: a spare slot would be filled with null pointers, and the search would
// compare a word with a null name.
constexpr std::array<SetUpField, 13> FIELDS{{
    {"easy", "B", read_easy, 1, write_easy},
    {"one_key", "B", read_one_key, 1, write_one_key},
    {"autoplay", "B", read_autoplay, 1, write_autoplay},
    {"volume", "V", read_volume, 1, write_volume},
    {"instructions", "B", read_instructions, 1, write_instructions},
    {"page", "N", read_page, 1, write_page},
    {"pointer", "X Y", read_pointer, 2, write_pointer},
    {"hover", "KEY B", read_hover, 2, write_hover},
    {"note", "NAME", read_note, 1, write_note},
    {"time_left", "V", read_time_left, 1, write_time_left},
    {"is_win", "B", read_is_win, 1, write_is_win},
    {"spotlight", "PART STATE TIME END", read_spotlight, 4, write_spotlight},
    {"score", "V", read_score, 1, nullptr},
}};

std::string field_names() {
  std::string names;
  for (const SetUpField& f : FIELDS) names += std::string(names.empty() ? "" : ", ") + f.name;
  return names;
}

}  // namespace

// The table lives as long as the program, so the span never dangles.
std::span<const SetUpField> set_up_fields() { return FIELDS; }

// w[0] is the word `set` itself and is not looked at. `set pointer 10 20` has 4 words, 4 - 2 = 2
// matches the entry's count, and the reader gets "10" and "20".
SetUp parse_set_up(const std::vector<std::string>& w, int n) {
  if (w.size() < 2) throw ScriptError(n, "expected 'set NAME VALUE…' (" + field_names() + ")");
  for (const SetUpField& f : FIELDS) {
    if (w[1] != f.name) continue;
    if (w.size() - 2 != static_cast<std::size_t>(f.argument_count)) {
      throw ScriptError(n, std::string("expected 'set ") + f.name + " " + f.arguments + "'");
    }
    return f.read(Args(w.begin() + 2, w.end()), n);
  }
  throw ScriptError(n, "no field " + quote(w[1]) + " can be set (" + field_names() + ")");
}

std::vector<std::string> set_up_lines(const App& app) {
  std::vector<std::string> lines;
  for (const SetUpField& f : FIELDS) {
    // The score has no writer: a script may set it, but a recording leaves it out.
    if (f.write) f.write(app, lines);
  }
  return lines;
}

}  // namespace buzz::script
