// The fuzz target's saved inputs, replayed in the normal suite with the same player and checker:
// the seed corpus (tests/fuzz/corpus/) and every input that once broke the game
// (tests/fuzz/regressions/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../app/menu_fixture.hpp"
#include "player.hpp"
#include "shell.hpp"

namespace buzz::soak {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs_in(const fs::path& dir) {
  std::vector<fs::path> files;
  // git keeps no empty folder: no regressions saved yet means no folder at all.
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.' && !name.ends_with(".md")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class SavedInputs : public menu_testing::MenuFixture,
                    public ::testing::WithParamInterface<const char*> {};

TEST_P(SavedInputs, KeepEveryInvariant) {
  const std::vector<fs::path> files =
      inputs_in(fs::path(BUZZ_SOURCE_DIR) / "tests/fuzz" / GetParam());
  if (files.empty() && std::string(GetParam()) == "regressions") {
    GTEST_SKIP() << "no input has broken the game yet";
  }
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    restart(app);
    Player player(app);
    replay(player, bytes.data(), bytes.size());
    std::string failures;
    for (const std::string& f : player.failures()) failures += f + "\n";
    EXPECT_TRUE(player.failures().empty()) << failures;
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SavedInputs, ::testing::Values("corpus", "regressions"));

}  // namespace
}  // namespace buzz::soak
