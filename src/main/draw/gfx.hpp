// The drawing context every screen draws with: the game's whole-pixel drawing rules on top of
// the asset caches (asset_cache.hpp), whose pictures and texts it draws, and the frame's draw list
// (draw_list.hpp), which takes its calls to the renderer.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/asset_cache.hpp"
#include "draw/draw_list.hpp"
#include "draw/geometry.hpp"
#include "system/sdl.hpp"

namespace buzz {

// A picture drawn before it was loaded: thrown in debug builds and in the builds the tests run on
// (elsewhere it draws nothing). The game's start-up loads each picture before the frame that
// first shows it (asset_list.hpp); one not loaded yet would be a blank on the screen.
class UnreadyPicture : public std::logic_error {
 public:
  UnreadyPicture() : std::logic_error("a picture drawn before it was loaded") {}
};

class Gfx {
 public:
  Gfx(SDL_Renderer* renderer, std::filesystem::path data_dir);

  SDL_Renderer* renderer() const { return renderer_; }

  // Drawing, in the game's whole-pixel rules. An empty text draws nothing; a picture not loaded
  // is UnreadyPicture where the checks are on.
  void draw(const Image& image, double x, double y);
  // A text laid out in the picture as `laid_out` (this->text(text, pixel_size, color)) placed at
  // (x, y). Where the window shows the picture at another scale, the text is rendered at the
  // window's resolution and drawn pixel for pixel into the same place, so it stays sharp; at the
  // picture's own size it is exactly draw(laid_out, x, y).
  void draw_text(const Image& laid_out, const std::string& text, int pixel_size, Color color,
                 double x, double y);
  // How many of the window's pixels one pixel of the picture takes (1 headless).
  float output_scale() const;
  void fill_rect(const Rect& rect, Color color, std::uint8_t alpha = 255);
  void fill_circle(int cx, int cy, int radius, Color color);
  // Opaque rectangles of one colour, in one call to the renderer.
  void fill_rects(std::span<const SDL_Rect> rects, Color color);
  // A border of the given width along the inside of the rectangle's edges.
  void draw_border(const Rect& rect, int width, Color color);

  // The asset caches (see AssetCache).
  std::string path(const std::string& relative) const { return assets_.path(relative); }
  Image load_image(const std::string& relative) { return assets_.load_image(relative); }
  std::shared_ptr<const Image> shared_image(const std::string& relative) {
    return assets_.shared_image(relative);
  }
  PixelMap load_pixels(const std::string& relative) const { return assets_.load_pixels(relative); }
  const Image& text(const std::string& text, int pixel_size, Color color) {
    return assets_.text(text, pixel_size, color);
  }
  Image make_image(SDL_Surface* surface, const std::string& what) {
    return assets_.make_image(surface, what);
  }
  void use_preloader(Preloader* preloader) { assets_.use_preloader(preloader); }
  // The set of pictures (AssetCache::want_pictures).
  void want_pictures(PictureSet set) { assets_.want_pictures(set); }
  PictureSet pictures_in_use() const { return assets_.pictures_in_use(); }
  std::size_t textures_held(PictureSet set) const { return assets_.textures_held(set); }
  bool pictures_settled() const { return assets_.pictures_settled(); }
  SDL_Texture* texture_of(const Image& image) const { return assets_.texture_of(image); }
  // A frame's share of a switch of sets; on the switch the next frame is drawn whole, and the
  // pictures scaled for the window are made afresh from the set now in use.
  bool step_pictures();

  // The frame's draw list (see DrawList): held frames in the live window, straight drawing
  // everywhere else.
  void hold_frames(bool on) { frame_.hold_frames(on); }
  bool send_frame() { return frame_.send_frame(); }
  void redraw() { frame_.redraw(); }
  void watch_draws(std::vector<DrawCall>* calls) { frame_.watch_draws(calls); }
  void prescale_pictures(bool on) { frame_.prescale_pictures(on); }
  std::size_t prescaled_pictures() const { return frame_.prescaled_pictures(); }

 private:
  SDL_Renderer* renderer_;
  AssetCache assets_;
  DrawList frame_;
};

}  // namespace buzz
