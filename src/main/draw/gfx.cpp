#include "draw/gfx.hpp"

#include <algorithm>
#include <cmath>

namespace buzz {

Gfx::Gfx(SDL_Renderer* renderer, std::filesystem::path data_dir)
    : renderer_(renderer), assets_(renderer, std::move(data_dir)), frame_(renderer) {}

void Gfx::draw(const Image& image, double x, double y) {
  if (!image.texture) {
    // An empty text has its line's height and draws nothing; a picture without its texture was
    // never loaded.
    if (BUZZ_DRAW_CHECKS && image.h == 0) throw UnreadyPicture();
    return;
  }
  frame_.copy(image, assets_.texture_of(image), {trunc_px(x), trunc_px(y) - image.above, image.w,
                      image.drawn_h > 0 ? image.drawn_h : image.h});
}

bool Gfx::step_pictures() {
  if (!assets_.step_pictures()) return false;
  frame_.forget_scaled();
  frame_.redraw();
  return true;
}

float Gfx::output_scale() const {
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  return std::min(sx, sy);
}

void Gfx::draw_text(const Image& laid_out, const std::string& text, int pixel_size, Color color,
                    double x, double y) {
  const float scale = output_scale();
  if (scale == 1.0f || !laid_out.texture) {
    draw(laid_out, x, y);
    return;
  }
  const Image& sharp = assets_.text_at_scale(text, pixel_size, color, scale);
  // The sharp text keeps the laid-out line's middle and bottom (its baseline's place) in the
  // window's pixels; its own width and height follow the font at that size.
  const double middle = (trunc_px(x) + laid_out.w / 2.0) * scale;
  const double bottom = (trunc_px(y) + laid_out.h) * scale;
  const int left = static_cast<int>(std::lround(middle - sharp.w / 2.0));
  const int top = static_cast<int>(std::lround(bottom)) - sharp.h - sharp.above;
  frame_.copy_unscaled(sharp, {left, top, sharp.w, sharp.drawn_h > 0 ? sharp.drawn_h : sharp.h});
}

void Gfx::fill_rect(const Rect& rect, Color color, std::uint8_t alpha) {
  if (rect.w <= 0 || rect.h <= 0) {
    return;
  }
  frame_.fill({rect.x, rect.y, rect.w, rect.h}, color, alpha);
}

void Gfx::fill_circle(int cx, int cy, int radius, Color color) {
  // One horizontal span per row: the pixels whose centres lie inside the circle, all handed to the
  // renderer in one call.
  thread_local std::vector<SDL_Rect> spans;
  spans.clear();
  for (int dy = -radius; dy < radius; ++dy) {
    const double yc = dy + 0.5;
    const double half = std::sqrt(std::max(0.0, double(radius) * radius - yc * yc));
    const int left = static_cast<int>(std::lround(cx - half));
    const int right = static_cast<int>(std::lround(cx + half));
    if (right > left) {
      // A one-row rectangle: exact on every backend, where line ends may differ.
      spans.push_back({left, cy + dy, right - left, 1});
    }
  }
  fill_rects(spans, color);
}

void Gfx::fill_rects(std::span<const SDL_Rect> rects, Color color) {
  if (rects.empty()) return;
  frame_.fill_many(rects, color);
}

void Gfx::draw_border(const Rect& rect, int width, Color color) {
  if (rect.w <= 0 || rect.h <= 0) {
    return;
  }
  // A box too small for two borders is border all through.
  if (rect.w <= 2 * width || rect.h <= 2 * width) {
    fill_rect(rect, color);
    return;
  }
  const SDL_Rect sides[] = {{rect.x, rect.y, rect.w, width},
                            {rect.x, rect.y + rect.h - width, rect.w, width},
                            {rect.x, rect.y + width, width, rect.h - 2 * width},
                            {rect.x + rect.w - width, rect.y + width, width, rect.h - 2 * width}};
  fill_rects(sides, color);
}

}  // namespace buzz
