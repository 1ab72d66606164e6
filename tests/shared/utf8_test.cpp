// Reading UTF-8 one character at a time: well-formed characters of every length, and every kind
// of malformed byte read as one character of its own, so that no byte is skipped or read twice.
#include "shared/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace buzz::utf8 {
namespace {

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t before = i;
    out.push_back(next_code_point(text, i));
    EXPECT_GT(i, before) << "no progress";
  }
  return out;
}

TEST(Utf8, ReadsEachCharacterAsItsCodePointAndCountsCharactersNotBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<char32_t> expected;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"ASCII", "abc", {U'a', U'b', U'c'}},
      {"a menu label", "Тише", {U'Т', U'и', U'ш', U'е'}},
      {"one, two and three bytes", "A ё €", {U'A', U' ', U'ё', U' ', U'€'}},
      {"four bytes", "\xF0\x9F\x90\x9D", {0x1F41D}},
      {"the highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      // Malformed: each byte that starts no character reads as itself.
      {"a stray continuation byte", "a\x80z", {U'a', 0x80, U'z'}},
      {"a character cut short by the end", "\xD0", {0xD0}},
      {"a character cut short by another", "\xE2\x82z", {0xE2, 0x82, U'z'}},
      {"an overlong slash", "\xC0\xAF", {0xC0, 0xAF}},
      {"an overlong three-byte form", "\xE0\x80\xAF", {0xE0, 0x80, 0xAF}},
      {"a surrogate", "\xED\xA0\x80", {0xED, 0xA0, 0x80}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
      {"a byte no character starts with", "\xFF", {0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_points(c.text), c.expected);
    EXPECT_EQ(length(c.text), c.expected.size());
  }
}

TEST(Utf8, SequenceLengthIsZeroWhereNoWellFormedCharacterStarts) {
  struct Case {
    std::string text;
    std::size_t at;
    std::size_t length;
  };
  const Case cases[] = {
      {"z", 0, 1},
      {"Ж", 0, 2},
      {"Ж", 1, 0},  // inside a character
      {"€", 0, 3},
      {"\xF0\x9F\x90\x9D", 0, 4},
      {"\xC2\x9B", 0, 2},  // a C1 control is still a well-formed character
      {"\xC1\xBF", 0, 0},
      {"\xED\x9F\xBF", 0, 3},  // U+D7FF, the last before the surrogates
      {"\xF0\x8F\xBF\xBF", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sequence_length(c.text, c.at), c.length) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace buzz::utf8
