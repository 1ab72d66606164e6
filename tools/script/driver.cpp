#include "driver.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "shell.hpp"

namespace buzz::script {

namespace {

using nlohmann::ordered_json;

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
    if (dt < 0) throw ScriptError(n, "a frame time cannot be negative");
    dt_ = dt;
  } else if (cmd == "frames") {
    expect_args(w, 1, 1, n);
    const int count = parse_int(w[1], n);
    if (count < 0) throw ScriptError(n, "a frame count cannot be negative");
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
  if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    throw ScriptError(n, "cannot write " + file + ": " + IMG_GetError());
  }
}

}  // namespace buzz::script
