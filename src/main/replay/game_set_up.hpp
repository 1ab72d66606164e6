// The game's settable state, described once: every field a script may set with `set NAME ...`,
// how its line is read and checked, what it changes, and how the recorder writes it from the
// state a game starts in. The parser, the recorder and the soak's checks all use this table, so
// a new field is one entry here.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/session.hpp"
#include "replay/script_text.hpp"

namespace buzz {
struct App;
}

namespace buzz::script {

// The ranges the fields keep to (and the game with them). A countdown stops at most one frame
// below zero, and no frame is longer than MAX_DT.
inline constexpr double LOWEST_VOLUME = 0, HIGHEST_VOLUME = 1;
inline constexpr double LOWEST_SCORE = 0, HIGHEST_SCORE = 100;
inline constexpr double LOWEST_TIME_LEFT = -MAX_DT, HIGHEST_TIME_LEFT = GAME_TIME;

// A change a set-up line makes to the game.
using SetUp = std::function<void(App&)>;

struct SetUpField {
  const char* name;       // the word after `set`
  const char* arguments;  // for messages: "B", "V", "X Y", …
  // Reads the words after the name (already counted) into its change; throws ScriptError.
  SetUp (*read)(const std::vector<std::string>& args, int line);
  int argument_count;
  // Appends the lines that give a game `app`'s value of this field; null for a field a game's
  // recording does not start from (the score, which every game starts at 0).
  void (*write)(const App& app, std::vector<std::string>& lines);
};

// Every field, in the order a game's recording writes them.
std::span<const SetUpField> set_up_fields();

// Reads `set NAME ARGS…` (its words); throws ScriptError for an unknown field or a bad value.
SetUp parse_set_up(const std::vector<std::string>& words, int line);

// The set-up lines that put a fresh game back in the state `app` is in now.
std::vector<std::string> set_up_lines(const App& app);

}  // namespace buzz::script
