// libFuzzer target: the fuzzer's bytes become events and frame times for the real game, headless,
// and every frame is checked as the soak checks it. Built only with -DBUZZ_FUZZ=ON and clang++
// (scripts/fuzz.sh). A broken invariant aborts, so the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_app.hpp"
#include "player.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  buzz::App& app = buzz::fuzzing::the_app();
  buzz::soak::restart(app);
  buzz::soak::Player player(app);
  buzz::soak::replay(player, data, size);
  if (!player.failures().empty()) {
    for (const auto& f : player.failures()) std::fprintf(stderr, "broken: %s\n", f.c_str());
    std::abort();
  }
  return 0;
}
