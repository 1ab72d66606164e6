#include "platform/gfx.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace buzz {

Gfx::Gfx(SDL_Renderer* renderer, std::filesystem::path data_dir)
    : renderer_(renderer), data_dir_(std::move(data_dir)) {}

std::string Gfx::path(const std::string& relative) const { return (data_dir_ / relative).string(); }

SurfacePtr Gfx::decoded(const std::string& file) const {
  if (preloader_) {
    if (auto surface = preloader_->take_picture(file)) return std::move(*surface);
  }
  return load_surface(file);
}

Image Gfx::load_image(const std::string& relative) const {
  const std::string file = path(relative);
  SurfacePtr surface = decoded(file);
  return make_image(renderer_, surface.get(), file);
}

std::shared_ptr<const Image> Gfx::shared_image(const std::string& relative) {
  auto it = images_.find(relative);
  if (it == images_.end()) {
    it = images_.emplace(relative, std::make_shared<const Image>(load_image(relative))).first;
  }
  return it->second;
}

PixelMap Gfx::load_pixels(const std::string& relative) const {
  return PixelMap(decoded(path(relative)));
}

TTF_Font* Gfx::font(int pixel_size) {
  auto it = fonts_.find(pixel_size);
  if (it == fonts_.end()) {
    const std::string file = path(FONT_FILE);
    FontPtr font{TTF_OpenFont(file.c_str(), pixel_size)};
    if (!font) {
      throw AssetError(file, TTF_GetError());
    }
    it = fonts_.emplace(pixel_size, std::move(font)).first;
  }
  return it->second.get();
}

namespace {

// The next code point of a UTF-8 text; malformed bytes read as themselves.
char32_t next_code_point(const std::string& text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i++);
  int extra = 0;
  char32_t cp = lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  }
  for (; extra > 0 && i < text.size() && (byte(i) & 0xC0) == 0x80; --extra) {
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// SDL_ttf makes its surface taller when a glyph reaches above the font's ascent
// (and shifts everything down by that much) or below its descent. The row of the
// surface where the font's line begins: how far the tallest glyph reaches above
// the ascent.
int line_top_in_surface(TTF_Font* font, const std::string& text) {
  const int ascent = TTF_FontAscent(font);
  int top = 0;
  for (std::size_t i = 0; i < text.size();) {
    int maxy = 0;
    if (TTF_GlyphMetrics32(font, next_code_point(text, i), nullptr, nullptr, nullptr, &maxy,
                           nullptr) == 0) {
      top = std::max(top, maxy - ascent);
    }
  }
  return top;
}

}  // namespace

bool Gfx::TextKeyLess::operator()(const TextKey& a, const TextKey& b) const {
  return std::tie(a.text, a.size, a.color.r, a.color.g, a.color.b) <
         std::tie(b.text, b.size, b.color.r, b.color.g, b.color.b);
}

const Image& Gfx::text(const std::string& text, int pixel_size, Color color) {
  auto it = texts_.find(TextKey{text, pixel_size, color});
  if (it != texts_.end()) {
    return it->second->image;
  }
  TTF_Font* f = font(pixel_size);
  const int line_h = TTF_FontHeight(f);
  Image image;
  if (text.empty()) {
    // Nothing to render: no width, still the line's height, draws nothing.
    image.h = line_h;
  } else {
    const SDL_Color c{color.r, color.g, color.b, 255};
    SurfacePtr rendered{TTF_RenderUTF8_Blended(f, text.c_str(), c)};
    if (!rendered) {
      throw AssetError(path(FONT_FILE), TTF_GetError());
    }
    // The image is laid out as exactly one line with the baseline at the ascent,
    // so that texts anchored by their bottom edge line up whatever letters they
    // hold; glyph parts beyond the line are still drawn, above or below it.
    image = make_image(renderer_, rendered.get(), path(FONT_FILE));
    image.above = line_top_in_surface(f, text);
    image.drawn_h = image.h;
    image.h = line_h;
  }
  // The key views the entry's own copy of the text, which stays put on the heap.
  auto entry = std::make_unique<TextEntry>(TextEntry{text, std::move(image)});
  const TextKey key{entry->text, pixel_size, color};
  return texts_.emplace(key, std::move(entry)).first->second->image;
}

namespace {

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

bool Gfx::Command::operator==(const Command& o) const {
  return kind == o.kind && alpha == o.alpha && color == o.color && texture == o.texture &&
         same_rect(dst, o.dst) && first == o.first && count == o.count;
}

bool Gfx::Frame::operator==(const Frame& o) const {
  return commands == o.commands &&
         std::equal(rects.begin(), rects.end(), o.rects.begin(), o.rects.end(), same_rect);
}

void Gfx::hold_frames(bool on) {
  holding_ = on;
  held_.clear();
  sent_.clear();
  redraw_ = true;
}

void Gfx::submit(const Command& command, std::span<const SDL_Rect> rects) {
  if (!holding_) {
    execute(command, rects);
    return;
  }
  Command held = command;
  held.first = static_cast<std::uint32_t>(held_.rects.size());
  held.count = static_cast<std::uint32_t>(rects.size());
  held_.rects.insert(held_.rects.end(), rects.begin(), rects.end());
  held_.commands.push_back(held);
}

bool Gfx::send_frame() {
  if (!holding_) return true;
  const bool same = !redraw_ && sent_textures_made_ == textures_made() && held_ == sent_;
  if (!same) {
    for (const Command& command : held_.commands) {
      execute(command, std::span(held_.rects).subspan(command.first, command.count));
    }
    sent_textures_made_ = textures_made();
    redraw_ = false;
  }
  std::swap(held_, sent_);
  held_.clear();
  return !same;
}

void Gfx::execute(const Command& command, std::span<const SDL_Rect> rects) {
  switch (command.kind) {
    case Command::Kind::Copy:
      if (watched_) watched_->push_back({command.texture, command.dst, {}, 255});
      SDL_RenderCopy(renderer_, command.texture, nullptr, &command.dst);
      break;
    case Command::Kind::Fill: {
      const Color c = command.color;
      SDL_SetRenderDrawBlendMode(renderer_,
                                 command.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, command.alpha);
      if (watched_) watched_->push_back({nullptr, command.dst, c, command.alpha});
      SDL_RenderFillRect(renderer_, &command.dst);
      break;
    }
    case Command::Kind::FillMany: {
      const Color c = command.color;
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
      if (watched_) {
        for (const SDL_Rect& r : rects) watched_->push_back({nullptr, r, c, 255});
      }
      SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
      break;
    }
  }
}

void Gfx::draw(const Image& image, double x, double y) {
  if (!image.texture) {
    return;  // an empty text
  }
  const SDL_Rect dst{trunc_px(x), trunc_px(y) - image.above, image.w,
                     image.drawn_h > 0 ? image.drawn_h : image.h};
  submit({Command::Kind::Copy, 255, {}, image.texture.get(), dst, 0, 0});
}

void Gfx::fill_rect(const Rect& rect, Color color, std::uint8_t alpha) {
  if (rect.w <= 0 || rect.h <= 0) {
    return;
  }
  submit({Command::Kind::Fill, alpha, color, nullptr, {rect.x, rect.y, rect.w, rect.h}, 0, 0});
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
  submit({Command::Kind::FillMany, 255, color, nullptr, {}, 0,
          static_cast<std::uint32_t>(rects.size())},
         rects);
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
