#include "shell.hpp"

#include "game/flow.hpp"
#include "game/screens.hpp"
#include "menu/instructions.hpp"
#include "menu/menu.hpp"

namespace buzz {

namespace {

// The order in which the note sound bank is loaded.
constexpr std::array bank_order{tonerain::Note::As3, tonerain::Note::As4, tonerain::Note::A4,
                                tonerain::Note::C4,  tonerain::Note::C5,  tonerain::Note::Ds4,
                                tonerain::Note::D4,  tonerain::Note::E4,  tonerain::Note::F4,
                                tonerain::Note::Gs4, tonerain::Note::G4,  tonerain::Note::Pause};

constexpr int NOTE_FADE_MS = 100;
constexpr int UI_SOUND_FADE_MS = 200;

std::optional<tonerain::Key> engine_key(SDL_Scancode key) {
  // Physical keys: the game means the places of A, S and D on any layout.
  switch (key) {
    case SDL_SCANCODE_A:
      return tonerain::Key::Left;
    case SDL_SCANCODE_S:
      return tonerain::Key::Middle;
    case SDL_SCANCODE_D:
      return tonerain::Key::Right;
    default:
      return std::nullopt;
  }
}

bool keys_reach_engine(const ShellState& shell) {
  return shell.curtain_direction == 0 && shell.game_state != GameState::Win &&
         shell.game_state != GameState::Lose && !shell.autoplay;
}

}  // namespace

void start_up(App& app) {
  Assets& a = app.assets;
  Gfx& gfx = app.gfx;
  a.bg_main_menu = gfx.load_image("images/main_menu.jpg");
  a.bg_game = gfx.load_image("images/background.jpg");
  a.bg_game_mask = gfx.load_pixels("images/background_mask.jpg");
  a.bg_win = gfx.load_image("images/win_screen.jpg");
  a.bg_lose = gfx.load_image("images/lose_screen.jpg");
  a.bg_curtain = gfx.load_image("images/curtain.jpg");
  for (std::size_t i = 0; i < a.instr.size(); ++i) {
    a.instr[i] = gfx.load_image("images/instruction" + std::to_string(i + 1) + ".jpg");
  }

  for (tonerain::Note note : bank_order) {
    const std::string name{tonerain::note_name(note)};
    a.notes.emplace(note, app.audio.load(gfx.path("sounds/" + name + ".ogg"), name));
  }
  // Separate sounds even where they share a file with a note: each has its own volume.
  a.hover_sound = app.audio.load(gfx.path("sounds/e4.ogg"), "hover");
  a.click_sound = app.audio.load(gfx.path("sounds/g4.ogg"), "click");
  a.win_sound = app.audio.load(gfx.path("sounds/win.ogg"), "win");
  a.lose_sound = app.audio.load(gfx.path("sounds/lose.ogg"), "lose");

  app.shell.mouse_pos = {0, 0};
  app.buttons = set_buttons();
  app.instruction_buttons = set_instruction_buttons();
  app.spotlight = build_spotlight(gfx);

  app.shell = ShellState{};
}

void play_note(App& app, tonerain::Note note) {
  app.audio.fade_out(app.assets.notes.at(app.shell.current_note), NOTE_FADE_MS);
  Sound& sound = app.assets.notes.at(note);
  app.audio.set_volume(sound, app.shell.volume);
  app.audio.play(sound);
  app.shell.current_note = note;
}

void play_ui_sound(App& app, Sound& sound) {
  app.audio.set_volume(sound, app.shell.volume);
  app.audio.play(sound);
  app.audio.fade_out(sound, UI_SOUND_FADE_MS);
}

void tonerain_key_down_control(App& app, SDL_Scancode key) {
  if (auto k = engine_key(key)) {
    play_note(app, tonerain::play_key_down(app.engine, *k, app.random));
  }
}

void tonerain_key_up_control(App& app, SDL_Scancode key) {
  if (auto k = engine_key(key)) {
    play_note(app, tonerain::play_key_up(app.engine, *k));
  }
}

void on_key_down(App& app, SDL_Scancode key) {
  if (keys_reach_engine(app.shell)) {
    tonerain_key_down_control(app, key);
  }
  escape_rule(app, key);
}

void on_key_up(App& app, SDL_Scancode key) {
  if (keys_reach_engine(app.shell)) {
    tonerain_key_up_control(app, key);
  }
}

void tonerain_autoplay(App& app, double dt) {
  const tonerain::Note note = tonerain::play_melody(app.engine, dt);
  if (note != app.shell.current_note) {
    play_note(app, note);
  }
}

void update(App& app, double dt) {
  if (app.shell.game_state == GameState::Game) {
    game_update(app, dt);
  }
  if (app.shell.curtain_direction != 0) {
    move_curtain(app, dt);
  } else if (app.shell.autoplay) {
    tonerain_autoplay(app, dt);
  } else {
    tonerain::state_update(app.engine, dt);
  }
}

void draw(App& app) {
  switch (app.shell.game_state) {
    case GameState::Menu:
      main_menu_screen(app);
      break;
    case GameState::Game:
      main_game_screen(app);
      break;
    case GameState::Win:
      win_screen(app);
      break;
    case GameState::Lose:
      lose_screen(app);
      break;
  }
  if (app.shell.curtain_direction != 0) {
    draw_curtain(app);
  }
}

void dispatch_events(App& app) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        app.running = false;
        return;
      case SDL_KEYDOWN:
        // A held key is one press: SDL's auto-repeat never reaches the game.
        if (!event.key.repeat) on_key_down(app, event.key.keysym.scancode);
        break;
      case SDL_KEYUP:
        on_key_up(app, event.key.keysym.scancode);
        break;
      case SDL_MOUSEBUTTONDOWN:
        on_mouse_down(app, event.button.button, {event.button.x, event.button.y});
        break;
      case SDL_MOUSEMOTION:
        on_mouse_move(app, {event.motion.x, event.motion.y});
        break;
      default:
        break;
    }
  }
}

FrameClock::FrameClock() : start_(SDL_GetPerformanceCounter()), last_count_(start_), last_ms_(0) {}

// Waits out the rest of a 1/60 s frame: a coarse sleep, then a spin on the
// performance counter for the last stretch, which SDL_Delay cannot hit. The
// frame time counts whole milliseconds since the start, so the frame times
// still add up to the time that has passed.
double FrameClock::tick() {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 period = (freq + 59) / 60;  // rounded up: never more than 60 frames a second
  const Uint64 spin = freq / 500;          // the last 2 ms are spun
  for (;;) {
    const Uint64 elapsed = SDL_GetPerformanceCounter() - last_count_;
    if (elapsed >= period) break;
    const Uint64 left = period - elapsed;
    if (left > spin) SDL_Delay(static_cast<Uint32>((left - spin) * 1000 / freq));
  }
  last_count_ = SDL_GetPerformanceCounter();
  const Uint64 since_start = last_count_ - start_;
  const Uint64 now_ms = since_start / freq * 1000 + since_start % freq * 1000 / freq;
  const double dt = static_cast<double>(now_ms - last_ms_) / 1000;
  last_ms_ = now_ms;
  return dt;
}

void run_frame(App& app, double dt) {
  update(app, dt);
  draw(app);
  SDL_RenderPresent(app.gfx.renderer());
  dispatch_events(app);
  ++app.frame;
}

}  // namespace buzz
