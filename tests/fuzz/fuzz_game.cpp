// libFuzzer target: the fuzzer's bytes become events and frame times for the real game, headless,
// and every frame is checked as the soak checks it. Built only with -DBUZZ_FUZZ=ON and clang++
// (scripts/fuzz.sh). A broken invariant aborts, so the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app.hpp"
#include "platform/headless.hpp"
#include "player.hpp"
#include "shell.hpp"

namespace {

buzz::App& the_app() {
  // Loading the pictures and sounds once: each input then starts from buzz::soak::restart.
  static std::unique_ptr<buzz::App> app = [] {
    buzz::use_headless_drivers();
    auto a = std::make_unique<buzz::App>(
        buzz::PlatformOptions{BUZZ_DATA_DIR, /*headless=*/true, /*quiet_audio=*/true}, 1);
    buzz::start_up(*a);
    return a;
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  buzz::App& app = the_app();
  buzz::soak::restart(app);
  buzz::soak::Player player(app);
  buzz::soak::replay(player, data, size);
  if (!player.failures().empty()) {
    for (const auto& f : player.failures()) std::fprintf(stderr, "broken: %s\n", f.c_str());
    std::abort();
  }
  return 0;
}
