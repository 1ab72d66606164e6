// The drawing context: the renderer, the data folder, and the caches that make
// repeated loads and text free (decoded character frames per file, one open
// font per pixel size, rendered text per text, size and colour).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/preload.hpp"
#include "platform/sdl.hpp"

namespace buzz {

inline constexpr const char* FONT_FILE = "fonts/wellwaitfree.ttf";

// One drawing call as the renderer got it: a picture copied to `dst`, or (no texture) `dst` filled
// with a colour. Kept only when asked for, by the benchmark that compares a frame with the bare
// blits of its pictures.
struct DrawCall {
  SDL_Texture* texture = nullptr;
  SDL_Rect dst{};
  Color color{};
  std::uint8_t alpha = 255;
};

class Gfx {
 public:
  Gfx(SDL_Renderer* renderer, std::filesystem::path data_dir);

  SDL_Renderer* renderer() const { return renderer_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  // A game-relative file name ("images/curtain.jpg") as a path in the data folder.
  std::string path(const std::string& relative) const;

  // Loads a picture once for the caller to keep; throws AssetError.
  Image load_image(const std::string& relative) const;
  // A decoded picture shared by everyone who asks for the same file.
  std::shared_ptr<const Image> shared_image(const std::string& relative);
  // A picture kept in memory for pixel reads.
  PixelMap load_pixels(const std::string& relative) const;

  // The game font at a whole pixel size; throws AssetError naming the font file.
  TTF_Font* font(int pixel_size);
  // The text rendered antialiased on transparency; the font's line height tall.
  const Image& text(const std::string& text, int pixel_size, Color color);

  // Drawing, in the game's whole-pixel rules.
  void draw(const Image& image, double x, double y);
  void fill_rect(const Rect& rect, Color color, std::uint8_t alpha = 255);
  void fill_circle(int cx, int cy, int radius, Color color);
  // Opaque rectangles of one colour, in one call to the renderer.
  void fill_rects(std::span<const SDL_Rect> rects, Color color);
  // A border of the given width along the inside of the rectangle's edges.
  void draw_border(const Rect& rect, int width, Color color);

  // Pictures are taken from the preloader when it has them (null: none).
  void use_preloader(Preloader* preloader) { preloader_ = preloader; }

  // Every following drawing call is also appended to `calls` (null: no more).
  void watch_draws(std::vector<DrawCall>* calls) { watched_ = calls; }

  // Held frames: the drawing calls of a frame are kept instead of sent, and `send_frame` sends
  // them only when they differ from the last frame sent. A picture that has not changed is then
  // neither drawn again nor presented, and the window goes on showing it. Off by default: every
  // call goes straight to the renderer.
  void hold_frames(bool on);
  // Ends a frame: true when the renderer got one to present (always, without held frames).
  bool send_frame();
  // The next frame is sent whatever it holds: the window was exposed, resized or reset.
  void redraw() { redraw_ = true; }

 private:
  // One call to the renderer; fills of many rectangles keep theirs in `rects`.
  struct Command {
    enum class Kind : std::uint8_t { Copy, Fill, FillMany };
    Kind kind;
    std::uint8_t alpha;
    Color color;
    SDL_Texture* texture;
    SDL_Rect dst;
    std::uint32_t first, count;  // FillMany: its rectangles in `rects`
    bool operator==(const Command& o) const;
  };
  struct Frame {
    std::vector<Command> commands;
    std::vector<SDL_Rect> rects;
    bool operator==(const Frame& o) const;
    void clear() {
      commands.clear();
      rects.clear();
    }
  };
  void submit(const Command& command, std::span<const SDL_Rect> rects = {});
  void execute(const Command& command, std::span<const SDL_Rect> rects);

  SurfacePtr decoded(const std::string& file) const;

  bool holding_ = false;
  bool redraw_ = true;
  Frame held_;  // the frame being drawn
  Frame sent_;  // the last frame the renderer got
  std::uint64_t sent_textures_made_ = 0;

  SDL_Renderer* renderer_;
  std::filesystem::path data_dir_;
  std::map<std::string, std::shared_ptr<const Image>> images_;
  std::map<int, FontPtr> fonts_;
  std::vector<DrawCall>* watched_ = nullptr;
  Preloader* preloader_ = nullptr;
  // Rendered texts by (text, size, colour); looked up with a view of the text, so a hit
  // allocates nothing.
  struct TextKey {
    std::string_view text;  // points into the map's own copy once stored
    int size;
    Color color;
  };
  struct TextKeyLess {
    using is_transparent = void;
    bool operator()(const TextKey& a, const TextKey& b) const;
  };
  struct TextEntry {
    std::string text;
    Image image;
  };
  std::map<TextKey, std::unique_ptr<TextEntry>, TextKeyLess> texts_;
};

}  // namespace buzz
