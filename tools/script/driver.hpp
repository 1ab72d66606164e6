// The headless scenario driver: the game's own start-up, frame loop and event
// dispatch, fed by a script instead of a person and a clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app.hpp"
#include "system/files.hpp"
#include "replay/drift.hpp"
#include "replay/recorder.hpp"
#include "replay/script.hpp"

namespace buzz::script {

// The whole state as one JSON object.
nlohmann::ordered_json state_json(const App& app);
// A sound started or faded in the given frame, as one JSON object.
nlohmann::ordered_json sound_json(std::uint64_t frame, const SoundEvent& sound);
// Where a replay drifted from its game, in the given frame, as one JSON object.
nlohmann::ordered_json drift_json(std::uint64_t frame, const replay::Drift& drift);

// Where the driver's screenshots go: only into the folder its caller named (--shots DIR), only
// under plain file names, never through a link and never over a file this run did not make. A
// script is often someone else's (a replay sent with a bug report); its `shot` lines cannot
// reach anything else.
class ShotFolder {
 public:
  // No folder: every `shot` is refused.
  ShotFolder() = default;
  // Opens the folder; throws std::runtime_error naming it when it cannot.
  explicit ShotFolder(const std::filesystem::path& dir);
  ShotFolder(const ShotFolder&) = delete;
  ShotFolder& operator=(const ShotFolder&) = delete;

  // Writes the picture's bytes under `name`; throws ScriptError naming the line.
  void write(const std::string& name, const std::string& bytes, int line);

 private:
  std::unique_ptr<Folder> folder_;
  std::set<std::string> made_;  // the names this run wrote
};

class Driver {
 public:
  Driver(App& app, std::ostream& out, ShotFolder& shots);
  // Runs the commands as their lines arrive; returns when they end or the window is closed.
  void run(CommandStream& commands);
  // Writes what is played into `recorder` too (--record FILE): its frames and events as it
  // watches the game, and the set-up lines the script runs. Before run().
  void record_into(replay::Recorder& recorder);

  // Where a warning goes (a replay that drifted from its game): stderr in the program.
  std::function<void(const std::string&)> warn = [](const std::string&) {};

 private:
  void command(const Command& command);
  void shot(const std::string& file, int number);

  App& app_;
  std::ostream& out_;
  ShotFolder& shots_;
  double dt_ = 1.0 / 60.0;
  replay::DriftCheck drift_;
  replay::Recorder* recorder_ = nullptr;
};

}  // namespace buzz::script
