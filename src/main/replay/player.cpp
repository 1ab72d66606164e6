#include "replay/player.hpp"

#include <algorithm>
#include <array>
#include <clocale>

#include "app.hpp"
#include "shell.hpp"

namespace buzz::replay {

namespace {

// A pointer arrow, 12 x 20 picture pixels, tip at (0, 0): a white face in a black rim.
constexpr std::array<SDL_FPoint, 7> ARROW{
    {{0, 0}, {0, 16}, {4, 12.5f}, {7, 19}, {9.5f, 18}, {6.5f, 11.5f}, {11.5f, 11.5f}}};
// The face as triangles over the outline's corners.
constexpr std::array<int, 15> ARROW_TRIANGLES{0, 1, 2, 0, 2, 5, 0, 5, 6, 2, 3, 4, 2, 4, 5};

}  // namespace

ReplayPlayer::ReplayPlayer(App& app) : app_(app) {
  // X turns a title into its properties through the C library's locale, and the C locale the game
  // runs in cannot hold Cyrillic: the title is set under a UTF-8 one.
  const std::string locale = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  SDL_SetWindowTitle(app_.platform.window(), REPLAY_TITLE);
  std::setlocale(LC_CTYPE, locale.c_str());
  // The pointer that counts is the recorded one, drawn in the picture.
  SDL_ShowCursor(SDL_DISABLE);
  // The recorded game pauses where its recording says, never because the watcher looked away.
  app_.pause_when_away = false;
  app_.observer = this;
}

ReplayPlayer::~ReplayPlayer() {
  app_.observer = nullptr;
  app_.pause_when_away = true;
  SDL_ShowCursor(SDL_ENABLE);
}

bool ReplayPlayer::keeps_window_input(const Input& input) {
  if (input.kind == Input::Kind::Close ||
      (input.kind == Input::Kind::KeyDown && input.key == SDL_SCANCODE_ESCAPE)) {
    stopped_ = true;
  }
  return true;
}

bool ReplayPlayer::wait_until(Uint64 deadline, const std::function<bool()>& stop) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  for (;;) {
    // The window's events as they come: its fullscreen key, its close, the watcher's Escape.
    dispatch_window_events(app_);
    if (stopped_ || stop()) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return true;
    const Uint64 left_ms = (deadline - now) * 1000 / freq;
    // Short naps, so that Escape is heard at once; the last millisecond is spun.
    if (left_ms > 1) SDL_Delay(static_cast<Uint32>(std::min<Uint64>(left_ms - 1, 10)));
  }
}

int ReplayPlayer::take(const script::Command& command, double& dt) {
  using Kind = script::Command::Kind;
  switch (command.kind) {
    case Kind::Dt:
      dt = command.seconds;
      break;
    case Kind::Event:
      hand_input(app_, command.input);
      break;
    case Kind::SetUp:
      command.set_up(app_);
      break;
    case Kind::Frames:
      return command.count;
    case Kind::Check: {
      Drift drift;
      if (drift_.compare(app_, command, drift)) warn(drift_text(drift));
      break;
    }
    case Kind::Nothing:
    case Kind::Shot:
    case Kind::State:
      break;  // the driver's instruments; nothing to watch
  }
  return 0;
}

ReplayEnd ReplayPlayer::play(script::CommandStream& commands, const std::function<bool()>& stop,
                             double hold_seconds) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  double dt = 1.0 / 60.0;
  Uint64 deadline = SDL_GetPerformanceCounter();
  while (const std::optional<script::Command> next = commands.next()) {
    const int frames = take(*next, dt);
    for (int i = 0; i < frames; ++i) {
      // The recorded pace: each frame when its time has passed. A replay that fell behind (a slow
      // machine) does not rush to catch up.
      deadline += static_cast<Uint64>(dt * static_cast<double>(freq));
      const Uint64 now = SDL_GetPerformanceCounter();
      if (now > deadline + freq / 4) deadline = now;
      if (!wait_until(deadline, stop)) return ReplayEnd::Stopped;
      run_frame(app_, dt);
      if (!app_.running) return ReplayEnd::Finished;  // the recorded close
    }
  }
  const Uint64 end = SDL_GetPerformanceCounter() + static_cast<Uint64>(hold_seconds * freq);
  return wait_until(end, stop) ? ReplayEnd::Finished : ReplayEnd::Stopped;
}

void ReplayPlayer::frame_drawn(App& app) {
  SDL_Renderer* renderer = app.gfx.renderer();
  const float x = static_cast<float>(app.mouse_pos.x);
  const float y = static_cast<float>(app.mouse_pos.y);
  std::array<SDL_Vertex, ARROW.size()> face{};
  for (std::size_t i = 0; i < ARROW.size(); ++i) {
    face[i] = {{x + ARROW[i].x, y + ARROW[i].y}, {255, 255, 255, 255}, {0, 0}};
  }
  SDL_RenderGeometry(renderer, nullptr, face.data(), static_cast<int>(face.size()),
                     ARROW_TRIANGLES.data(), static_cast<int>(ARROW_TRIANGLES.size()));
  std::array<SDL_FPoint, ARROW.size() + 1> rim{};
  for (std::size_t i = 0; i <= ARROW.size(); ++i) {
    rim[i] = {x + ARROW[i % ARROW.size()].x, y + ARROW[i % ARROW.size()].y};
  }
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderDrawLinesF(renderer, rim.data(), static_cast<int>(rim.size()));
  SDL_SetRenderDrawColor(renderer, r, g, b, a);
}

}  // namespace buzz::replay
