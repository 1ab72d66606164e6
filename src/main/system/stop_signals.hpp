// The requests to stop that come from outside the game: SIGINT, SIGTERM and SIGHUP on POSIX
// systems, the console's Ctrl+C, Ctrl+Break and close events on Windows. One implementation
// per system (system/posix/, system/windows/).
#pragma once

namespace buzz {

// Sets a flag the frame loop reads instead of ending the game at once (SDL is told to keep its
// own handlers out, which would turn them into a quit event that a message box never reads). A
// second request ends the game at once, as the request's default action would.
void catch_stop_signals();
// The stop request caught so far as a signal number (SIGINT, SIGTERM, ...), or 0: the one
// question the frame loop and start-up ask.
int stop_signal();
// Gives the stop requests back their default action, so they end the program wherever it is
// waiting; one already caught ends it now, as that request would have.
void let_stop_signals_kill();

}  // namespace buzz
