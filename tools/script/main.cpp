// buzzabout-script [--data DIR] [--seed N] [--no-verify] [--shots DIR] [--record FILE] [SCRIPT | -]
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "data_dir.hpp"
#include "driver.hpp"
#include "system/files.hpp"
#include "data_check/manifest.hpp"
#include "system/paths.hpp"
#include "replay/recorder.hpp"
#include "replay/script_header.hpp"
#include "shell.hpp"

namespace {

using namespace buzz;
constexpr const char* program = "buzzabout-script";

int usage(const std::string& reason) {
  std::fprintf(stderr,
               "%s: %s\nusage: %s [--data DIR] [--seed N] [--no-verify] [--shots DIR] "
               "[--record FILE] [SCRIPT | -]\n",
               program, reason.c_str(), program);
  return 2;
}

struct Options {
  std::filesystem::path data_dir;
  std::optional<std::uint32_t> seed;
  std::optional<std::filesystem::path> shots;
  std::optional<std::filesystem::path> record;
  std::string script_file = "-";
  bool verify = true;
  std::string error;  // what was wrong with the arguments
};

Options read_options(int argc, char** argv) {
  Options o;
  bool have_script = false;
  for (int i = 1; i < argc && o.error.empty(); ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      o.data_dir = path_from_utf8(argv[++i]);
    } else if (arg == "--shots" && i + 1 < argc) {
      o.shots = path_from_utf8(argv[++i]);
    } else if (arg == "--record" && i + 1 < argc) {
      o.record = path_from_utf8(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      const std::string n = argv[++i];
      std::uint32_t seed = 0;
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), seed);
      if (ec != std::errc{} || end != n.data() + n.size()) o.error = "--seed takes a whole number";
      o.seed = seed;
    } else if (arg == "--no-verify") {
      o.verify = false;
    } else if (!have_script && (arg == "-" || arg.empty() || arg[0] != '-')) {
      o.script_file = arg;
      have_script = true;
    } else {
      o.error = "unexpected argument: " + script::printable(arg);
    }
  }
  return o;
}

// The data folder: the one given, or found as the game finds it; checked against its manifest.
std::optional<std::filesystem::path> checked_data(const Options& o) {
  std::filesystem::path dir = o.data_dir;
  if (dir.empty()) {
    const DataSearch search =
        find_data_dir(data_lookup_here(std::nullopt, BUZZ_INSTALLED_DATA_FROM_BIN,
                                       BUZZ_BUILD_ROOT_FROM_BIN, BUZZ_BUILD_DATA_FROM_ROOT));
    if (!search.found) {
      report_fatal(program, data_not_found_message(search), false);
      return std::nullopt;
    }
    dir = *search.found;
  }
  if (const auto problem = o.verify ? verify_data_dir(dir) : std::nullopt) {
    report_fatal(program, *problem, false);
    return std::nullopt;
  }
  return dir;
}

// Runs the script: its header first (a recording's seed is the one to start with unless --seed
// gives another; one made by another version or with other data says so), then its commands as
// they arrive. A recording can only play: its `shot` lines are refused; one whose last line was
// cut plays to the line before and says so; the first of its checks the game does not pass is
// said once, and it plays on. With --record FILE what is played is written into FILE by the
// game's own recorder, as the game's --record writes a session.
void run(const Options& o, const std::filesystem::path& data_dir, script::LineReader& reader) {
  const script::ScriptHeader header = script::read_header(reader);
  const std::string data_sha256 = script::manifest_sha256(data_dir);
  for (const std::string& problem : script::header_mismatches(header, BUZZ_VERSION, data_sha256)) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
  }
  script::ShotFolder shots;
  std::optional<script::ShotFolder> folder;
  if (o.shots) folder.emplace(*o.shots);
  const std::uint32_t seed = o.seed.value_or(header.seed.value_or(1));
  // Before the game starts: a file that is there already is refused untouched.
  std::optional<replay::Recorder> recorder;
  if (o.record) {
    replay::RecorderOptions options;
    options.session_file = *o.record;
    options.keep_games = false;
    options.version = BUZZ_VERSION;
    options.data_sha256 = data_sha256;
    options.seed = seed;
    options.program = program;
    recorder.emplace(std::move(options), std::cerr);
  }
  App app(PlatformOptions{data_dir, true, true}, seed);
  start_up(app);
  script::CommandStream commands(
      reader, header.replay ? script::ScriptUse::Replay : script::ScriptUse::Driver);
  script::Driver driver(app, std::cout, folder ? *folder : shots);
  driver.warn = [](const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", program, text.c_str());
  };
  if (recorder) driver.record_into(*recorder);
  driver.run(commands);
  if (recorder) {
    app.observer = nullptr;
    recorder->finish();
  }
  if (const auto cut = commands.cut_line()) {
    std::fprintf(stderr, "%s: %s\n", program, script::ends_early_text(*cut).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  binary_standard_streams();  // the JSON lines and a script from stdin are bytes, not text
  const Options o = read_options(argc, argv);
  if (!o.error.empty()) return usage(o.error);
  const std::optional<std::filesystem::path> data_dir = checked_data(o);
  if (!data_dir) return 1;
  try {
    script::LineReader reader = o.script_file == "-"
                                    ? script::LineReader::from_fd(STDIN_FILENO, "standard input")
                                    : script::LineReader::from_file(path_from_utf8(o.script_file));
    run(o, *data_dir, reader);
  } catch (const script::ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const replay::SessionFileExists& e) {
    std::fprintf(stderr, "%s: cannot record into %s: %s\n", program,
                 script::printable(utf8_of(e.file())).c_str(), e.what());
    return 2;
  } catch (const std::exception& e) {
    report_fatal(program, e.what(), false);
    return 1;
  }
  return 0;
}
