// Stop requests on POSIX systems: SIGINT, SIGTERM and SIGHUP.
#include "platform/stop_signals.hpp"

#include <csignal>

namespace buzz {

namespace {

// Written by the signal handler, read by the frame loop: the one global the game has, since a
// handler can reach nothing else.
volatile std::sig_atomic_t caught_signal = 0;

extern "C" void on_stop_signal(int signal) { caught_signal = signal; }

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
