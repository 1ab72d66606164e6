// The start-up check of the data folder against its manifest: every listed file's size and
// SHA-256. It runs before the window opens on every launch, so it must stay far below what a
// player notices.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include "data_check/manifest.hpp"
#include "shared/game_data.hpp"

namespace {

using namespace buzz;

void BM_VerifyDataDir(benchmark::State& state) {
  std::uintmax_t bytes = 0;
  std::size_t files = 0;
  for (const ManifestEntry& e : list_data_files(BUZZ_DATA_DIR, {"images", SHARP_IMAGES, "sounds", "fonts"})) {
    bytes += e.size;
    ++files;
  }
  for (auto _ : state) {
    const auto problem = verify_data_dir(BUZZ_DATA_DIR);
    if (problem) throw std::runtime_error(*problem);
    benchmark::DoNotOptimize(problem);
  }
  state.counters["files"] = static_cast<double>(files);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_VerifyDataDir)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
