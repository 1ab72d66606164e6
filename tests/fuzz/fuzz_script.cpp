// libFuzzer target for the script language: the fuzzer's bytes are a script file, read as
// buzzabout-script and `buzzabout --replay` read it (the two readings must agree), and what they
// accept is played headless with the soak's checks after every frame. Built only with
// -DBUZZ_FUZZ=ON and clang++ (scripts/fuzz.sh script). A disagreement or a broken invariant
// aborts, so the fuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_app.hpp"
#include "script_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const buzz::soak::ScriptRun run = buzz::soak::run_script(
      buzz::fuzzing::the_app(), std::string_view(reinterpret_cast<const char*>(data), size));
  if (!run.failures.empty()) {
    for (const auto& f : run.failures) std::fprintf(stderr, "broken: %s\n", f.c_str());
    std::abort();
  }
  return 0;
}
