// The headless scenario driver: the game's own start-up, frame loop and event
// dispatch, fed by a script instead of a person and a clock.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app.hpp"

namespace buzz::script {

// Limits on what one line may ask for: a frame time beyond MAX_DT seconds is no frame the game
// can have, and MAX_FRAMES keeps one line from holding a run for hours.
inline constexpr double MAX_DT = 10.0;
inline constexpr int MAX_FRAMES = 10'000'000;

// The text with every control byte and every byte that is not valid UTF-8 shown as \xNN, so that
// a script's bytes reach no terminal raw. Valid UTF-8 text (Cyrillic file names) is kept.
std::string printable(const std::string& text);

// A script line that cannot be run: reported as "line N: reason", exit status 2.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason)
      : std::runtime_error("line " + std::to_string(line) + ": " + printable(reason)) {}
};

// The whole state as one JSON object.
nlohmann::ordered_json state_json(const App& app);

class Driver {
 public:
  Driver(App& app, std::ostream& out);
  // Runs the script as its lines arrive; returns when it ends or the window is closed.
  void run(std::istream& script);

 private:
  void command(const std::string& line, int number);
  void shot(const std::string& file, int number);

  App& app_;
  std::ostream& out_;
  double dt_ = 1.0 / 60.0;
};

}  // namespace buzz::script
