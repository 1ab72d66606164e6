// The frame's drawing calls on their way to the renderer. Straight through by default; with held
// frames, a frame's calls are kept and sent only when they differ from the last frame sent, so
// that a picture that has not changed is neither drawn again nor presented.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "draw/geometry.hpp"
#include "system/sdl.hpp"

namespace buzz {

// One drawing call as the renderer got it: a picture copied to `dst`, or (no texture) `dst` filled
// with a colour. Kept only when asked for, by the benchmark that compares a frame with the bare
// blits of its pictures.
struct DrawCall {
  SDL_Texture* texture = nullptr;
  SDL_Rect dst{};
  Color color{};
  std::uint8_t alpha = 255;
};

class DrawList {
 public:
  explicit DrawList(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The calls the game's drawing comes down to.
  void copy(const Image& image, const SDL_Rect& dst) { copy(image, image.texture.get(), dst); }
  // The same picture from another texture of it (its sharp one, of more pixels).
  void copy(const Image& image, SDL_Texture* texture, const SDL_Rect& dst);
  // A picture made at the window's own resolution (the window's texts), copied pixel for pixel to
  // `dst` in the window's pixels, from the corner of the picture's place in the window.
  void copy_unscaled(const Image& image, const SDL_Rect& dst);
  void fill(const SDL_Rect& rect, Color color, std::uint8_t alpha);
  // Opaque rectangles of one colour, in one call to the renderer.
  void fill_many(std::span<const SDL_Rect> rects, Color color);

  // Held frames on or off (off: every call goes straight to the renderer). Either way the next
  // frame is sent.
  void hold_frames(bool on);
  // Ends a frame: true when the renderer got one to present (always, without held frames).
  bool send_frame();
  // The next frame is sent whatever it holds: the window was exposed, resized or reset.
  void redraw() { redraw_ = true; }

  // Every call that reaches the renderer is also appended to `calls` (null: no more).
  void watch_draws(std::vector<DrawCall>* calls) { watched_ = calls; }

  // Pictures scaled once for the window (on a renderer that scales in software): where the window
  // shows the picture at another scale, each picture is scaled the first time it is drawn at that
  // scale and then copied pixel for pixel, instead of being scaled again by every copy.
  void prescale_pictures(bool on);
  // The pictures scaled for the window are made again from their textures as they are drawn next
  // (another set of textures is drawn from).
  void forget_scaled() { scaled_.clear(); }
  // How many pictures are held scaled for the window now.
  std::size_t prescaled_pictures() const { return scaled_.size(); }

 private:
  // One call to the renderer; fills of many rectangles keep theirs in the frame's `rects`. A
  // copy is compared by its image's number, never by its texture's address.
  struct Command {
    enum class Kind : std::uint8_t { Copy, CopyUnscaled, Fill, FillMany };
    Kind kind;
    std::uint8_t alpha;
    Color color;
    std::uint64_t image_id;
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
  void copy_at_scale(const Command& command, float scale);
  void copy_without_scale(SDL_Texture* texture, const SDL_Rect& dst);

  // A picture scaled for the window, by its image's number.
  struct Scaled {
    TexturePtr texture;
    int w = 0;
    int h = 0;
    std::uint64_t last_drawn = 0;  // in frames sent
  };

  SDL_Renderer* renderer_;
  bool holding_ = false;
  bool redraw_ = true;
  Frame held_;  // the frame being drawn
  Frame sent_;  // the last frame the renderer got; its textures may be gone, never drawn again
  std::vector<DrawCall>* watched_ = nullptr;
  bool prescale_ = false;
  float scaled_for_ = 1.0f;
  std::unordered_map<std::uint64_t, Scaled> scaled_;
  std::uint64_t frames_sent_ = 0;
};

}  // namespace buzz
