/*
 * Turns the program's arguments into one CommandLine and builds the usage and help pages. The
 * argc/argv form passes its arguments to the span form, which walks them once, looks up options
 * that take a value in a table, and returns early on help, version or the first error. Rules
 * between two options are checked once both can be known: recording against replaying inside the
 * loop, the frame log against either of them after it. Comparing those paths may ask the file
 * system about them, but parsing opens no file.
 */
#include "cli.hpp"

#include <system_error>

#include "system/paths.hpp"
#include "system/user_folders.hpp"

namespace buzz {

namespace {

// The options that take a value, as "--data DIR" or "--data=DIR", and what the value is.
struct ValueOption {
  std::string_view name;
  std::string_view needs;  // for the error when it is missing
};
// A new row here also needs its own branch in parse_command_line: the last branch there takes
// every name other than --data, --frame-log and --record to be --replay.
constexpr ValueOption VALUE_OPTIONS[] = {{"--data", "a folder"},
                                         {"--frame-log", "a file"},
                                         {"--record", "a file"},
                                         {"--replay", "a file"}};

// Finds the table row for an argument, or null when it is not an option that takes a value. The
// name has to be the whole argument or be followed directly by '=': "--data=x" matches --data,
// while "--database" does not and ends as an unknown option.
const ValueOption* value_option(std::string_view arg) {
  for (const ValueOption& option : VALUE_OPTIONS) {
    const std::string_view name = option.name;
    // The size test comes before the index so that arg[name.size()] stays inside the view.
    if (arg == name ||
        (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')) {
      return &option;
    }
  }
  return nullptr;
}

// Whether two paths name one file: the same file where both exist (a link, a hard link, another
// spelling), else the same path once made absolute and rid of its links, "." and "..".
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // A file that is yet to be created cannot be matched on disk, so a false or failed answer here
  // is not final and the names are compared next.
  if (std::filesystem::equivalent(a, b, error) && !error) return true;
  // weakly_canonical resolves the part of the path that exists and tidies the rest, so
  // "logs/../a.txt" and "a.txt" come out equal even before a.txt is made. If that fails, the path
  // is only tidied as text.
  const auto full = [](const std::filesystem::path& p) {
    std::error_code e;
    std::filesystem::path out = std::filesystem::weakly_canonical(std::filesystem::absolute(p, e), e);
    return e ? p.lexically_normal() : out;
  };
  return full(a) == full(b);
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  // Starts again from a fresh CommandLine, so an error never carries options read before it.
  const auto fail = [&line](std::string why) {
    line = CommandLine{};
    line.action = CommandLine::Action::Error;
    line.error = std::move(why);
    return line;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Returns at once, so what follows is not looked at: "--help --bogus" shows the help, while
    // "--bogus --help" is an error because the wrong argument comes first.
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    }
    if (arg == "--fullscreen") {
      line.fullscreen = true;
    } else if (arg == "--no-verify") {
      line.verify = false;
    } else if (const ValueOption* option = value_option(arg)) {
      const std::string name(option->name);
      std::string_view value;
      if (arg == option->name) {
        if (i + 1 >= args.size()) return fail(name + " needs " + std::string(option->needs));
        // Moving i on keeps the loop from reading the value again as an argument of its own.
        value = args[++i];
      } else {
        // The 1 steps over the '='. "--data=" leaves an empty value, which the test below refuses
        // just as it refuses an empty next argument.
        value = arg.substr(option->name.size() + 1);
      }
      if (value.empty()) return fail(name + " needs " + std::string(option->needs));
      const std::filesystem::path path = path_from_utf8(value);
      if (name == "--data") {
        line.data_dir = path;
      } else if (name == "--frame-log") {
        line.frame_log = path;
      } else {
        (name == "--record" ? line.record_file : line.replay_file) = path;
        // Tested each time either file is set, so the order of the two options does not matter.
        // The same option given twice is no error: its last value stays.
        if (line.record_file && line.replay_file) {
          return fail("--record and --replay do not go together");
        }
      }
    } else if (arg.starts_with("-")) {
      // A lone "-" lands here too; there is no meaning for it as standard input.
      return fail("unknown option " + std::string(arg));
    } else {
      return fail("unexpected argument " + std::string(arg));
    }
  }
  // The frame log would be written over the recording being made, or over the one being watched.
  if (line.frame_log && line.record_file && same_file(*line.frame_log, *line.record_file)) {
    return fail("--record and --frame-log name the same file");
  }
  if (line.frame_log && line.replay_file && same_file(*line.frame_log, *line.replay_file)) {
    return fail("--replay and --frame-log name the same file");
  }
  return line;
}

CommandLine parse_command_line(int argc, char** argv) {
  std::vector<std::string_view> args;
  // Starts at 1 to leave out the program's name. The views point into argv's strings, but the
  // result holds only paths and strings of its own, so it outlives them.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_command_line(args);
}

// Also opens the help page, so an option added to the parser has to be described both here and in
// help_text's option list.
std::string usage_text() {
  return "usage: buzzabout [--fullscreen] [--data DIR] [--no-verify] [--record FILE]"
         " [--frame-log FILE]\n"
         "       buzzabout [--fullscreen] [--data DIR] [--no-verify] --replay FILE\n"
         "       buzzabout --help | --version\n";
}

std::string help_text(const std::vector<DataPlace>& places,
                      const std::optional<std::filesystem::path>& in_use) {
  std::string text = usage_text();
  text +=
      "\n"
      "Buzzabout: play the tune on the A, S and D keys so that the gnatlings follow Zumi,\n"
      "and lead the swarm down to the bottom of the forest before the time runs out.\n"
      "\n"
      "Options:\n"
      "  --data DIR      read the game's pictures, sounds and font from DIR\n"
      "  --fullscreen    start in fullscreen\n"
      "  --no-verify     do not check the data against its manifest (for edited pictures)\n"
      "  --record FILE   record the whole session into FILE, a new file (--replay watches it);\n"
      "                  a FILE that exists, whatever it holds, is refused and left as it is\n"
      "  --replay FILE   watch a recording in the window; Escape ends it (FILE is a file:\n"
      "                  a pipe or a device is refused)\n"
      "  --frame-log FILE  write each frame's timing and each note's key-to-sound time to FILE\n"
      "  -h, --help      show this help and exit\n"
      "  --version       show the version and exit\n"
      "\n"
      "Controls:\n"
      "  A, S, D         play the low, middle and high notes (in the menu and in a game):\n"
      "                  the keys where A, S and D are on a QWERTY keyboard, on any\n"
      "                  layout (on AZERTY: Q, S, D; on Russian: Ф, Ы, В)\n"
      "  mouse           Zumi walks toward the pointer\n"
      "  left click      in a game: Zumi starts or stops walking; in the menu: the buttons;\n"
      "                  on the win or lose screen: back to the menu\n"
      "  touch screen    a tap clicks there (in a game it only sets Zumi walking); a finger\n"
      "                  held and moved steers her; from the first touch, the note pads in\n"
      "                  the lower right corner are A, S, D, held as the keys are\n"
      "  P, Pause        pause a game (so does the window losing focus or minimised);\n"
      "                  a left click, Space, Enter or P goes on\n"
      "  Escape          give the game up; on the win or lose screen: back to the menu;\n"
      "                  in the menu: close the instruction pages\n"
      "  Enter, Space    on the win or lose screen: back to the menu\n"
      "  F11, Alt+Enter  fullscreen on and off\n"
      "\n"
      "Gamepads (any number, plugged in at any time; SDL_GAMECONTROLLERCONFIG adds\n"
      "a mapping of your own):\n"
      "  West, South, East  the low, middle and high notes, as A, S, D\n"
      "                  (Xbox X, A, B; PlayStation Square, Cross, Circle)\n"
      "  North, right shoulder  a left click where the pointer is\n"
      "  left stick, D-pad  move the pointer\n"
      "  Start           pause and go on, as P\n"
      "  Back            as Escape\n"
      "\n"
      "Renderer: SDL's accelerated renderer where the machine has one; SDL's software\n"
      "renderer where there is none (no /dev/dri), and where OpenGL runs on the CPU (llvmpipe,\n"
      "softpipe or swrast), since there it is the faster. SDL_RENDER_DRIVER chooses another;\n"
      "the frame log's first line names the one in use.\n"
      "\n"
      "Replays: the last 20 games are kept in " + std::string(state_home_words().replays) +
      "; watch one with --replay FILE.\n"
      "\n"
      "Game data: the first of these folders that holds the game's files\n"
      "(--data DIR, or else the BUZZABOUT_DATA variable, replaces the list):\n";
  for (const DataPlace& place : places) {
    text += "  " + utf8_of(place.dir) + "  (" + place.origin + ")";
    // Paths are compared as written, not as files on disk: in_use has to be spelled as in places,
    // or no folder is marked.
    if (in_use && *in_use == place.dir) text += "  <- in use";
    text += "\n";
  }
  if (places.empty()) text += "  (none: the program cannot tell where it is)\n";
  return text;
}

}  // namespace buzz
