// Runs buzzabout-script as a child process: either a whole script at once, or
// interactively through pipes, reading its JSON lines back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "test_folder.hpp"

namespace buzz::script_testing {

using nlohmann::json;

struct RunResult {
  int status = -1;
  std::vector<json> states;  // the answers to `state`, in order
  std::vector<json> sounds;  // every sound line, in order
  std::string err;
};

using test_support::Ended;

// How long a driver run may take before it counts as hung (and is killed): far beyond the longest
// script here, under the sanitizers too.
inline constexpr std::chrono::seconds DRIVER_DEADLINE{240};

// A test's own folder, gone when the test passes (test_folder.hpp).
inline std::filesystem::path temp_dir() { return test_support::test_folder(); }

// The environment a driver or game started by a test gets: this one's, with a home and state
// folder inside the test's own.
inline std::vector<std::string> child_env(const std::vector<std::string>& more = {}) {
  std::vector<std::string> overrides = test_support::own_homes(temp_dir());
  overrides.insert(overrides.end(), more.begin(), more.end());
  return test_support::environment_with(overrides);
}

// Runs a program with the given arguments and waits for it; its stdout and stderr together are
// `out`. A child still running at the deadline is killed and counts as hung.
inline Ended run_program(const std::vector<std::string>& argv,
                         const std::optional<std::filesystem::path>& cwd = std::nullopt,
                         const std::vector<std::string>& more_env = {},
                         std::chrono::seconds deadline = DRIVER_DEADLINE) {
  test_support::ChildProcess child({argv, child_env(more_env), cwd, test_support::Stream::null(),
                                    test_support::Stream::pipe(),
                                    test_support::Stream::as_stdout()});
  return child.wait(deadline);
}

inline void sort_line(const std::string& line, RunResult& r) {
  if (line.empty()) return;
  json j = json::parse(line);
  if (j.contains("sound")) {
    r.sounds.push_back(std::move(j));
  } else {
    r.states.push_back(std::move(j));
  }
}

// The folder a test's screenshots go to (`--shots`): `shot NAME` writes shots_dir() / NAME.
inline std::filesystem::path shots_dir() {
  const auto dir = temp_dir() / "shots";
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs a whole script on the given data folder, its shots going to shots_dir(); stdout parsed
// line by line, stderr kept. `shell_setup` runs in a shell that then becomes the driver
// (`ulimit -f 4;` to cap the file size).
inline RunResult run_script_on(const std::filesystem::path& data, const std::string& script,
                               const std::vector<std::string>& args = {},
                               const std::string& shell_setup = "") {
  const auto dir = temp_dir();
  const auto script_file = dir / "script.txt";
  const auto err_file = dir / "stderr.txt";
  std::ofstream(script_file, std::ios::binary) << script;
  std::vector<std::string> argv{BUZZ_SCRIPT_EXE, "--data", data.string(), "--shots",
                                shots_dir().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(script_file.string());
  if (!shell_setup.empty()) {
    // The driver's own arguments stay words of their own: "$0" "$@" in the shell.
    argv.insert(argv.begin(), {"/bin/sh", "-c", shell_setup + " exec \"$0\" \"$@\""});
  }
  test_support::ChildProcess child({argv, child_env(), std::nullopt, test_support::Stream::null(),
                                    test_support::Stream::pipe(),
                                    test_support::Stream::to_file(err_file)});
  const Ended ended = child.wait(DRIVER_DEADLINE);
  RunResult r;
  std::istringstream out(ended.out);
  for (std::string line; std::getline(out, line);) sort_line(line, r);
  r.status = ended.exited ? ended.code : -1;
  r.err = ended.err;
  if (!ended.exited) ADD_FAILURE() << "the driver " << ended.how() << ": " << ended.err;
  return r;
}

// Runs a whole script on the data folder the build made.
inline RunResult run_script(const std::string& script, const std::vector<std::string>& args = {}) {
  return run_script_on(BUZZ_DATA_DIR, script, args);
}

// The driver on the other end of two pipes, for scripts that decide as they go.
class LiveDriver {
 public:
  // How long one answer may take.
  static constexpr std::chrono::seconds ANSWER_DEADLINE{120};

  explicit LiveDriver(const std::vector<std::string>& args = {})
      : child_({argv_of(args), child_env(), std::nullopt, test_support::Stream::pipe(),
                test_support::Stream::pipe(), test_support::Stream::inherit()}) {}

  ~LiveDriver() {
    child_.close_input();
    const Ended ended = child_.wait(ANSWER_DEADLINE);
    if (ended.hung) ADD_FAILURE() << "the driver did not end after its input did";
  }

  LiveDriver(const LiveDriver&) = delete;
  LiveDriver& operator=(const LiveDriver&) = delete;

  void send(const std::string& line) {
    if (!child_.write(line + "\n")) throw std::runtime_error("the driver ended early");
  }

  // Sends `state` and reads up to its answer; sound lines on the way are kept.
  json state() {
    send("state");
    for (;;) {
      std::string line = read_line();
      json j = json::parse(line);
      if (j.contains("sound")) {
        sounds.push_back(std::move(j));
      } else {
        return j;
      }
    }
  }

  std::vector<json> sounds;

 private:
  static std::vector<std::string> argv_of(const std::vector<std::string>& args) {
    std::vector<std::string> argv{BUZZ_SCRIPT_EXE, "--data", BUZZ_DATA_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("-");
    return argv;
  }

  std::string read_line() {
    if (auto line = child_.read_line(ANSWER_DEADLINE)) return *line;
    if (child_.timed_out()) {
      throw std::runtime_error("the driver gave no answer within " +
                               std::to_string(ANSWER_DEADLINE.count()) + " s");
    }
    throw std::runtime_error("the driver ended early");
  }

  test_support::ChildProcess child_;
};

// Sound lines of one kind ("play" or "fade") for one sound name.
inline std::vector<json> sounds_of(const RunResult& r, const std::string& name,
                                   const std::string& what = "play") {
  std::vector<json> out;
  for (const json& s : r.sounds) {
    if (s["sound"] == name && s["do"] == what) out.push_back(s);
  }
  return out;
}

// A menu button of a state line, by key.
inline const json& button_of(const json& state, const std::string& key) {
  for (const json& b : state["buttons"]) {
    if (b["key"] == key) return b;
  }
  throw std::out_of_range("no button " + key);
}

inline int count_sounds(const std::vector<json>& sounds, const std::string& name,
                        const std::string& what) {
  int n = 0;
  for (const auto& s : sounds) n += (s["sound"] == name && s["do"] == what);
  return n;
}

}  // namespace buzz::script_testing
