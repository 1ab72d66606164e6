#include "replay/script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <sstream>

#include "app.hpp"
#include "menu/instructions.hpp"
#include "platform/manifest.hpp"

namespace buzz::script {

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when there is none.
std::size_t utf8_length(const std::string& text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = at(i);
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) low = 0xa0;   // no overlong forms
    if (c == 0xed) high = 0x9f;  // no surrogates
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + n > text.size() || at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
  }
  return n;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

double parse_number(const std::string& text, int line) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars also reads "nan" and "inf", which no frame time or field may hold.
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
    throw ScriptError(line, "not a number: " + text);
  }
  return value;
}

// A decimal ("0.02") or a fraction ("1/60").
double parse_seconds(const std::string& text, int line) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return parse_number(text, line);
  const double num = parse_number(text.substr(0, slash), line);
  const double den = parse_number(text.substr(slash + 1), line);
  if (den == 0) throw ScriptError(line, "division by zero: " + text);
  return num / den;
}

int parse_int(const std::string& text, int line) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end) {
    throw ScriptError(line, "not a whole number: " + text);
  }
  return value;
}

std::uint32_t parse_seed(const std::string& text, int line) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end) {
    throw ScriptError(line, "a seed is a whole number from 0 to 4294967295: " + text);
  }
  return value;
}

bool parse_switch(const std::string& text, int line) {
  if (text != "0" && text != "1") throw ScriptError(line, "expected 0 or 1: " + text);
  return text == "1";
}

// The rest of a line after its first `count` words, for names that may hold spaces
// ("Left Shift", a file in "My Pictures"); empty when there is nothing more.
std::string rest_after(const std::string& line, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    pos = line.find_first_not_of(" \t\r", pos);
    pos = line.find_first_of(" \t\r", pos);
    if (pos == std::string::npos) return {};
  }
  const std::size_t first = line.find_first_not_of(" \t\r", pos);
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

void expect_args(const std::vector<std::string>& w, std::size_t min, std::size_t max, int line) {
  if (w.size() - 1 < min || w.size() - 1 > max) {
    throw ScriptError(line, "wrong number of arguments for '" + w[0] + "'");
  }
}

Button* find_button(App& app, const std::string& key) {
  for (ButtonTable* table : {&app.menu.buttons, &app.menu.instruction_buttons}) {
    for (auto& [name, button] : *table) {
      if (name == key) return &button;
    }
  }
  return nullptr;
}

Animation& spotlight_part(App& app, const std::string& part) {
  Spotlight& s = *app.spotlight;
  if (part == "push") return s.vignette_push;
  if (part == "shrink") return s.vignette_shrink;
  return s.vignette;
}

// The set-up fields of a recorded game (see docs/scripting.md): each writes its field alone.
std::function<void(App&)> parse_set_up(const std::vector<std::string>& w, int n) {
  const std::string& field = w[1];
  if (field == "easy" || field == "one_key" || field == "autoplay" || field == "instructions" ||
      field == "is_win") {
    expect_args(w, 2, 2, n);
    const bool on = parse_switch(w[2], n);
    if (field == "easy")
      return [on](App& app) { app.engine.easy_add = on ? tonerain::EASY_ADD : 0; };
    if (field == "one_key") return [on](App& app) { app.engine.one_key_mode = on; };
    if (field == "autoplay") return [on](App& app) { app.menu.settings.autoplay = on; };
    if (field == "instructions") return [on](App& app) { app.menu.settings.show_instruction = on; };
    return [on](App& app) { app.last_game.is_win = on; };
  }
  if (field == "volume") {
    expect_args(w, 2, 2, n);
    const double volume = parse_number(w[2], n);
    if (volume < 0 || volume > 1) throw ScriptError(n, "a volume lies within 0 and 1");
    return [volume](App& app) { app.menu.settings.volume = volume; };
  }
  if (field == "page") {
    expect_args(w, 2, 2, n);
    const int page = parse_int(w[2], n);
    if (page < 1 || page > INSTRUCTION_PAGES) {
      throw ScriptError(n, "a page lies within 1 and " + std::to_string(INSTRUCTION_PAGES));
    }
    return [page](App& app) { app.menu.settings.instruction_page = page; };
  }
  if (field == "pointer") {
    expect_args(w, 3, 3, n);
    const Point p{parse_int(w[2], n), parse_int(w[3], n)};
    return [p](App& app) { app.mouse_pos = p; };
  }
  if (field == "hover") {
    expect_args(w, 3, 3, n);
    const std::string key = w[2];
    const bool on = parse_switch(w[3], n);
    return [key, on, n](App& app) {
      Button* button = find_button(app, key);
      if (button == nullptr) throw ScriptError(n, "no button " + key);
      button->hover = on;
    };
  }
  if (field == "note") {
    expect_args(w, 2, 2, n);
    // `#` starts a comment, so a sharp is spelled with an s: ds4 for d#4.
    std::string name = w[2];
    if (name.size() == 3 && name[1] == 's') name[1] = '#';
    const auto at = std::find(tonerain::note_names.begin(), tonerain::note_names.end(), name);
    if (at == tonerain::note_names.end()) throw ScriptError(n, "no note " + w[2]);
    const tonerain::Note note = tonerain::all_notes[at - tonerain::note_names.begin()];
    return [note](App& app) { app.current_note = note; };
  }
  if (field == "spotlight") {
    expect_args(w, 5, 5, n);
    const std::string part = w[2];
    if (part != "loop" && part != "push" && part != "shrink") {
      throw ScriptError(n, "the spotlight's parts are loop, push and shrink");
    }
    const int state = parse_int(w[3], n);
    const double time = parse_number(w[4], n);
    const bool end = parse_switch(w[5], n);
    return [part, state, time, end, n](App& app) {
      Animation& a = spotlight_part(app, part);
      if (state < 0 || state >= a.frame_count()) throw ScriptError(n, "no such spotlight frame");
      a.state = state;
      a.time_count = time;
      a.end_of_animation = end;
    };
  }
  return nullptr;
}

}  // namespace

Command parse_command(const std::string& raw, int n) {
  const std::string line = raw.substr(0, raw.find('#'));
  const std::vector<std::string> w = words(line);
  Command c;
  c.line = n;
  if (w.empty()) return c;
  const std::string& cmd = w[0];

  if (cmd == "dt") {
    expect_args(w, 1, 1, n);
    const double dt = parse_seconds(w[1], n);
    // A fraction of two finite numbers can still overflow: 1e200/1e-200.
    if (!std::isfinite(dt)) throw ScriptError(n, "the frame time is not a finite number: " + w[1]);
    if (dt < 0) throw ScriptError(n, "a frame time cannot be negative");
    if (dt > MAX_DT) {
      throw ScriptError(n, "a frame time cannot exceed " + std::to_string(int(MAX_DT)) + " s");
    }
    c.kind = Command::Kind::Dt;
    c.seconds = dt;
  } else if (cmd == "frames") {
    expect_args(w, 1, 1, n);
    const int count = parse_int(w[1], n);
    if (count < 0) throw ScriptError(n, "a frame count cannot be negative");
    if (count > MAX_FRAMES) {
      throw ScriptError(n, "at most " + std::to_string(MAX_FRAMES) + " frames in one line");
    }
    c.kind = Command::Kind::Frames;
    c.count = count;
  } else if (cmd == "key") {
    if (w.size() < 3 || (w[1] != "down" && w[1] != "up")) {
      throw ScriptError(n, "expected 'key down NAME' or 'key up NAME'");
    }
    const std::string name = rest_after(line, 2);
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) throw ScriptError(n, "unknown key name: " + name);
    c.kind = Command::Kind::Event;
    c.event.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    c.event.key.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
    c.event.key.keysym.scancode = code;
    c.event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  } else if (cmd == "move") {
    expect_args(w, 2, 2, n);
    c.kind = Command::Kind::Event;
    c.event.type = SDL_MOUSEMOTION;
    c.event.motion.x = parse_int(w[1], n);
    c.event.motion.y = parse_int(w[2], n);
  } else if (cmd == "click") {
    expect_args(w, 2, 3, n);
    c.kind = Command::Kind::Event;
    c.event.type = SDL_MOUSEBUTTONDOWN;
    c.event.button.x = parse_int(w[1], n);
    c.event.button.y = parse_int(w[2], n);
    const int button = w.size() > 3 ? parse_int(w[3], n) : 1;
    if (button < 1 || button > 3) throw ScriptError(n, "mouse button must be 1, 2 or 3");
    c.event.button.button = static_cast<Uint8>(button);
    c.event.button.state = SDL_PRESSED;
    c.event.button.clicks = 1;
  } else if (cmd == "close") {
    expect_args(w, 0, 0, n);
    c.kind = Command::Kind::Event;
    c.event.type = SDL_QUIT;
  } else if (cmd == "shot") {
    if (w.size() < 2) throw ScriptError(n, "wrong number of arguments for 'shot'");
    c.kind = Command::Kind::Shot;
    c.file = rest_after(line, 1);
  } else if (cmd == "state") {
    expect_args(w, 0, 0, n);
    c.kind = Command::Kind::State;
  } else if (cmd == "set") {
    c.kind = Command::Kind::SetUp;
    if (w.size() > 1) c.set_up = parse_set_up(w, n);
    if (c.set_up) return c;
    expect_args(w, 2, 2, n);
    const double value = parse_number(w[2], n);
    if (w[1] == "score") {
      // The note track draws the score as a bar; nothing outside the game's range fits it.
      if (value < 0 || value > 100) throw ScriptError(n, "a score lies within 0 and 100");
      c.set_up = [value](App& app) { app.engine.score = value; };
    } else if (w[1] == "time_left") {
      c.set_up = [value](App& app) { set_time_left(app, value); };
    } else {
      throw ScriptError(n,
                        "only 'score' and 'time_left' can be set (and a recorded game's set-up: "
                        "easy, one_key, autoplay, volume, instructions, page, pointer, hover, "
                        "note, is_win, spotlight)");
    }
  } else if (cmd == "seed") {
    expect_args(w, 1, 1, n);
    const std::uint32_t seed = parse_seed(w[1], n);
    c.kind = Command::Kind::SetUp;
    c.set_up = [seed](App& app) { app.next_game_seed = seed; };
  } else if (cmd == "lower") {
    expect_args(w, 0, 0, n);
    c.kind = Command::Kind::SetUp;
    c.set_up = [](App& app) { app.curtain.lower(); };
  } else {
    throw ScriptError(n, "unknown command: " + cmd);
  }
  return c;
}

void queue_event(App& app, const Command& command) {
  SDL_Event event = command.event;
  const Uint32 window = SDL_GetWindowID(app.platform.window());
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.key.windowID = window;
      break;
    case SDL_MOUSEMOTION:
      event.motion.windowID = window;
      break;
    case SDL_MOUSEBUTTONDOWN:
      event.button.windowID = window;
      break;
    default:
      break;
  }
  if (SDL_PushEvent(&event) < 0) {
    throw std::runtime_error(std::string("cannot queue an event: ") + SDL_GetError());
  }
}

std::vector<std::string> read_header_lines(std::istream& script) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(script, line);) {
    lines.push_back(line);
    if (lines.size() == 1 && line.rfind("\xef\xbb\xbf", 0) == 0) line.erase(0, 3);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] != '#') break;
  }
  return lines;
}

std::string manifest_sha256(const std::filesystem::path& data_dir) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(data_dir / MANIFEST_FILE, ec)) return "unknown";
  try {
    return file_sha256(data_dir / MANIFEST_FILE);
  } catch (const std::exception&) {
    return "unknown";
  }
}

ScriptHeader read_header(const std::vector<std::string>& lines) {
  ScriptHeader header;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (i == 0 && line.rfind("\xef\xbb\xbf", 0) == 0) line.erase(0, 3);
    const std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    if (w[0] != "#") {
      if (w[0][0] == '#') continue;  // "#comment" without a space
      break;
    }
    if (w.size() != 3) continue;
    if (w[1] == "version:") {
      header.version = w[2];
    } else if (w[1] == "data:") {
      header.data = w[2];
    } else if (w[1] == "seed:") {
      std::uint32_t seed = 0;
      const char* end = w[2].data() + w[2].size();
      if (auto [ptr, ec] = std::from_chars(w[2].data(), end, seed);
          ec == std::errc{} && ptr == end) {
        header.seed = seed;
      }
    }
  }
  return header;
}

std::vector<std::string> header_mismatches(const ScriptHeader& header, const std::string& version,
                                           const std::string& data) {
  std::vector<std::string> out;
  if (header.version && *header.version != version) {
    out.push_back("this replay was recorded by version " + printable(*header.version) +
                  ", this is " + version + "; it may play differently");
  }
  if (header.data && *header.data != data && *header.data != "unknown" && data != "unknown") {
    out.push_back("this replay was recorded with other game data (MANIFEST sha256 " +
                  printable(*header.data) + ", here " + data + "); it may play differently");
  }
  return out;
}

std::string printable(const std::string& text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  const auto escape = [&](unsigned char c) {
    out += "\\x";
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 0xf]);
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) {
        escape(c);
      } else {
        out.push_back(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    const std::size_t n = utf8_length(text, i);
    // U+0080..U+009F are control characters too (U+009B starts an escape sequence on some
    // terminals).
    const bool c1 = n == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
    if (n == 0 || c1) {
      for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) {
        escape(static_cast<unsigned char>(text[i + k]));
      }
      i += std::max<std::size_t>(n, 1);
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace buzz::script
