// buzzabout-script [--data DIR] [--seed N] [--no-verify] [SCRIPT | -]
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data_dir.hpp"
#include "driver.hpp"
#include "platform/manifest.hpp"
#include "shell.hpp"

namespace {

int usage(const char* reason) {
  std::fprintf(
      stderr,
      "buzzabout-script: %s\nusage: buzzabout-script [--data DIR] [--seed N] [--no-verify] [SCRIPT "
      "| -]\n",
      reason);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace buzz;
  std::filesystem::path data_dir;
  std::uint32_t seed = 1;
  bool seed_given = false;
  std::string script_file = "-";
  bool have_script = false;
  bool verify = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      const std::string n = argv[++i];
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), seed);
      if (ec != std::errc{} || end != n.data() + n.size()) {
        return usage("--seed takes a whole number");
      }
      seed_given = true;
    } else if (arg == "--no-verify") {
      verify = false;
    } else if (!have_script && (arg == "-" || arg.empty() || arg[0] != '-')) {
      script_file = arg;
      have_script = true;
    } else {
      return usage(("unexpected argument: " + arg).c_str());
    }
  }
  if (data_dir.empty()) {
    const DataSearch search =
        find_data_dir(data_lookup_here(std::nullopt, BUZZ_INSTALLED_DATA_FROM_BIN,
                                       BUZZ_BUILD_ROOT_FROM_BIN, BUZZ_BUILD_DATA_FROM_ROOT));
    if (!search.found) {
      report_fatal("buzzabout-script", data_not_found_message(search), false);
      return 1;
    }
    data_dir = *search.found;
  }
  if (const auto problem = verify ? verify_data_dir(data_dir) : std::nullopt) {
    report_fatal("buzzabout-script", *problem, false);
    return 1;
  }

  std::ifstream file;
  std::istream* script = &std::cin;
  if (script_file != "-") {
    file.open(script_file);
    if (!file) return usage(("cannot read " + script_file).c_str());
    script = &file;
  }

  // A recording's header says what made it: its seed is the one to start with unless --seed
  // gives another, and a replay made by another version or with other data says so first.
  const std::vector<std::string> header_lines = script::read_header_lines(*script);
  const script::ScriptHeader header = script::read_header(header_lines);
  for (const std::string& problem :
       script::header_mismatches(header, BUZZ_VERSION, script::manifest_sha256(data_dir))) {
    std::fprintf(stderr, "buzzabout-script: %s\n", problem.c_str());
  }
  if (!seed_given && header.seed) seed = *header.seed;

  try {
    App app(PlatformOptions{data_dir, true, true}, seed);
    start_up(app);
    script::Driver driver(app, std::cout);
    driver.run(*script, header_lines);
  } catch (const script::ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const AssetError& e) {
    report_fatal("buzzabout-script", e.what(), false);
    return 1;
  } catch (const std::exception& e) {
    report_fatal("buzzabout-script", e.what(), false);
    return 1;
  }
  return 0;
}
