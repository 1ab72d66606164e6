#include "cli.hpp"

namespace buzz {

namespace {

// "--record" or "--replay" for those options, in either form ("--record F", "--record=F").
std::string_view file_option(std::string_view arg) {
  for (std::string_view name : {"--record", "--replay"}) {
    if (arg == name ||
        (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=')) {
      return name;
    }
  }
  return {};
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  const auto fail = [&line](std::string why) {
    line = CommandLine{};
    line.action = CommandLine::Action::Error;
    line.error = std::move(why);
    return line;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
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
    } else if (arg == "--frame-log" || arg.starts_with("--frame-log=")) {
      std::string_view file;
      if (arg == "--frame-log") {
        if (i + 1 >= args.size()) return fail("--frame-log needs a file");
        file = args[++i];
      } else {
        file = arg.substr(std::string_view("--frame-log=").size());
      }
      if (file.empty()) return fail("--frame-log needs a file");
      line.frame_log = std::filesystem::path(file);
    } else if (arg == "--data" || arg.starts_with("--data=")) {
      std::string_view dir;
      if (arg == "--data") {
        if (i + 1 >= args.size()) return fail("--data needs a folder");
        dir = args[++i];
      } else {
        dir = arg.substr(std::string_view("--data=").size());
      }
      if (dir.empty()) return fail("--data needs a folder");
      line.data_dir = std::filesystem::path(dir);
    } else if (const auto name = file_option(arg); !name.empty()) {
      std::string_view file;
      if (arg == name) {
        if (i + 1 >= args.size()) return fail(std::string(name) + " needs a file");
        file = args[++i];
      } else {
        file = arg.substr(name.size() + 1);
      }
      if (file.empty()) return fail(std::string(name) + " needs a file");
      (name == "--record" ? line.record_file : line.replay_file) = std::filesystem::path(file);
      if (line.record_file && line.replay_file) {
        return fail("--record and --replay do not go together");
      }
    } else if (arg.starts_with("-")) {
      return fail("unknown option " + std::string(arg));
    } else {
      return fail("unexpected argument " + std::string(arg));
    }
  }
  return line;
}

CommandLine parse_command_line(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_command_line(args);
}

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
      "  --record FILE   record the whole session into FILE (buzzabout-script replays it)\n"
      "  --replay FILE   watch a recording in the window; Escape ends it\n"
      "  --frame-log FILE  write each frame's timing and each note's key-to-sound time to FILE\n"
      "  -h, --help      show this help and exit\n"
      "  --version       show the version and exit\n"
      "\n"
      "Controls:\n"
      "  A, S, D         play the low, middle and high notes (in the menu and in a game)\n"
      "  mouse           Zumi walks toward the pointer\n"
      "  left click      in a game: Zumi starts or stops walking; in the menu: the buttons\n"
      "  Escape          give the game up\n"
      "  F11, Alt+Enter  fullscreen on and off\n"
      "\n"
      "Replays: the last 20 games are kept in $XDG_STATE_HOME/buzzabout/replays\n"
      "(or ~/.local/state/buzzabout/replays); watch one with --replay FILE.\n"
      "\n"
      "Game data: the first of these folders that holds the game's files\n"
      "(--data DIR, or else the BUZZABOUT_DATA variable, replaces the list):\n";
  for (const DataPlace& place : places) {
    text += "  " + place.dir.string() + "  (" + place.origin + ")";
    if (in_use && *in_use == place.dir) text += "  <- in use";
    text += "\n";
  }
  if (places.empty()) text += "  (none: the program cannot tell where it is)\n";
  return text;
}

}  // namespace buzz
