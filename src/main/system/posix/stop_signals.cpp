// Stop requests on POSIX systems: SIGINT, SIGTERM and SIGHUP.
#include "system/stop_signals.hpp"

#include <csignal>

namespace buzz {

namespace {

// Written by the signal handler, read by the frame loop: the one global the game has, since a
// handler can reach nothing else.
volatile std::sig_atomic_t caught_signal = 0;

// The first request is the frame loop's to answer; a second one, the player's insisting on a game
// that has not ended, ends it at once by that signal's default action (only async-signal-safe
// calls here: sigaction and raise; the signal is held until the handler returns).
extern "C" void on_stop_signal(int signal) {
  if (caught_signal != 0) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    return;
  }
  caught_signal = signal;
}

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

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

}  // namespace buzz
