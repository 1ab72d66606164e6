// The error box on POSIX systems: SDL's, with its helper processes ended by a stop signal.
#include "system/error_box.hpp"

#include <SDL.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "system/stop_signals.hpp"

namespace buzz {

namespace {

// This process's children that are still running, read from /proc (none where there is none).
std::vector<pid_t> children_now() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    // "pid (command) state ppid ...": the command may hold spaces and parentheses. Read with
    // stdio: a process that ends while it is read makes the read fail (ESRCH), which a stream
    // would throw from the watcher thread.
    std::string stat;
    if (std::FILE* in = std::fopen((entry.path() / "stat").c_str(), "r")) {
      char buffer[512];
      const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
      std::fclose(in);
      stat.assign(buffer, got);
    }
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
    if (parent == self && state != 'Z') children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

}  // namespace

void show_error_box(const std::string& title, const std::string& message) {
  using namespace std::chrono_literals;
  catch_stop_signals();
  if (stop_signal() == 0) {
    // SDL shows the box from a child process (X11) or a helper program (Wayland) and waits for
    // it; killing the game alone would leave that child on screen. A watcher ends the children
    // that appeared with the box as soon as a stop signal comes, and SDL's wait then returns.
    const std::vector<pid_t> before = children_now();
    std::atomic<bool> closed{false};
    std::atomic<bool> watching{false};
    std::thread watcher([&] {
      watching = true;
      int polls_without_a_box = 0;
      while (!closed) {
        if (stop_signal() != 0) {
          bool killed = false;
          for (const pid_t child : children_now()) {
            if (std::find(before.begin(), before.end(), child) != before.end()) continue;
            kill(child, SIGKILL);
            killed = true;
          }
          // A box drawn in this very process (SDL could not fork) goes with the process.
          if (!killed && ++polls_without_a_box == 50) let_stop_signals_kill();
        }
        std::this_thread::sleep_for(20ms);
      }
    });
    // SDL forks the box's process from this one. A thread still starting at that moment may hold
    // a lock of the C library or of a sanitizer's run-time, and the box's process, which gets
    // only a copy of the lock, would wait on it for good: the box goes up once the watcher runs.
    while (!watching) std::this_thread::yield();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
    closed = true;
    watcher.join();
  }
  let_stop_signals_kill();
}

bool game_has_no_terminal() { return false; }  // a failed start is said on standard error

}  // namespace buzz
