// Stop requests on Windows: the console's Ctrl+C and Ctrl+Break, and its close, log-off and
// shut-down events, told as SIGINT, SIGBREAK and SIGTERM.
#include "system/stop_signals.hpp"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace buzz {

namespace {

// Written by the console's handler thread, read by the frame loop.
std::atomic<int> caught_signal{0};

// A second Ctrl+C or Ctrl+Break, the player's insisting on a game that has not ended, goes on to
// the console's own handler, which ends the program at once.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      if (caught_signal != 0) return FALSE;
      caught_signal = SIGINT;
      return TRUE;
    case CTRL_BREAK_EVENT:
      if (caught_signal != 0) return FALSE;
      caught_signal = SIGBREAK;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      caught_signal = SIGTERM;
      // Windows ends the process as soon as this returns: the frame loop gets a moment to stop
      // and finish its recordings first (the process ends with it; Windows allows five seconds).
      Sleep(4000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void catch_stop_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

int stop_signal() { return caught_signal; }

void let_stop_signals_kill() {
  SetConsoleCtrlHandler(on_console_event, FALSE);
  // As the console's own handler ends a program on Ctrl+C.
  if (caught_signal != 0) ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace buzz
