// Starts the real game (or any program) as a child with an environment of our choosing, and
// waits for it with a deadline so that a hang fails the test instead of stalling the suite.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace buzz::desktop_testing {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Ended {
  bool hung = false;  // killed at the deadline
  bool exited = false;
  int code = -1;   // exit status when exited
  int signal = 0;  // the signal that ended it otherwise
  std::string out;
  std::string err;
};

class Child {
 public:
  // `env` is the child's whole environment; `dir` receives its stdout and stderr files.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const fs::path& dir, const fs::path& cwd = fs::temp_directory_path())
      : out_(dir / ("out-" + std::to_string(++count_))),
        err_(dir / ("err-" + std::to_string(count_))) {
    fs::create_directories(dir);
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> args, vars;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
      args.push_back(nullptr);
      vars.push_back(nullptr);
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      if (out < 0 || err < 0 || in < 0 || chdir(cwd.c_str()) != 0) _exit(126);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      execve(args[0], args.data(), vars.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  std::string err_so_far() const { return read_file(err_); }

  Ended wait(std::chrono::seconds deadline = std::chrono::seconds(20)) {
    Ended ended;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ended.hung = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reaped_ = true;
    if (!ended.hung && WIFEXITED(status)) {
      ended.exited = true;
      ended.code = WEXITSTATUS(status);
    } else if (!ended.hung && WIFSIGNALED(status)) {
      ended.signal = WTERMSIG(status);
    }
    ended.out = read_file(out_);
    ended.err = read_file(err_);
    return ended;
  }

 private:
  static inline int count_ = 0;
  fs::path out_, err_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// A quiet environment: no display, no sound card, nothing from the test's own environment.
inline std::vector<std::string> base_env() {
  std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin", "SDL_AUDIODRIVER=dummy"};
  if (const char* home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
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

// A fresh folder for one test. Process ids come round again: a folder of the same name can only
// be left over from an earlier run, so it goes first.
inline fs::path test_dir(const std::string& stem) {
  static int count = 0;
  const fs::path dir =
      fs::temp_directory_path() /
      ("buzz-" + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  fs::remove_all(dir);
  return dir;
}

}  // namespace buzz::desktop_testing
