// The headless scenario driver: the game's own start-up, frame loop and event
// dispatch, fed by a script instead of a person and a clock.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app.hpp"
#include "replay/script.hpp"

namespace buzz::script {

// The whole state as one JSON object.
nlohmann::ordered_json state_json(const App& app);
// A sound started or faded in the given frame, as one JSON object.
nlohmann::ordered_json sound_json(std::uint64_t frame, const SoundEvent& sound);

class Driver {
 public:
  Driver(App& app, std::ostream& out);
  // Runs the script as its lines arrive; returns when it ends or the window is closed. Lines
  // already taken from the script (its header) run first.
  void run(std::istream& script, const std::vector<std::string>& read_ahead = {});

 private:
  void command(const std::string& line, int number);
  void shot(const std::string& file, int number);

  App& app_;
  std::ostream& out_;
  double dt_ = 1.0 / 60.0;
};

}  // namespace buzz::script
