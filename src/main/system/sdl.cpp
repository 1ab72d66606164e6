#include "system/sdl.hpp"

#include <filesystem>
#include <mutex>
#include <vector>

#include "system/paths.hpp"

namespace buzz {

namespace {
// The game's longest sound is a few seconds of Ogg Vorbis; a file far larger is not one of them.
constexpr std::size_t MAX_SOUND_FILE_BYTES = 64u * 1024 * 1024;

// SDL and SDL2_mixer set up some of their tables on first use, without a lock (the audio
// converters a decode needs among them): the preloader's workers and the main thread decode one
// sound at a time. The sounds are small; the pictures, most of start-up's decoding, go on in
// parallel.
std::mutex mixer_decoding;
}  // namespace

void require_plain_file(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::status(path_from_utf8(path), error).type();
  const char* what = nullptr;
  switch (type) {
    case fs::file_type::fifo:
      what = "a named pipe";
      break;
    case fs::file_type::character:
    case fs::file_type::block:
      what = "a device";
      break;
    case fs::file_type::socket:
      what = "a socket";
      break;
    default:
      return;
  }
  throw AssetError(path, std::string("not a file but ") + what);
}

ChunkPtr load_chunk(const std::string& path) {
  require_plain_file(path);
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) throw AssetError(path, SDL_GetError());
  const Sint64 size = SDL_RWsize(file);
  if (size < 0 || static_cast<std::uint64_t>(size) > MAX_SOUND_FILE_BYTES) {
    SDL_RWclose(file);
    throw AssetError(path, size < 0 ? "cannot tell its size" : "larger than any sound of the game");
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  const std::size_t read = bytes.empty() ? 0 : SDL_RWread(file, bytes.data(), 1, bytes.size());
  bytes.resize(read);  // a file cut while being read decodes as far as it goes, or fails below
  SDL_RWclose(file);
  if (bytes.empty()) throw AssetError(path, "the file is empty");
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!memory) throw AssetError(path, SDL_GetError());
  ChunkPtr chunk;
  {
    const std::lock_guard lock(mixer_decoding);
    chunk.reset(Mix_LoadWAV_RW(memory, 1));
  }
  if (!chunk) throw AssetError(path, Mix_GetError());
  return chunk;
}

std::unique_lock<std::mutex> hold_sound_decoding() { return std::unique_lock(mixer_decoding); }

SurfacePtr load_surface(const std::string& path) {
  require_plain_file(path);
  SurfacePtr surface{IMG_Load(path.c_str())};
  if (!surface) {
    throw AssetError(path, IMG_GetError());
  }
  return surface;
}

PixelMap::PixelMap(SurfacePtr surface) {
  // One fixed layout makes every read a plain array access.
  surface_.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!surface_) {
    throw PlatformError(std::string("cannot convert picture: ") + SDL_GetError());
  }
}

std::optional<PixelMap::Rgba> PixelMap::at(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
    return std::nullopt;
  }
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  const std::uint8_t* p = row + 4 * x;
  return Rgba{p[0], p[1], p[2], p[3]};
}

}  // namespace buzz
