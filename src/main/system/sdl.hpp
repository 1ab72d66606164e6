// Owners for SDL objects and asset loading that fails with a message naming the file.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace buzz {

struct SdlDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
  void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;

// A file the game needs could not be loaded: the message names the file and
// the library's reason. The entry points turn it into exit status 1.
class AssetError : public std::runtime_error {
 public:
  AssetError(const std::string& file, const std::string& reason)
      : std::runtime_error("cannot load " + file + ": " + reason), file_(file) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// Any other failure of the platform (no window, no renderer).
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws AssetError naming the file when it is a named pipe, a device or a socket: opening one
// could wait for ever for a writer, and reading it need never end. Anything else is left to the
// open (a missing file is said there).
void require_plain_file(const std::string& path);
// Decodes a PNG or JPEG file; throws AssetError.
SurfacePtr load_surface(const std::string& path);
// Decodes a WAV or Ogg Vorbis file whole, for the mixer as it is open; throws AssetError. The
// file is read into memory and closed first: a decoder that fails can leave nothing of it open
// (on Windows an open file cannot be removed or replaced).
ChunkPtr load_chunk(const std::string& path);
// Holds every decode of a sound off while the mixer closes or opens, so that none is decoded half
// for one device and half for another.
std::unique_lock<std::mutex> hold_sound_decoding();

// The textures of one image: its own, and for a picture loaded from a file its sharp one
// (picture_set.hpp). Shared between the image and the AssetCache that made it, which holds only the
// set in use: it frees the textures of the other set and makes them again when that set comes
// back. Both go with the last image that holds them.
struct ImageTextures {
  TexturePtr plain;
  TexturePtr sharp;
};

// An image's hold on its textures. get() is its own texture (for a picture, the plain one: null
// while only the sharp set is held); it tests true while the image has any texture to draw from.
class ImageTexture {
 public:
  SDL_Texture* get() const { return textures_ ? textures_->plain.get() : nullptr; }
  explicit operator bool() const { return textures_ && (textures_->plain || textures_->sharp); }
  bool operator==(std::nullptr_t) const { return !*this; }
  // The image's own texture from now on (null: none), no longer shared with anyone.
  void reset(SDL_Texture* texture = nullptr) {
    textures_.reset();
    if (texture) {
      textures_ = std::make_shared<ImageTextures>();
      textures_->plain.reset(texture);
    }
  }
  const std::shared_ptr<ImageTextures>& shared() const { return textures_; }

 private:
  std::shared_ptr<ImageTextures> textures_;
};

// An image ready to draw: its texture, its number and its size.
struct Image {
  ImageTexture texture;
  // Numbered when the texture is made (AssetCache::make_image), and no other image of that cache
  // ever gets the number: the same number means the same pixels, where the same texture address
  // does not (a new texture may sit where a freed one was). 0: no texture.
  std::uint64_t id = 0;
  int w = 0;
  int h = 0;
  // A text image is laid out as one line of the font (h) but may reach past it:
  // `above` rows over the line's top (the breve of Й, the dots of Ё), and
  // `drawn_h` rows in all. Pictures have neither.
  int above = 0;
  int drawn_h = 0;
};

// A decoded picture kept in memory to read single pixels from (the walk mask).
class PixelMap {
 public:
  PixelMap() = default;
  explicit PixelMap(SurfacePtr surface);

  struct Rgba {
    std::uint8_t r, g, b, a;
  };
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  // The pixel at (x, y), or nothing outside the picture. Pictures without an
  // alpha channel read as opaque.
  std::optional<Rgba> at(int x, int y) const;

 private:
  SurfacePtr surface_;
};

}  // namespace buzz
