// Runs buzzabout-script as a child process: either a whole script at once, or
// interactively through pipes, reading its JSON lines back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace buzz::script_testing {

using nlohmann::json;

struct RunResult {
  int status = -1;
  std::vector<json> states;  // the answers to `state`, in order
  std::vector<json> sounds;  // every sound line, in order
  std::string err;
};

// A test's own folder. Process ids come round again: a folder of the same name met for the first
// time in this process is left over from an earlier run (it held screenshots, which the driver
// rightly refuses to write over), so it is emptied first.
inline std::filesystem::path temp_dir() {
  static std::set<std::filesystem::path> made;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() /
             ("buzz-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
              std::to_string(getpid()));
  if (made.insert(dir).second) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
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
// line by line, stderr kept. `shell_setup` runs in the driver's shell first (`ulimit -f 4;` to
// cap the file size).
inline RunResult run_script_on(const std::filesystem::path& data, const std::string& script,
                               const std::vector<std::string>& args = {},
                               const std::string& shell_setup = "") {
  const auto dir = temp_dir();
  const auto script_file = dir / "script.txt";
  const auto err_file = dir / "stderr.txt";
  std::ofstream(script_file, std::ios::binary) << script;
  std::string cmd = shell_setup + " exec '" + BUZZ_SCRIPT_EXE + "' --data '" + data.string() +
                    "' --shots '" + shots_dir().string() + "'";
  for (const auto& a : args) cmd += " " + a;
  cmd += " '" + script_file.string() + "' 2>'" + err_file.string() + "'";
  RunResult r;
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) throw std::runtime_error("cannot start the driver");
  std::string line;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c == '\n') {
      sort_line(line, r);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  sort_line(line, r);
  const int status = pclose(out);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(err_file);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

// Runs a whole script on the data folder the build made.
inline RunResult run_script(const std::string& script, const std::vector<std::string>& args = {}) {
  return run_script_on(BUZZ_DATA_DIR, script, args);
}

// The driver on the other end of two pipes, for scripts that decide as they go.
class LiveDriver {
 public:
  explicit LiveDriver(const std::vector<std::string>& args = {}) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      std::vector<std::string> argv_s{BUZZ_SCRIPT_EXE, "--data", BUZZ_DATA_DIR};
      argv_s.insert(argv_s.end(), args.begin(), args.end());
      argv_s.push_back("-");
      std::vector<char*> argv;
      for (auto& a : argv_s) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
  }

  ~LiveDriver() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

  LiveDriver(const LiveDriver&) = delete;
  LiveDriver& operator=(const LiveDriver&) = delete;

  void send(const std::string& line) {
    std::fputs((line + "\n").c_str(), in_);
    std::fflush(in_);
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
  std::string read_line() {
    std::string line;
    for (int c; (c = std::fgetc(out_)) != EOF;) {
      if (c == '\n') return line;
      line.push_back(static_cast<char>(c));
    }
    throw std::runtime_error("the driver ended early");
  }

  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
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
