// The heaviest game frame against its floor. The frame: 60 gnatlings, Zumi in the full
// spotlight, the autoplay's whole track falling and the countdown, drawn by the game on SDL's
// software renderer and presented. The floor: the same pictures blitted with SDL_BlitSurface onto
// a bare 1000 × 800 surface in the same order, and the same rectangles filled with SDL_FillRect:
// no game logic, no renderer. Their ratio is what the renderer and the game's way of drawing add.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/swarm.hpp"
#include "system/headless.hpp"
#include "shell.hpp"

namespace {

using namespace buzz;

App& heaviest_frame() {
  use_headless_drivers();
  static App app(PlatformOptions{BUZZ_DATA_DIR, true, true}, 7);
  static bool ready = false;
  if (!ready) {
    start_up(app);
    app.menu.settings.autoplay = true;
    start_game(app);
    app.game_state = GameState::Game;
    for (int wave = 0; wave < 5; ++wave) {
      auto more = set_gnatlings(app.gfx, app.random, 10);
      app.session->gnatlings.insert(app.session->gnatlings.end(), more.begin(), more.end());
    }
    // Two seconds of play: the track fills the column and the spotlight opens fully.
    for (int i = 0; i < 120; ++i) {
      app.engine.score = 100;
      app.session->time_left = 59;  // past the last wave
      frame_work(app, 1.0 / 60);
    }
    app.engine.score = 100;
    ready = true;
  }
  return app;
}

constexpr SDL_Rect SCREEN{0, 0, 1000, 800};

// The frame's drawing calls as the renderer gets them, and those of them that reach the screen:
// the floor draws only what can be seen, whatever the game asks for.
struct FrameCalls {
  std::vector<DrawCall> all;
  std::vector<DrawCall> seen;
};

const FrameCalls& heaviest_frame_calls() {
  static FrameCalls calls;
  if (calls.all.empty()) {
    App& app = heaviest_frame();
    app.gfx.watch_draws(&calls.all);
    draw(app);
    app.gfx.watch_draws(nullptr);
    SDL_RenderPresent(app.gfx.renderer());
    for (const DrawCall& call : calls.all) {
      if (SDL_HasIntersection(&call.dst, &SCREEN)) calls.seen.push_back(call);
    }
  }
  return calls;
}

// A texture's pixels as a surface in the texture's own layout and with its blend mode, read back
// through a target texture (the renderer keeps no other way to them). The layout matters: SDL picks
// its blit loop by the two layouts, and the loops do not all blend alike, so only the texture's own
// layout gives the floor the game's pixels.
SDL_Surface* surface_of(SDL_Renderer* renderer, SDL_Texture* texture) {
  int w = 0, h = 0;
  Uint32 format = 0;
  SDL_QueryTexture(texture, &format, nullptr, &w, &h);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(texture, &mode);
  SDL_Texture* target =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_SetRenderTarget(renderer, target);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_SetTextureBlendMode(texture, mode);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  SDL_RenderReadPixels(renderer, nullptr, format, surface->pixels, surface->pitch);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_DestroyTexture(target);
  SDL_SetSurfaceBlendMode(surface,
                          mode == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  return surface;
}

// How many pixels of the game's heaviest frame, as its renderer draws it, differ from `screen`
// (XRGB8888, 1000 x 800).
long pixels_differing(App& app, SDL_Surface* screen) {
  draw(app);
  std::vector<Uint32> game(1000 * 800);
  SDL_RenderReadPixels(app.gfx.renderer(), nullptr, SDL_PIXELFORMAT_RGB888, game.data(),
                       1000 * 4);
  long differ = 0;
  for (int y = 0; y < 800; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(screen->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * screen->pitch);
    for (int x = 0; x < 1000; ++x) {
      if (((row[x] ^ game[y * 1000 + x]) & 0x00ffffffu) != 0) ++differ;
    }
  }
  return differ;
}

void BM_HeaviestGameFrame(benchmark::State& state) {
  App& app = heaviest_frame();
  const auto& calls = heaviest_frame_calls();
  for (auto _ : state) {
    draw(app);
    SDL_RenderPresent(app.gfx.renderer());
  }
  state.counters["calls"] = static_cast<double>(calls.all.size());
}
// On a shared machine the least of several runs is the one least disturbed by others.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_HeaviestGameFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

void BM_HeaviestGameFrameFloor(benchmark::State& state) {
  App& app = heaviest_frame();
  const auto& calls = heaviest_frame_calls();
  std::map<SDL_Texture*, SDL_Surface*> surfaces;
  int blits = 0, fills = 0;
  for (const DrawCall& call : calls.seen) {
    if (call.texture) {
      ++blits;
      if (!surfaces.contains(call.texture)) {
        surfaces[call.texture] = surface_of(app.gfx.renderer(), call.texture);
      }
    } else {
      ++fills;
      if (call.alpha != 255) state.SkipWithError("a translucent fill has no bare equivalent");
    }
  }
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1000, 800, 32, SDL_PIXELFORMAT_RGB888);
  const auto draw_floor = [&] {
    for (const DrawCall& call : calls.seen) {
      SDL_Rect dst = call.dst;  // the blit clips it in place
      if (call.texture) {
        SDL_BlitSurface(surfaces[call.texture], nullptr, screen, &dst);
      } else {
        SDL_FillRect(screen, &dst,
                     SDL_MapRGB(screen->format, call.color.r, call.color.g, call.color.b));
      }
    }
  };
  // A floor is only one if it makes the frame the game makes: pixel for pixel.
  draw_floor();
  if (const long differ = pixels_differing(app, screen); differ != 0) {
    state.SkipWithError(("the floor's frame differs from the game's in " +
                         std::to_string(differ) + " pixels")
                            .c_str());
  }
  for (auto _ : state) {
    draw_floor();
    benchmark::DoNotOptimize(screen->pixels);
  }
  state.counters["blits"] = blits;
  state.counters["fills"] = fills;
  SDL_FreeSurface(screen);
  for (auto& [texture, surface] : surfaces) SDL_FreeSurface(surface);
}
BENCHMARK(BM_HeaviestGameFrameFloor)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least);

}  // namespace

BENCHMARK_MAIN();
