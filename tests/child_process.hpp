// Starts a program (the game, the driver, Xvfb, xdotool) as a child of a test, and waits for it
// with a deadline, so that a hang fails the test instead of stalling the suite.
//
// A test program runs threads of its own (SDL's, the preloader's, the sanitizers'). A child made
// by fork() inherits their locks in whatever state they were at that instant, and one that builds
// a string or takes a lock before exec can wait for ever on a thread it does not have. So all the
// child needs (its arguments, its environment, its standard streams, its working folder) is made
// ready first, and posix_spawn starts it with nothing of ours running in between.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "test_folder.hpp"

extern char** environ;

namespace buzz::test_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file's text; empty when it cannot be read, as when it belongs to a process in /proc that
// ended while it was read (libstdc++ throws from the middle of the read then).
inline std::string read_whole(const fs::path& file) {
  try {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

// How a child ended.
struct Ended {
  bool hung = false;  // killed at the deadline
  bool exited = false;
  int code = -1;   // exit status when exited
  int signal = 0;  // the signal that ended it otherwise
  std::string out;
  std::string err;

  // For a failure message: "exited with 3", "killed by signal 11", "hung".
  std::string how() const {
    if (hung) return "hung (killed at the deadline)";
    if (exited) return "exited with " + std::to_string(code);
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
};

// Where one of the child's standard streams goes (or, for stdin, comes from).
struct Stream {
  enum class Kind { Null, File, Pipe, Stdout, Inherit };
  Kind kind = Kind::Null;
  fs::path file;

  static Stream null() { return {}; }
  static Stream to_file(fs::path f) { return {Kind::File, std::move(f)}; }
  static Stream pipe() { return {Kind::Pipe, {}}; }
  static Stream as_stdout() { return {Kind::Stdout, {}}; }  // stderr only: 2>&1
  static Stream inherit() { return {Kind::Inherit, {}}; }
};

struct Launch {
  std::vector<std::string> argv;  // argv[0] is the program's path: no search through PATH
  std::vector<std::string> env;   // the child's whole environment
  std::optional<fs::path> cwd;    // the test's own working folder when not given
  Stream in = Stream::null();
  Stream out = Stream::null();
  Stream err = Stream::null();
};

// This process's environment with `overrides` ("NAME=value") put in place of its own.
inline std::vector<std::string> environment_with(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  const auto overridden = [&](std::string_view var) {
    const std::string_view name = var.substr(0, var.find('='));
    for (const std::string& o : overrides) {
      if (std::string_view(o).substr(0, o.find('=')) == name) return true;
    }
    return false;
  };
  for (char** v = environ; *v; ++v) {
    if (!overridden(*v)) env.emplace_back(*v);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// A home and state folders inside `folder`, so that nothing a child does reaches the player's
// own (autoplay replays land in $XDG_STATE_HOME/buzzabout/replays).
inline std::vector<std::string> own_homes(const fs::path& folder) {
  for (const char* sub : {"home", "state", "config", "data", "cache"}) {
    fs::create_directories(folder / sub);
  }
  return {"HOME=" + (folder / "home").string(), "XDG_STATE_HOME=" + (folder / "state").string(),
          "XDG_CONFIG_HOME=" + (folder / "config").string(),
          "XDG_DATA_HOME=" + (folder / "data").string(),
          "XDG_CACHE_HOME=" + (folder / "cache").string(),
          // No session bus either: with none named, libdbus starts one through the X server,
          // forking a process that has threads, which under AddressSanitizer can hang the game
          // before its window shows (tests/sdl_test_drivers.cpp). A bus not there fails at once.
          "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/buzzabout-tests-have-no-bus"};
}

class ChildProcess {
 public:
  explicit ChildProcess(const Launch& launch) {
    if (launch.out.kind == Stream::Kind::File) out_file_ = launch.out.file;
    if (launch.err.kind == Stream::Kind::File) err_file_ = launch.err.file;
    if (launch.argv.empty()) throw std::invalid_argument("a child needs a program");
    // Everything the child is given is built here, before it exists.
    std::vector<char*> argv, envp;
    for (const std::string& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& v : launch.env) envp.push_back(const_cast<char*>(v.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const fs::path cwd = launch.cwd ? *launch.cwd : test_folder();
    const std::string cwd_text = cwd.string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> child_ends;  // the pipes' ends that belong to the child, closed here after
    std::vector<std::string> paths;
    paths.reserve(3);
    const auto plan = [&](const Stream& s, int fd, int& our_end) {
      switch (s.kind) {
        case Stream::Kind::Null:
          posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                           0);
          break;
        case Stream::Kind::File:
          paths.push_back(s.file.string());
          posix_spawn_file_actions_addopen(&actions, fd, paths.back().c_str(),
                                           fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC,
                                           0644);
          break;
        case Stream::Kind::Pipe: {
          // Both ends close on exec: only the dup2'ed copy reaches this child, and no other
          // child started meanwhile holds a pipe open (which would keep its reader from ever
          // seeing the end).
          int p[2];
          if (pipe2(p, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
          const int child_end = fd == 0 ? p[0] : p[1];
          our_end = fd == 0 ? p[1] : p[0];
          child_ends.push_back(child_end);
          posix_spawn_file_actions_adddup2(&actions, child_end, fd);
          break;
        }
        case Stream::Kind::Stdout:
          posix_spawn_file_actions_adddup2(&actions, 1, fd);
          break;
        case Stream::Kind::Inherit:
          break;
      }
    };
    plan(launch.in, 0, in_);
    plan(launch.out, 1, out_);
    plan(launch.err, 2, err_);
    posix_spawn_file_actions_addchdir_np(&actions, cwd_text.c_str());

    // The child starts with every signal at its default and none blocked, whatever this process
    // ignores or blocks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const int failed = posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    for (const int fd : child_ends) close(fd);
    if (failed != 0) {
      pid_ = -1;
      close_our_ends();
      throw std::system_error(failed, std::generic_category(), "cannot start " + launch.argv[0]);
    }
  }

  ~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close_our_ends();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // What the child wrote to its stderr file so far.
  std::string err_so_far() const { return err_file_.empty() ? "" : read_whole(err_file_); }

  // Writes to the child's stdin pipe; false once the child no longer reads it (it ended). A write
  // to a pipe nobody reads raises SIGPIPE, which would end the test program: it is held back here
  // and taken off again.
  bool write(std::string_view text) {
    if (in_ < 0) return false;
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    bool ok = true;
    while (!text.empty()) {
      const ssize_t n = ::write(in_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        if (errno == EPIPE) {
          const timespec now{};
          sigtimedwait(&pipe_signal, nullptr, &now);
        }
        break;
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
  }

  // Closes the child's stdin pipe: it reads the end of its input.
  void close_input() { close_fd(in_); }

  // The next line of the child's stdout pipe, without its '\n'; nothing at the end of the output
  // or when no line came within `deadline` (timed_out() then says so).
  std::optional<std::string> read_line(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      if (const auto nl = out_text_.find('\n'); nl != std::string::npos) {
        std::string line = out_text_.substr(0, nl);
        out_text_.erase(0, nl + 1);
        return line;
      }
      if (out_ < 0) return std::nullopt;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        timed_out_ = true;
        return std::nullopt;
      }
      pollfd p{out_, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
      if (ready > 0) take(out_, out_text_);
    }
  }
  bool timed_out() const { return timed_out_; }

  // Waits for the child to end, reading its pipes meanwhile; killed with SIGKILL at the deadline.
  // The output is what its pipes or files hold.
  Ended wait(std::chrono::milliseconds deadline = 20s) {
    Ended ended;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (done < 0 && errno != EINTR) break;
      if (std::chrono::steady_clock::now() > end) {
        ended.hung = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      // Reading the pipes while waiting: a child whose pipe is full would never end. Without
      // pipes the poll only paces the look at the child.
      read_pipes(std::chrono::milliseconds(10));
    }
    reaped_ = true;
    // What the child wrote is all in the pipes now; a grandchild holding them gets no wait.
    while (read_pipes(std::chrono::milliseconds(0))) {
    }
    close_our_ends();
    if (!ended.hung && WIFEXITED(status)) {
      ended.exited = true;
      ended.code = WEXITSTATUS(status);
    } else if (!ended.hung && WIFSIGNALED(status)) {
      ended.signal = WTERMSIG(status);
    }
    ended.out = std::move(out_text_);
    ended.err = std::move(err_text_);
    if (!out_file_.empty()) ended.out = read_whole(out_file_);
    if (!err_file_.empty()) ended.err = read_whole(err_file_);
    return ended;
  }

 private:
  // Reads what is there on the pipes within `timeout`; whether anything came.
  bool read_pipes(std::chrono::milliseconds timeout) {
    pollfd p[2];
    nfds_t n = 0;
    if (out_ >= 0) p[n++] = {out_, POLLIN, 0};
    if (err_ >= 0) p[n++] = {err_, POLLIN, 0};
    if (n == 0) {
      if (timeout.count() > 0) std::this_thread::sleep_for(timeout);
      return false;
    }
    if (poll(p, n, static_cast<int>(timeout.count())) <= 0) return false;
    bool got = false;
    for (nfds_t i = 0; i < n; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      got = true;
      if (p[i].fd == out_) {
        take(out_, out_text_);
      } else {
        take(err_, err_text_);
      }
    }
    return got;
  }

  // One read from a pipe; its end closes it.
  static void take(int& fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close_fd(fd);
    }
  }

  static void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  void close_our_ends() {
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  bool timed_out_ = false;
  int in_ = -1, out_ = -1, err_ = -1;  // our ends of the pipes
  std::string out_text_, err_text_;
  fs::path out_file_, err_file_;
};

}  // namespace buzz::test_support
