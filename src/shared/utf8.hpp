// UTF-8, one character at a time. The game's texts are UTF-8 (Russian for the most part), and a
// button's width goes by its characters, a glyph's height by its code point; neither by bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace buzz::utf8 {

// The length in bytes (1 to 4) of the well-formed character that starts at text[i], or 0 when
// none starts there: a continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF, or a character cut short by the end of the text.
constexpr std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) low = 0xa0;   // no overlong forms
    if (c == 0xed) high = 0x9f;  // no surrogates
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + n > text.size() || at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
  }
  return n;
}

// The code point that starts at text[i], and i moved past it. A byte that starts no well-formed
// character reads as itself, one byte long, so that every byte of any text is read once.
constexpr char32_t next_code_point(std::string_view text, std::size_t& i) {
  const std::size_t n = sequence_length(text, i);
  const auto lead = static_cast<unsigned char>(text[i]);
  if (n <= 1) {
    ++i;
    return lead;
  }
  constexpr unsigned char lead_bits[] = {0, 0, 0x1f, 0x0f, 0x07};
  char32_t cp = lead & lead_bits[n];
  for (std::size_t k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
  i += n;
  return cp;
}

// How many characters the text holds, each byte that starts no well-formed character counted as
// one.
constexpr std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) next_code_point(text, i);
  return count;
}

}  // namespace buzz::utf8
