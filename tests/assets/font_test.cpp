// The font: it opens at the game's sizes, carries its licence, and has a glyph
// for every letter, digit and sign of the game's Russian texts.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/asset_files.hpp"

namespace {

TEST(Font, OpensAtTheGameSizesAndRendersEveryCharacterOfItsTexts) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  EXPECT_TRUE(std::filesystem::exists(assets::data_file("fonts/OFL.txt"))) << "the font's licence travels with it";
  for (const int size : {20, 30, 37, 50, 75}) {
    TTF_Font* font = TTF_OpenFont(assets::data_file("fonts/wellwaitfree.ttf").c_str(), size);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    TTF_CloseFont(font);
  }
  TTF_Font* font = TTF_OpenFont(assets::data_file("fonts/wellwaitfree.ttf").c_str(), 30);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  // The texts are Russian with a few Latin letters (A, S, D, C, "Tonerain"),
  // digits and ASCII punctuation and quotes.
  std::u32string needed;
  for (char32_t c = U'А'; c <= U'я'; ++c) needed += c;
  needed += U"Ёё";
  for (char32_t c = U' '; c <= U'~'; ++c) needed += c;
  for (const char32_t c : needed) {
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Бриндлвик спасён!", SDL_Color{238, 155, 213, 255});
  ASSERT_NE(text, nullptr) << TTF_GetError();
  EXPECT_GT(text->w, 150);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  TTF_Quit();
}

}  // namespace
