#include "draw/draw_list.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace buzz {

namespace {

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// How long a picture's scaled copy is kept after it was last drawn: 20 s at 60 frames a second.
constexpr std::uint64_t KEEP_SCALED_FRAMES = 1200;

}  // namespace

bool DrawList::Command::operator==(const Command& o) const {
  // The texture is left out: the image's number says the same where it is the same, and more
  // where a new texture took a freed one's address.
  return kind == o.kind && alpha == o.alpha && color == o.color && image_id == o.image_id &&
         same_rect(dst, o.dst) && first == o.first && count == o.count;
}

bool DrawList::Frame::operator==(const Frame& o) const {
  return commands == o.commands &&
         std::equal(rects.begin(), rects.end(), o.rects.begin(), o.rects.end(), same_rect);
}

void DrawList::copy(const Image& image, SDL_Texture* texture, const SDL_Rect& dst) {
  submit({Command::Kind::Copy, 255, {}, image.id, texture, dst, 0, 0});
}

void DrawList::copy_unscaled(const Image& image, const SDL_Rect& dst) {
  submit({Command::Kind::CopyUnscaled, 255, {}, image.id, image.texture.get(), dst, 0, 0});
}

void DrawList::fill(const SDL_Rect& rect, Color color, std::uint8_t alpha) {
  submit({Command::Kind::Fill, alpha, color, 0, nullptr, rect, 0, 0});
}

void DrawList::fill_many(std::span<const SDL_Rect> rects, Color color) {
  submit({Command::Kind::FillMany,
          255,
          color,
          0,
          nullptr,
          {},
          0,
          static_cast<std::uint32_t>(rects.size())},
         rects);
}

void DrawList::hold_frames(bool on) {
  holding_ = on;
  held_.clear();
  sent_.clear();
  redraw_ = true;
}

void DrawList::submit(const Command& command, std::span<const SDL_Rect> rects) {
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

void DrawList::prescale_pictures(bool on) {
  prescale_ = on;
  scaled_.clear();
  redraw_ = true;
}

bool DrawList::send_frame() {
  ++frames_sent_;
  // Pictures not drawn for a while (a screen left, a game over) give their scaled copies back.
  if (frames_sent_ % 256 == 0) {
    std::erase_if(scaled_, [this](const auto& entry) {
      return frames_sent_ - entry.second.last_drawn > KEEP_SCALED_FRAMES;
    });
  }
  if (!holding_) return true;
  const bool same = !redraw_ && held_ == sent_;
  if (!same) {
    for (const Command& command : held_.commands) {
      execute(command, std::span(held_.rects).subspan(command.first, command.count));
    }
    redraw_ = false;
  }
  std::swap(held_, sent_);
  held_.clear();
  return !same;
}

void DrawList::execute(const Command& command, std::span<const SDL_Rect> rects) {
  switch (command.kind) {
    case Command::Kind::Copy: {
      if (prescale_) {
        float sx = 1.0f, sy = 1.0f;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        if (sx != 1.0f || sy != 1.0f) {
          copy_at_scale(command, std::min(sx, sy));
          break;
        }
      }
      if (watched_) watched_->push_back({command.texture, command.dst, {}, 255});
      SDL_RenderCopy(renderer_, command.texture, nullptr, &command.dst);
      break;
    }
    case Command::Kind::CopyUnscaled:
      copy_without_scale(command.texture, command.dst);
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

void DrawList::copy_without_scale(SDL_Texture* texture, const SDL_Rect& dst) {
  // The scale of the letterboxed picture is set aside for this one copy; the picture's place in
  // the window (the renderer's viewport) stays.
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
  if (watched_) watched_->push_back({texture, dst, {}, 255});
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
  SDL_RenderSetScale(renderer_, sx, sy);
}

void DrawList::copy_at_scale(const Command& command, float scale) {
  if (scale != scaled_for_) {
    scaled_.clear();
    scaled_for_ = scale;
  }
  const SDL_Rect& d = command.dst;
  auto it = scaled_.find(command.image_id);
  if (it == scaled_.end()) {
    // A texture that has the pixels the window shows already (a sharp picture at twice the size)
    // is copied as it is.
    const int w = std::max(1, static_cast<int>(std::lround(d.w * double(scale))));
    const int h = std::max(1, static_cast<int>(std::lround(d.h * double(scale))));
    int texture_w = 0, texture_h = 0;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_QueryTexture(command.texture, &format, nullptr, &texture_w, &texture_h);
    if (texture_w == w && texture_h == h) {
      copy_without_scale(command.texture, {static_cast<int>(std::lround(d.x * double(scale))),
                                           static_cast<int>(std::lround(d.y * double(scale))), w, h});
      return;
    }
    // Scaled once by the renderer itself into a texture of its own: the same smoothing as a
    // scaled copy, the picture's alpha kept as it is (copied, not blended). In the picture's own
    // layout, which is the window's where the pictures were made for it (the page's canvas is
    // laid out red first): then every later copy is a plain one, with no swap per pixel.
    Scaled made;
    made.w = w;
    made.h = h;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(command.texture, &blend);
    made.texture.reset(
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, made.w, made.h));
    if (!made.texture || SDL_SetRenderTarget(renderer_, made.texture.get()) != 0) {
      // No room for a scaled copy: the picture is scaled as it is copied, as it always could be.
      if (watched_) watched_->push_back({command.texture, d, {}, 255});
      SDL_RenderCopy(renderer_, command.texture, nullptr, &d);
      return;
    }
    SDL_SetTextureBlendMode(command.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, command.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(command.texture, blend);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(made.texture.get(), blend);
    it = scaled_.emplace(command.image_id, std::move(made)).first;
  }
  it->second.last_drawn = frames_sent_;
  const SDL_Rect at{static_cast<int>(std::lround(d.x * double(scale))),
                    static_cast<int>(std::lround(d.y * double(scale))), it->second.w, it->second.h};
  copy_without_scale(it->second.texture.get(), at);
}

}  // namespace buzz
