/*
 * Turns script text into commands in two steps. parse_command judges a line by itself: it hands
 * the words to the helper for the first one, which fills a Command or throws ScriptError with the
 * line's number. CommandStream::next pulls lines from the reader through it and adds what depends
 * on earlier lines: the events waiting for a frame, the frames and seconds so far, and where a cut
 * recording stops. No game is touched while parsing; a set-up is only a function to be run later.
 */
#include "replay/script.hpp"

#include <stdexcept>

#include "app.hpp"
#include "shell.hpp"

namespace buzz::script {

namespace {

Command command(Command::Kind kind, int line) {
  Command c;
  c.kind = kind;
  c.line = line;
  return c;
}

// The bounds count the words after the command, so w must hold at least the command itself: on an
// empty list the unsigned size() - 1 would wrap.
void expect_args(const std::vector<std::string>& w, std::size_t min, std::size_t max, int line) {
  if (w.size() - 1 < min || w.size() - 1 > max) {
    throw ScriptError(line, "wrong number of arguments for '" + quote(w[0]) + "'");
  }
}

Command dt_command(const std::vector<std::string>& w, int n) {
  expect_args(w, 1, 1, n);
  const double dt = parse_seconds(w[1], n);
  if (dt < 0) throw ScriptError(n, "a frame time cannot be negative");
  if (dt > MAX_DT) {
    throw ScriptError(n, "a frame time cannot exceed " + std::to_string(int(MAX_DT)) + " s");
  }
  Command c = command(Command::Kind::Dt, n);
  c.seconds = dt;
  return c;
}

Command frames_command(const std::vector<std::string>& w, int n) {
  expect_args(w, 1, 1, n);
  const int count = parse_int(w[1], n);
  if (count < 0) throw ScriptError(n, "a frame count cannot be negative");
  if (count > MAX_FRAMES) {
    throw ScriptError(n, "at most " + std::to_string(MAX_FRAMES) + " frames in one line");
  }
  Command c = command(Command::Kind::Frames, n);
  c.count = count;
  return c;
}

Command key_command(const std::string& line, const std::vector<std::string>& w, int n) {
  if (w.size() < 3 || (w[1] != "down" && w[1] != "up")) {
    throw ScriptError(n, "expected 'key down NAME' or 'key up NAME'");
  }
  // A key's name may hold spaces, so it is taken from the line and not from w[2]: 'key down Left
  // Shift' looks up 'Left Shift'.
  const std::string name = rest_after(line, 2);
  const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  if (code == SDL_SCANCODE_UNKNOWN) throw ScriptError(n, "unknown key name: " + quote(name));
  Command c = command(Command::Kind::Event, n);
  c.input = {w[1] == "down" ? Input::Kind::KeyDown : Input::Kind::KeyUp, code};
  return c;
}

Command pointer_command(const std::vector<std::string>& w, int n) {
  Command c = command(Command::Kind::Event, n);
  if (w[0] == "move") {
    expect_args(w, 2, 2, n);
    c.input = {Input::Kind::Move, SDL_SCANCODE_UNKNOWN, {parse_int(w[1], n), parse_int(w[2], n)}};
    return c;
  }
  expect_args(w, 2, 3, n);
  const Point pos{parse_int(w[1], n), parse_int(w[2], n)};
  // w counts the command too: 'click 10 20' has three words and gets button 1, 'click 10 20 3' has
  // four and gets button 3.
  const int button = w.size() > 3 ? parse_int(w[3], n) : 1;
  if (button < 1 || button > 3) throw ScriptError(n, "mouse button must be 1, 2 or 3");
  c.input = {Input::Kind::Click, SDL_SCANCODE_UNKNOWN, pos, button};
  return c;
}

Command check_command(const std::vector<std::string>& w, int n) {
  expect_args(w, 2, 2, n);
  const int frame = parse_int(w[1], n);
  if (frame < 1) throw ScriptError(n, "a check follows a frame: its number is 1 or more");
  const std::string& hash = w[2];
  // Exactly 16 hex digits fill the 64 bits of the hash, so stoull below can neither overflow nor
  // stop at a stray character.
  if (hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
    throw ScriptError(n, "a check's hash is 16 lower-case hex digits: " + quote(hash));
  }
  Command c = command(Command::Kind::Check, n);
  c.check_frame = static_cast<std::uint64_t>(frame);
  c.hash = std::stoull(hash, nullptr, 16);
  return c;
}

Command set_up_command(const std::vector<std::string>& w, int n) {
  Command c = command(Command::Kind::SetUp, n);
  // Joined again with single spaces, whatever the script had between the words.
  for (const std::string& word : w) {
    if (!c.text.empty()) c.text += ' ';
    c.text += word;
  }
  if (w[0] == "set") {
    c.set_up = parse_set_up(w, n);
  } else if (w[0] == "seed") {
    expect_args(w, 1, 1, n);
    const std::uint32_t seed = parse_seed(w[1], n);
    // The seed is captured by value and reaches the game only when the command is run.
    c.set_up = [seed](App& app) { app.next_game_seed = seed; };
  } else {  // lower
    expect_args(w, 0, 0, n);
    c.set_up = [](App& app) { lower_curtain(app); };
  }
  return c;
}

}  // namespace

Command parse_command(const std::string& raw, int n) {
  // The comment goes first, so a '#' cuts the line anywhere, even inside a file name. Past the
  // empty check, w[0] exists, as the helpers need.
  const std::string line = without_comment(raw);
  const std::vector<std::string> w = words(line);
  if (w.empty()) return command(Command::Kind::Nothing, n);
  const std::string& cmd = w[0];
  if (cmd == "dt") return dt_command(w, n);
  if (cmd == "frames") return frames_command(w, n);
  if (cmd == "key") return key_command(line, w, n);
  if (cmd == "move" || cmd == "click") return pointer_command(w, n);
  if (cmd == "close") {
    expect_args(w, 0, 0, n);
    Command c = command(Command::Kind::Event, n);
    c.input = {Input::Kind::Close};
    return c;
  }
  if (cmd == "pause" || cmd == "resume") {
    // What the window's focus lost does to a game, and its way back, as events of the frame.
    expect_args(w, 0, 0, n);
    Command c = command(Command::Kind::Event, n);
    c.input = {cmd == "pause" ? Input::Kind::Pause : Input::Kind::Resume};
    return c;
  }
  if (cmd == "shot") {
    if (w.size() < 2) throw ScriptError(n, "wrong number of arguments for 'shot'");
    Command c = command(Command::Kind::Shot, n);
    c.file = rest_after(line, 1);
    return c;
  }
  if (cmd == "state") {
    expect_args(w, 0, 0, n);
    return command(Command::Kind::State, n);
  }
  if (cmd == "set" || cmd == "seed" || cmd == "lower") return set_up_command(w, n);
  if (cmd == "check") return check_command(w, n);
  throw ScriptError(n, "unknown command: " + quote(cmd));
}

CommandStream::CommandStream(LineReader& reader, ScriptUse use) : reader_(reader), use_(use) {}

std::optional<Command> CommandStream::next() {
  while (std::optional<ScriptLine> line = reader_.next()) {
    Command c;
    try {
      c = parse_command(line->text, line->number);
    } catch (const ScriptError&) {
      // Only a parse failure on an unended line of a replay ends the stream quietly. Errors of the
      // reader and of the limits below are thrown outside this try, so they stop a replay too.
      if (use_ != ScriptUse::Replay || line->ended) throw;
      cut_line_ = line->number;
      return std::nullopt;
    }
    switch (c.kind) {
      case Command::Kind::Nothing:
        continue;
      case Command::Kind::Event:
        if (++events_ > MAX_EVENTS_PER_FRAME) {
          throw ScriptError(c.line, "at most " + std::to_string(MAX_EVENTS_PER_FRAME) +
                                        " events before one frame");
        }
        break;
      case Command::Kind::Dt:
        dt_ = c.seconds;
        break;
      // Frames use up the events queued before them, so the count starts again, but not for
      // 'frames 0', which runs none. Time grows by the dt in force: after 'dt 0.5', 'frames 4'
      // adds 2 seconds.
      case Command::Kind::Frames:
        if (c.count > 0) events_ = 0;
        frames_ += static_cast<std::uint64_t>(c.count);
        seconds_ += dt_ * c.count;
        break;
      // Stamped with the totals of the lines before it; they are not compared with check_frame
      // here.
      case Command::Kind::Check:
        c.played_frames = frames_;
        c.played_seconds = seconds_;
        break;
      case Command::Kind::Shot:
        if (use_ == ScriptUse::Replay) {
          throw ScriptError(c.line, "a replay only plays: it cannot take screenshots ('shot')");
        }
        break;
      default:
        break;
    }
    return c;
  }
  return std::nullopt;
}

std::string ends_early_text(int cut_line) {
  return "this replay ends early: its last line (" + std::to_string(cut_line) + ") is cut";
}

}  // namespace buzz::script
