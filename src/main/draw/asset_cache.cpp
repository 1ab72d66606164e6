#include "draw/asset_cache.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "system/paths.hpp"
#include "shared/utf8.hpp"

namespace buzz {

AssetCache::AssetCache(SDL_Renderer* renderer, std::filesystem::path data_dir)
    : renderer_(renderer), data_dir_(std::move(data_dir)) {
  // The software renderer draws into its window's surface. Where that is laid out blue first
  // (the browser's canvas, XBGR8888, where the desktop's windows are XRGB8888), pictures in the
  // same order are plain copies and SDL's same-order blend loop instead of a swap per pixel.
  // (The window's own pixel format is the display's; the surface is what the renderer draws on.)
  SDL_RendererInfo info;
  SDL_Window* window = renderer_ ? SDL_RenderGetWindow(renderer_) : nullptr;
  const SDL_Surface* drawn_on =
      window && SDL_GetRendererInfo(renderer_, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0
          ? SDL_GetWindowSurface(window)
          : nullptr;
  if (drawn_on && drawn_on->format->format == SDL_PIXELFORMAT_BGR888) {
    opaque_layout_ = SDL_PIXELFORMAT_BGR888;
    binary_alpha_layout_ = SDL_PIXELFORMAT_ABGR8888;
  }
}

std::string AssetCache::path(const std::string& relative) const {
  return utf8_of(data_dir_ / relative);
}

SurfacePtr AssetCache::decoded(const std::string& file) const {
  if (preloader_) {
    if (auto surface = preloader_->take_picture(file)) return std::move(*surface);
  }
  return load_surface(file);
}

namespace {

// Whether a 32-bit picture with alpha has no pixel between clear and opaque.
bool only_clear_or_opaque(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (f->BytesPerPixel != 4 || f->Amask == 0) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  bool binary = true;
  for (int y = 0; y < surface->h && binary; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const Uint32 a = row[x] & f->Amask;
      if (a != 0 && a != f->Amask) {
        binary = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return binary;
}

}  // namespace

Image AssetCache::make_image(SDL_Surface* surface, const std::string& what) {
  Image image;
  // A picture whose every pixel is either opaque or clear is handed over as ARGB8888: the software
  // renderer's window is XRGB8888, and between those two SDL blends with its fast SIMD loop. It
  // draws the same pixels as the generic loop other layouts get only where alpha is 0 or 255, so
  // pictures with soft edges keep their layout. (On a window laid out blue first, the same with
  // blue first; and an opaque picture in the window's own layout, which converting it to is exact.)
  SurfacePtr laid_out;
  const bool opaque = surface->format->Amask == 0 && !SDL_HasColorKey(surface);
  if (opaque ? opaque_layout_ != SDL_PIXELFORMAT_RGB888 && surface->format->BytesPerPixel >= 3 &&
                   surface->format->format != opaque_layout_
             : surface->format->format != binary_alpha_layout_ && only_clear_or_opaque(surface)) {
    laid_out.reset(
        SDL_ConvertSurfaceFormat(surface, opaque ? opaque_layout_ : binary_alpha_layout_, 0));
    if (laid_out) surface = laid_out.get();
  }
  image.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
  if (!image.texture) {
    throw AssetError(what, SDL_GetError());
  }
  image.id = ++images_made_;
  // Opaque pictures (the JPEG backgrounds) are copied, not blended: same pixels, far less work.
  const bool has_alpha = surface->format->Amask != 0 || SDL_HasColorKey(surface);
  SDL_SetTextureBlendMode(image.texture.get(),
                          has_alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  image.w = surface->w;
  image.h = surface->h;
  return image;
}

Image AssetCache::load_image(const std::string& relative) {
  const std::string file = path(relative);
  SurfacePtr surface = decoded(file);
  Image image = make_image(surface.get(), file);
  if (!sharp_file(relative).empty()) {
    pictures_.emplace(image.id, Picture{relative, image.texture.shared()});
    // It may need its texture of the set in use.
    settled_ = false;
  }
  return image;
}

namespace {

// The decoded pictures of a switch were made on the loader's threads, in the allocator's arenas of
// those threads, which keep what was freed in them; a switch gives it back to the system.
void give_back_freed_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace

namespace {

TexturePtr& texture_in(ImageTextures& textures, PictureSet set) {
  return set == PictureSet::Sharp ? textures.sharp : textures.plain;
}

PictureSet other_set(PictureSet set) {
  return set == PictureSet::Sharp ? PictureSet::Plain : PictureSet::Sharp;
}

// A plain picture's file in the set.
std::string file_in(PictureSet set, const std::string& relative) {
  return set == PictureSet::Sharp ? sharp_file(relative) : relative;
}

}  // namespace

void AssetCache::want_pictures(PictureSet set) {
  if (set == wanted_) return;
  wanted_ = set;
  settled_ = false;
}

std::size_t AssetCache::textures_held(PictureSet set) const {
  std::size_t held = 0;
  for (const auto& [id, picture] : pictures_) {
    if (const auto textures = picture.textures.lock(); textures && texture_in(*textures, set)) ++held;
  }
  return held;
}

SDL_Texture* AssetCache::texture_of(const Image& image) const {
  ImageTextures* textures = image.texture.shared().get();
  if (!textures) return nullptr;
  // A picture without its texture of the set in use has only the other (loaded since the switch,
  // or drawn from the set in use until the other set is all made).
  if (SDL_Texture* in_use = texture_in(*textures, in_use_).get()) return in_use;
  return texture_in(*textures, other_set(in_use_)).get();
}

bool AssetCache::step_pictures() {
  if (loader_ && making_ != wanted_) {
    // The other set is wanted again before this one was all made: what was made of it is freed
    // once the pictures settle.
    pending_.clear();
    loader_.reset();
    give_back_freed_memory();
  }
  if (pending_.empty()) {
    if (settled_) return false;
    // Every picture without its texture of the wanted set, handed to the loader's threads in one go.
    std::vector<std::string> files;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
      const auto textures = it->second.textures.lock();
      if (!textures) {
        it = pictures_.erase(it);
        continue;
      }
      if (!texture_in(*textures, wanted_)) {
        pending_.emplace_back(it->first, path(file_in(wanted_, it->second.file)));
        files.push_back(pending_.back().second);
      }
      ++it;
    }
    if (files.empty()) {
      if (in_use_ != wanted_) {
        in_use_ = wanted_;
        loader_.reset();
        return true;
      }
      // Only the set in use is held: the textures of the other are freed one a call, each giving
      // its memory back (a whole set at once, 180 MB of the sharp one, would be a frame's work).
      for (const auto& [id, picture] : pictures_) {
        const auto textures = picture.textures.lock();
        if (!textures) continue;
        if (TexturePtr& other = texture_in(*textures, other_set(in_use_))) {
          other.reset();
          give_back_freed_memory();
          return false;
        }
      }
      loader_.reset();
      settled_ = true;
      return false;
    }
    loader_ = std::make_unique<Preloader>(files);
    loader_->no_more();
    making_ = wanted_;
  }
  const std::string file = pending_.front().second;
  // A picture no worker has finished waits for a later frame; without workers (the browser, a
  // build without threads) this frame decodes it.
  if (loader_->workers() > 0 && !loader_->ready(file)) return false;
  std::optional<SurfacePtr> surface = loader_->take_picture(file);
  SurfacePtr decoded_here;
  SDL_Surface* pixels = nullptr;
  if (surface) {
    pixels = surface->get();
  } else {
    decoded_here = load_surface(file);
    pixels = decoded_here.get();
  }
  Image made = make_image(pixels, file);
  const auto picture = pictures_.find(pending_.front().first);
  pending_.pop_front();
  if (picture == pictures_.end()) return false;
  const auto textures = picture->second.textures.lock();
  if (!textures) return false;  // its last image went meanwhile
  texture_in(*textures, making_) = std::move(made.texture.shared()->plain);
  // A picture loaded while this set is in use: it now has its texture of it, and needs no other.
  if (making_ == in_use_) texture_in(*textures, other_set(in_use_)).reset();
  return false;
}

std::shared_ptr<const Image> AssetCache::shared_image(const std::string& relative) {
  auto it = images_.find(relative);
  if (it == images_.end()) {
    it = images_.emplace(relative, std::make_shared<const Image>(load_image(relative))).first;
  }
  return it->second;
}

PixelMap AssetCache::load_pixels(const std::string& relative) const {
  return PixelMap(decoded(path(relative)));
}

TTF_Font* AssetCache::font(int pixel_size) { return font_in(fonts_, pixel_size); }

TTF_Font* AssetCache::font_in(std::map<int, FontPtr>& fonts, int pixel_size) {
  auto it = fonts.find(pixel_size);
  if (it == fonts.end()) {
    const std::string file = path(FONT_FILE);
    require_plain_file(file);
    FontPtr font{TTF_OpenFont(file.c_str(), pixel_size)};
    if (!font) {
      throw AssetError(file, TTF_GetError());
    }
    it = fonts.emplace(pixel_size, std::move(font)).first;
  }
  return it->second.get();
}

namespace {

// SDL_ttf makes its surface taller when a glyph reaches above the font's ascent
// (and shifts everything down by that much) or below its descent. The row of the
// surface where the font's line begins: how far the tallest glyph reaches above
// the ascent.
int line_top_in_surface(TTF_Font* font, const std::string& text) {
  const int ascent = TTF_FontAscent(font);
  int top = 0;
  for (std::size_t i = 0; i < text.size();) {
    int maxy = 0;
    if (TTF_GlyphMetrics32(font, utf8::next_code_point(text, i), nullptr, nullptr, nullptr, &maxy,
                           nullptr) == 0) {
      top = std::max(top, maxy - ascent);
    }
  }
  return top;
}

}  // namespace

bool AssetCache::TextKeyLess::operator()(const TextKey& a, const TextKey& b) const {
  return std::tie(a.text, a.size, a.color.r, a.color.g, a.color.b) <
         std::tie(b.text, b.size, b.color.r, b.color.g, b.color.b);
}

const Image& AssetCache::text(const std::string& text, int pixel_size, Color color) {
  return text_in(texts_, fonts_, text, pixel_size, color);
}

const Image& AssetCache::text_at_scale(const std::string& text, int pixel_size, Color color,
                                       float scale) {
  if (scale != scaled_for_) {
    scaled_texts_.clear();
    scaled_fonts_.clear();
    scaled_for_ = scale;
  }
  const int scaled_size = std::max(1, static_cast<int>(std::lround(pixel_size * double(scale))));
  return text_in(scaled_texts_, scaled_fonts_, text, scaled_size, color);
}

const Image& AssetCache::text_in(Texts& texts, std::map<int, FontPtr>& fonts,
                                 const std::string& text, int pixel_size, Color color) {
  auto it = texts.find(TextKey{text, pixel_size, color});
  if (it != texts.end()) {
    return it->second->image;
  }
  TTF_Font* f = font_in(fonts, pixel_size);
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
    image = make_image(rendered.get(), path(FONT_FILE));
    image.above = line_top_in_surface(f, text);
    image.drawn_h = image.h;
    image.h = line_h;
  }
  // The key views the entry's own copy of the text, which stays put on the heap.
  auto entry = std::make_unique<TextEntry>(TextEntry{text, std::move(image)});
  const TextKey key{entry->text, pixel_size, color};
  return texts.emplace(key, std::move(entry)).first->second->image;
}

}  // namespace buzz
