// The game's pictures, fonts and rendered texts, each made once: decoded character frames shared
// per file, one open font per pixel size, rendered text per text, size and colour. Every texture
// of the game is made here, and each image gets a number of its own when it is made.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "draw/geometry.hpp"
#include "draw/picture_set.hpp"
#include "system/preload.hpp"
#include "system/sdl.hpp"

namespace buzz {

inline constexpr const char* FONT_FILE = "fonts/wellwaitfree.ttf";

class AssetCache {
 public:
  AssetCache(SDL_Renderer* renderer, std::filesystem::path data_dir);

  const std::filesystem::path& data_dir() const { return data_dir_; }
  // A game-relative file name ("images/curtain.jpg") as a path in the data folder.
  std::string path(const std::string& relative) const;

  // Loads a picture once for the caller to keep; throws AssetError.
  Image load_image(const std::string& relative);
  // A decoded picture shared by everyone who asks for the same file.
  std::shared_ptr<const Image> shared_image(const std::string& relative);
  // A picture kept in memory for pixel reads.
  PixelMap load_pixels(const std::string& relative) const;

  // The game font at a whole pixel size; throws AssetError naming the font file.
  TTF_Font* font(int pixel_size);
  // The text rendered antialiased on transparency; the font's line height tall.
  const Image& text(const std::string& text, int pixel_size, Color color);
  // The same text rendered for a window that shows the picture at another scale: at the pixel
  // size the scale gives, kept only while the scale lasts (a new scale starts afresh).
  const Image& text_at_scale(const std::string& text, int pixel_size, Color color, float scale);

  // A texture of the surface's pixels, with the next image number; throws AssetError naming
  // `what`.
  Image make_image(SDL_Surface* surface, const std::string& what);

  // Pictures are taken from the preloader when it has them (null: none).
  void use_preloader(Preloader* preloader) { preloader_ = preloader; }

  // The set of pictures to draw with (picture_set.hpp). Every picture loaded from a file keeps its
  // file's name, and only the set in use is held: a switch makes the other set behind the picture
  // (its files decoded on threads, step_pictures() making one texture a call) while the set in use
  // is still drawn, uses it from the call after the last picture got its texture, and then frees
  // the textures of the set it left, one a call. A picture loaded later gets its texture of the set
  // in use the same way (it is drawn from its plain one meanwhile).
  void want_pictures(PictureSet set);
  // One frame's share of that work, after its present: true when the set drawn with changed.
  // Throws AssetError naming a file that does not decode.
  bool step_pictures();
  PictureSet pictures_in_use() const { return in_use_; }
  // Whether the pictures are as wanted: every one holds its texture of the set in use only.
  bool pictures_settled() const { return settled_; }
  // How many pictures hold a texture of the set now.
  std::size_t textures_held(PictureSet set) const;
  // The texture an image is drawn from: its picture's texture of the set in use where it has one.
  SDL_Texture* texture_of(const Image& image) const;

 private:
  SurfacePtr decoded(const std::string& file) const;
  TTF_Font* font_in(std::map<int, FontPtr>& fonts, int pixel_size);

  SDL_Renderer* renderer_;
  std::filesystem::path data_dir_;
  // The layouts pictures are handed to the renderer in: an opaque one's, and one's whose every
  // pixel is clear or opaque (see make_image).
  Uint32 opaque_layout_ = SDL_PIXELFORMAT_RGB888;
  Uint32 binary_alpha_layout_ = SDL_PIXELFORMAT_ARGB8888;
  Preloader* preloader_ = nullptr;
  std::uint64_t images_made_ = 0;
  std::map<std::string, std::shared_ptr<const Image>> images_;
  // Every picture loaded from a file, by its image's number: its file in the plain set, and its
  // textures while an image still holds them.
  struct Picture {
    std::string file;
    std::weak_ptr<ImageTextures> textures;
  };
  std::map<std::uint64_t, Picture> pictures_;
  PictureSet wanted_ = PictureSet::Plain;
  PictureSet in_use_ = PictureSet::Plain;
  // Every picture has its texture of the set in use, none of the other, and that set is wanted.
  bool settled_ = true;
  // The textures being made, of the set `making_`: the pictures still to make (number and file),
  // in the order their files were handed to the loader.
  PictureSet making_ = PictureSet::Plain;
  std::deque<std::pair<std::uint64_t, std::string>> pending_;
  std::unique_ptr<Preloader> loader_;
  std::map<int, FontPtr> fonts_;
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
  using Texts = std::map<TextKey, std::unique_ptr<TextEntry>, TextKeyLess>;
  const Image& text_in(Texts& texts, std::map<int, FontPtr>& fonts, const std::string& text,
                       int pixel_size, Color color);
  Texts texts_;
  // The window's texts and fonts, at `scaled_for_`.
  float scaled_for_ = 1.0f;
  Texts scaled_texts_;
  std::map<int, FontPtr> scaled_fonts_;
};

}  // namespace buzz
