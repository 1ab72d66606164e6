// The error box on Windows: SDL's, which is MessageBoxW in this process.
#include "system/error_box.hpp"

#include <SDL.h>

#include "system/stop_signals.hpp"

namespace buzz {

void show_error_box(const std::string& title, const std::string& message) {
  catch_stop_signals();
  if (stop_signal() == 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
  }
  let_stop_signals_kill();
}

bool game_has_no_terminal() { return true; }  // a windowed program: what it prints goes nowhere

}  // namespace buzz
