#include "start_up_errors.hpp"

#include <SDL.h>
#include <strings.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

namespace buzz {

namespace {

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

bool is_headless(std::string_view driver) {
  return strcasecmp(std::string(driver).c_str(), "offscreen") == 0 ||
         strcasecmp(std::string(driver).c_str(), "dummy") == 0;
}

// Whether the comma-separated list names the driver (SDL compares names without case).
bool names(const char* list, std::string_view driver) {
  if (!is_set(list)) return false;
  std::string_view rest = list;
  while (true) {
    const auto comma = rest.find(',');
    const std::string item(rest.substr(0, comma));
    if (strcasecmp(item.c_str(), std::string(driver).c_str()) == 0) return true;
    if (comma == std::string_view::npos) return false;
    rest.remove_prefix(comma + 1);
  }
}

// Which display did not answer, as the player set it.
std::string unanswered(const DisplayEnv& env) {
  if (is_set(env.display) && is_set(env.wayland_display)) {
    return std::string("the displays ") + env.display + " (DISPLAY) and " + env.wayland_display +
           " (WAYLAND_DISPLAY) did not answer";
  }
  if (is_set(env.display)) return std::string("the display ") + env.display + " did not answer";
  return std::string("the Wayland display ") + env.wayland_display + " did not answer";
}

// Written by the signal handler, read by the frame loop: the one global the game has, since a
// handler can reach nothing else.
volatile std::sig_atomic_t caught_signal = 0;

extern "C" void on_stop_signal(int signal) { caught_signal = signal; }

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

// This process's children that are still running, read from /proc.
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
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    std::ifstream in(entry.path() / "stat");
    const std::string stat{std::istreambuf_iterator<char>(in), {}};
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

std::optional<std::string> display_problem(const char* current_driver, const char* video_error,
                                           const DisplayEnv& env) {
  if (current_driver != nullptr &&
      (!is_headless(current_driver) || names(env.video_driver, current_driver))) {
    return std::nullopt;
  }
  const bool no_display_set = !is_set(env.display) && !is_set(env.wayland_display);
  if (current_driver == nullptr) {
    const std::string why = is_set(video_error) ? video_error : "unknown reason";
    if (is_set(env.video_driver)) {
      return std::string("cannot start the video driver ") + env.video_driver + ": " + why;
    }
    if (no_display_set) return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return unanswered(env) + " (" + why + ")";
  }
  if (no_display_set) return "no display: DISPLAY and WAYLAND_DISPLAY are not set";
  return unanswered(env);
}

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal : stop_signals) sigaction(signal, &action, nullptr);
}

int stop_signal() { return caught_signal; }

void let_stop_signals_kill() {
  for (const int signal : stop_signals) std::signal(signal, SIG_DFL);
  if (const int signal = caught_signal; signal != 0) std::raise(signal);
}

void show_error_box(const std::string& message) {
  using namespace std::chrono_literals;
  catch_stop_signals();
  if (stop_signal() == 0) {
    // SDL shows the box from a child process (X11) or a helper program (Wayland) and waits for
    // it; killing the game alone would leave that child on screen. A watcher ends the children
    // that appeared with the box as soon as a stop signal comes, and SDL's wait then returns.
    const std::vector<pid_t> before = children_now();
    std::atomic<bool> closed{false};
    std::thread watcher([&] {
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
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Buzzabout", message.c_str(), nullptr);
    closed = true;
    watcher.join();
  }
  let_stop_signals_kill();
}

}  // namespace buzz
