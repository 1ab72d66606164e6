// The program-wide state of the shell and everything one run of the game owns.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "game/characters.hpp"
#include "game/spotlight.hpp"
#include "kit/button.hpp"
#include "platform/gfx.hpp"
#include "platform/sound.hpp"
#include "tonerain/tonerain.hpp"

namespace buzz {

inline constexpr const char* TITLE = "Buzzabout";
inline constexpr const char* ICON = "images/gnatling_blue_left_fly1.png";

enum class GameState { Menu, Game, Win, Lose };
std::string_view game_state_name(GameState state);

struct ShellState {
  GameState game_state = GameState::Menu;
  double time_left = 60;
  bool is_win = false;
  int curtain_direction = 0;
  double curtain_position_x = WIDTH;
  double curtain_speed = 500;
  std::optional<Zumi> zumi;
  std::optional<std::vector<Gnatling>> gnatlings;
  bool autoplay = false;
  double volume = 0.5;
  Point mouse_pos{0, 0};
  bool show_instruction = false;
  int instruction_page = 1;
  tonerain::Note current_note = tonerain::Note::Pause;
};

// Pictures and sounds loaded once at start-up.
struct Assets {
  Image bg_main_menu;
  Image bg_game;
  PixelMap bg_game_mask;
  Image bg_win;
  Image bg_lose;
  Image bg_curtain;
  std::array<Image, 5> instr;
  std::map<tonerain::Note, Sound> notes;
  Sound hover_sound;
  Sound click_sound;
  Sound win_sound;
  Sound lose_sound;
};

// How the platform is set up: the real window, or the headless driver's.
struct PlatformOptions {
  std::filesystem::path data_dir;
  bool headless = false;  // dummy drivers, software renderer, hidden window
  bool quiet_audio = false;
  bool fullscreen = false;  // --fullscreen
};

// The window, renderer and audio; torn down in reverse order of building.
class Platform {
 public:
  explicit Platform(const PlatformOptions& options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }

 private:
  bool sdl_ = false;
  bool img_ = false;
  bool ttf_ = false;
  WindowPtr window_;
  RendererPtr renderer_;
};

struct App {
  explicit App(const PlatformOptions& options, std::uint32_t seed = std::random_device{}());

  Platform platform;
  Gfx gfx;
  Audio audio;
  Assets assets;
  ShellState shell;
  tonerain::EngineState engine;
  tonerain::Random random;
  ButtonTable buttons;
  ButtonTable instruction_buttons;
  std::optional<Spotlight> spotlight;
  bool running = true;
  // Frames run since start-up; the frame being run while inside one.
  std::uint64_t frame = 0;
};

}  // namespace buzz
