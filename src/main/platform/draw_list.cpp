/*
 * Runs drawing commands on the SDL renderer, either at once or a frame at a time. Each drawing
 * call packs a Command and passes it to submit, and execute turns it into SDL calls. While frames
 * are held, nothing reaches the renderer until send_frame, which skips a frame equal to the one
 * before and reports whether it drew. Held commands carry a bare texture pointer, so a texture has
 * to outlive the send_frame that draws it.
 */
#include "platform/draw_list.hpp"

#include <algorithm>
#include <utility>

namespace buzz {

namespace {

// SDL_Rect is a plain C struct without a comparison of its own.
bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

bool DrawList::Command::operator==(const Command& o) const {
  // The texture is left out: the image's number says the same where it is the same, and more
  // where a new texture took a freed one's address.
  return kind == o.kind && alpha == o.alpha && color == o.color && image_id == o.image_id &&
         same_rect(dst, o.dst) && first == o.first && count == o.count;
}

// Commands refer to their rectangles by position, so equal commands prove nothing about the
// rectangles themselves; both lists are compared, lengths included.
bool DrawList::Frame::operator==(const Frame& o) const {
  return commands == o.commands &&
         std::equal(rects.begin(), rects.end(), o.rects.begin(), o.rects.end(), same_rect);
}

void DrawList::copy(const Image& image, const SDL_Rect& dst) {
  submit({Command::Kind::Copy, 255, {}, image.id, image.texture.get(), dst, 0, 0});
}

void DrawList::copy_unscaled(const Image& image, const SDL_Rect& dst) {
  submit({Command::Kind::CopyUnscaled, 255, {}, image.id, image.texture.get(), dst, 0, 0});
}

void DrawList::fill(const SDL_Rect& rect, Color color, std::uint8_t alpha) {
  submit({Command::Kind::Fill, alpha, color, 0, nullptr, rect, 0, 0});
}

// The rectangles travel beside the command, which keeps only their number; dst is not used for
// this kind.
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

// Commands still held are dropped, not drawn. redraw_ makes the next held frame go out even if it
// equals the emptied sent_.
void DrawList::hold_frames(bool on) {
  holding_ = on;
  held_.clear();
  sent_.clear();
  redraw_ = true;
}

// When holding, the rectangles are copied, so the caller's span need only last for the call.
// `first` is an offset, taken before the insert, because the growing list may move in memory:
// batches of 3 and 2 rectangles get first 0 and first 3.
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

// Without holding, the commands have already run, so the answer is true.
bool DrawList::send_frame() {
  if (!holding_) return true;
  const bool same = !redraw_ && held_ == sent_;
  if (!same) {
    for (const Command& command : held_.commands) {
      execute(command, std::span(held_.rects).subspan(command.first, command.count));
    }
    redraw_ = false;
  }
  // The frame just finished becomes the one to compare with, by a swap instead of a copy; the
  // older one is emptied for the next frame.
  std::swap(held_, sent_);
  held_.clear();
  return !same;
}

// With watched_ set, each drawn rectangle is also recorded there, in drawing order; a frame
// skipped by send_frame leaves no record.
void DrawList::execute(const Command& command, std::span<const SDL_Rect> rects) {
  switch (command.kind) {
    case Command::Kind::Copy:
      if (watched_) watched_->push_back({command.texture, command.dst, {}, 255});
      SDL_RenderCopy(renderer_, command.texture, nullptr, &command.dst);
      break;
    case Command::Kind::CopyUnscaled: {
      // The scale of the letterboxed picture is set aside for this one copy; the picture's place
      // in the window (the renderer's viewport) stays.
      float sx = 1.0f, sy = 1.0f;
      SDL_RenderGetScale(renderer_, &sx, &sy);
      SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
      if (watched_) watched_->push_back({command.texture, command.dst, {}, 255});
      SDL_RenderCopy(renderer_, command.texture, nullptr, &command.dst);
      // The commands that follow rely on the picture's scale, so it has to be put back.
      SDL_RenderSetScale(renderer_, sx, sy);
      break;
    }
    case Command::Kind::Fill: {
      const Color c = command.color;
      // Blend mode and colour stay set in the renderer, so both kinds of fill set them anew. An
      // opaque fill needs no blending.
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

}  // namespace buzz
