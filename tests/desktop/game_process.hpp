// Starts the real game (or any program) as a child with an environment of our choosing, and
// waits for it with a deadline so that a hang fails the test instead of stalling the suite.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "test_folder.hpp"

namespace buzz::desktop_testing {

namespace fs = std::filesystem;

using test_support::Ended;

inline std::string read_file(const fs::path& file) { return test_support::read_whole(file); }

// A child whose stdout and stderr go to files in `dir`, its stdin empty.
class Child : public test_support::ChildProcess {
 public:
  // `env` is the child's whole environment; it runs in `cwd` (`dir` when not given).
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const fs::path& dir, const std::optional<fs::path>& cwd = std::nullopt)
      : ChildProcess(launch(argv, env, dir, cwd)) {}

 private:
  static test_support::Launch launch(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env, const fs::path& dir,
                                     const std::optional<fs::path>& cwd) {
    static int count = 0;
    fs::create_directories(dir);
    ++count;
    return {argv,
            env,
            cwd ? *cwd : dir,
            test_support::Stream::null(),
            test_support::Stream::to_file(dir / ("out-" + std::to_string(count))),
            test_support::Stream::to_file(dir / ("err-" + std::to_string(count)))};
  }
};

// A quiet environment: no display, no sound card, nothing from the test's own environment, and a
// home and state folder inside the test's own folder.
inline std::vector<std::string> base_env() {
  std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin", "SDL_AUDIODRIVER=dummy"};
  for (std::string& v : test_support::own_homes(test_support::test_folder())) {
    env.push_back(std::move(v));
  }
  // The sanitizer pass's settings (and its list of system-library leaks) reach the game too.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

inline std::vector<std::string> with(std::vector<std::string> env,
                                     const std::vector<std::string>& more) {
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

// An X display number nobody uses: no socket and no lock file.
inline int free_display_number(int from) {
  for (int n = from; n < from + 300; ++n) {
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
        !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      return n;
    }
  }
  return -1;
}

// A folder of its own inside the test's folder (which goes when the test passes).
inline fs::path test_dir(const std::string& stem) { return test_support::test_folder(stem); }

}  // namespace buzz::desktop_testing
