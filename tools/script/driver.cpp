#include "driver.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "shell.hpp"

namespace buzz::script {

namespace {

using nlohmann::ordered_json;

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

void push(SDL_Event& event) {
  if (SDL_PushEvent(&event) < 0) {
    throw std::runtime_error(std::string("cannot queue an event: ") + SDL_GetError());
  }
}

ordered_json button_json(const std::string& key, const Button& b) {
  return {{"key", key},
          {"text", b.text},
          {"hover", b.hover},
          {"collision", {b.collision.x, b.collision.y, b.collision.w, b.collision.h}}};
}

ordered_json buttons_json(const ButtonTable& table) {
  ordered_json list = ordered_json::array();
  for (const auto& [key, b] : table) list.push_back(button_json(key, b));
  return list;
}

// An SDL stream that appends everything written to it to a byte string, so a picture is encoded
// whole before any of it reaches the disk.
SDL_RWops* memory_writer(std::string& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) return nullptr;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
    const auto* out = static_cast<std::string*>(ctx->hidden.unknown.data1);
    // Only "where am I" is answered; the PNG writer never moves back.
    if (offset == 0 && whence == RW_SEEK_CUR) return static_cast<Sint64>(out->size());
    return SDL_SetError("a memory writer cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(ctx->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

// Writes the bytes to the file and checks every step, down to the close. A file cut short on
// the way is removed (a device such as /dev/full is left alone); a file that could not be opened
// was never touched. Returns the reason of a failure, empty when all of it was written.
std::string write_file(const std::string& file, const std::string& bytes) {
  errno = 0;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return std::strerror(errno);
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  const int saved = errno;
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return {};
  const std::string reason = std::strerror(written ? errno : saved);
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
  return reason;
}

}  // namespace

ordered_json state_json(const App& app) {
  const MenuSettings& m = app.menu.settings;
  const tonerain::EngineState& e = app.engine;

  ordered_json shell{
      {"game_state", game_state_name(app.game_state)},
      {"time_left", time_left(app)},
      {"is_win", is_win(app)},
      {"curtain_direction", app.curtain.direction()},
      {"curtain_position_x", app.curtain.position_x},
      {"curtain_speed", app.curtain.speed},
      {"autoplay", m.autoplay},
      {"volume", m.volume},
      {"mouse_pos", {app.mouse_pos.x, app.mouse_pos.y}},
      {"show_instruction", m.show_instruction},
      {"instruction_page", m.instruction_page},
      {"current_note", tonerain::note_name(app.current_note)},
  };

  ordered_json melody = ordered_json::array();
  for (const auto& m : e.melody) {
    melody.push_back({{"Note", tonerain::note_name(m.note)},
                      {"Value", m.value},
                      {"Key", tonerain::key_name(m.key)}});
  }
  ordered_json lines = ordered_json::array();
  for (const auto& l : e.note_lines) {
    lines.push_back({{"position", l.position},
                     {"height", l.height},
                     {"y", l.y},
                     {"pressed", l.pressed},
                     {"failed", l.failed}});
  }
  ordered_json engine{
      {"score", e.score},
      {"easy_add", e.easy_add},
      {"one_key_mode", e.one_key_mode},
      {"note_moe", e.note_moe},
      {"waiting", e.waiting},
      {"playing_bars", e.playing_bars},
      {"played_bars", e.played_bars},
      {"reprise", e.reprise},
      {"playing_now", e.playing_now},
      {"playing_note", e.playing_note},
      {"playing_time", e.playing_time},
      {"melody", melody},
      {"note_lines", lines},
  };

  ordered_json zumi = nullptr;
  if (app.session) {
    const Zumi& z = app.session->zumi;
    zumi = {{"x", z.x},
            {"y", z.y},
            {"speed", z.speed},
            {"direction", {z.direction.x, z.direction.y}},
            {"moving", z.moving},
            {"animation", z.animator.selected_animation()},
            {"frame", z.animator.selected().state}};
  }

  ordered_json gnatlings = nullptr;
  if (app.session) {
    gnatlings = ordered_json::array();
    for (const Gnatling& g : app.session->gnatlings) {
      gnatlings.push_back({{"type", g.type},
                           {"x", g.x},
                           {"y", g.y},
                           {"speed", g.speed},
                           {"first_position", {g.first_position.x, g.first_position.y}},
                           {"direction", {g.direction.x, g.direction.y}},
                           {"animation", g.animator.selected_animation()},
                           {"frame", g.animator.selected().state}});
    }
  }

  ordered_json vignette = nullptr;
  if (app.spotlight) {
    const Spotlight& v = *app.spotlight;
    vignette = {
        {"push", {{"state", v.vignette_push.state}, {"end", v.vignette_push.end_of_animation}}},
        {"shrink",
         {{"state", v.vignette_shrink.state}, {"end", v.vignette_shrink.end_of_animation}}},
        {"loop", {{"state", v.vignette.state}}}};
  }

  return {{"frame", app.frame},
          {"shell", shell},
          {"engine", engine},
          {"buttons", buttons_json(app.menu.buttons)},
          {"instruction_buttons", buttons_json(app.menu.instruction_buttons)},
          {"zumi", zumi},
          {"gnatlings", gnatlings},
          {"vignette", vignette}};
}

Driver::Driver(App& app, std::ostream& out) : app_(app), out_(out) {
  app_.audio.set_observer([this](const SoundEvent& e) {
    ordered_json line{{"frame", app_.frame}, {"sound", e.name}};
    if (e.kind == SoundEvent::Kind::Play) {
      line["do"] = "play";
      line["volume"] = e.volume;
    } else {
      line["do"] = "fade";
      line["ms"] = e.ms;
    }
    out_ << line.dump() << std::endl;
  });
}

void Driver::run(std::istream& script) {
  std::string line;
  int number = 0;
  while (app_.running && std::getline(script, line)) {
    ++number;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (number == 1 && line.rfind("\xef\xbb\xbf", 0) == 0) line.erase(0, 3);
    command(line, number);
  }
}

void Driver::command(const std::string& raw, int n) {
  const std::string line = raw.substr(0, raw.find('#'));
  const std::vector<std::string> w = words(line);
  if (w.empty()) return;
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
    dt_ = dt;
  } else if (cmd == "frames") {
    expect_args(w, 1, 1, n);
    const int count = parse_int(w[1], n);
    if (count < 0) throw ScriptError(n, "a frame count cannot be negative");
    if (count > MAX_FRAMES) {
      throw ScriptError(n, "at most " + std::to_string(MAX_FRAMES) + " frames in one line");
    }
    for (int i = 0; i < count && app_.running; ++i) run_frame(app_, dt_);
  } else if (cmd == "key") {
    if (w.size() < 3 || (w[1] != "down" && w[1] != "up")) {
      throw ScriptError(n, "expected 'key down NAME' or 'key up NAME'");
    }
    const std::string name = rest_after(line, 2);
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) throw ScriptError(n, "unknown key name: " + name);
    SDL_Event event{};
    event.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.windowID = SDL_GetWindowID(app_.platform.window());
    push(event);
  } else if (cmd == "move") {
    expect_args(w, 2, 2, n);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = parse_int(w[1], n);
    event.motion.y = parse_int(w[2], n);
    event.motion.windowID = SDL_GetWindowID(app_.platform.window());
    push(event);
  } else if (cmd == "click") {
    expect_args(w, 2, 3, n);
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.x = parse_int(w[1], n);
    event.button.y = parse_int(w[2], n);
    const int button = w.size() > 3 ? parse_int(w[3], n) : 1;
    if (button < 1 || button > 3) throw ScriptError(n, "mouse button must be 1, 2 or 3");
    event.button.button = static_cast<Uint8>(button);
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.windowID = SDL_GetWindowID(app_.platform.window());
    push(event);
  } else if (cmd == "close") {
    expect_args(w, 0, 0, n);
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
  } else if (cmd == "shot") {
    if (w.size() < 2) throw ScriptError(n, "wrong number of arguments for 'shot'");
    shot(rest_after(line, 1), n);
  } else if (cmd == "state") {
    expect_args(w, 0, 0, n);
    out_ << state_json(app_).dump() << std::endl;
  } else if (cmd == "set") {
    expect_args(w, 2, 2, n);
    const double value = parse_number(w[2], n);
    if (w[1] == "score") {
      // The note track draws the score as a bar; nothing outside the game's range fits it.
      if (value < 0 || value > 100) throw ScriptError(n, "a score lies within 0 and 100");
      app_.engine.score = value;
    } else if (w[1] == "time_left") {
      set_time_left(app_, value);
    } else {
      throw ScriptError(n, "only 'score' and 'time_left' can be set");
    }
  } else {
    throw ScriptError(n, "unknown command: " + cmd);
  }
}

void Driver::shot(const std::string& file, int n) {
  SDL_Renderer* renderer = app_.gfx.renderer();
  SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGBA32)};
  if (!surface || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                       surface->pitch) != 0) {
    throw ScriptError(n, std::string("cannot read the frame: ") + SDL_GetError());
  }
  // The frame is opaque; a screenshot should be too.
  auto* px = static_cast<Uint8*>(surface->pixels);
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) px[y * surface->pitch + 4 * x + 3] = 255;
  }
  std::string png;
  SDL_RWops* rw = memory_writer(png);
  if (rw == nullptr || IMG_SavePNG_RW(surface.get(), rw, 1) != 0) {
    throw ScriptError(n, "cannot encode the frame: " + std::string(IMG_GetError()));
  }
  if (const std::string reason = write_file(file, png); !reason.empty()) {
    throw ScriptError(n, "cannot write " + file + ": " + reason);
  }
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
