#include "replay/script_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/utf8.hpp"

namespace buzz::script {

namespace {

#if defined(__cpp_lib_to_chars)
std::from_chars_result read_double(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

std::to_chars_result write_double(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
#else
// A standard library without floating-point from_chars and to_chars (the browser's) reads and
// writes through the C library, in the "C" locale (the only one there), taking what from_chars
// takes: no leading blank or plus sign, no hexadecimal.
std::from_chars_result read_double(const char* first, const char* last, double& value) {
  const std::string text(first, last);
  if (text.empty() || text[0] == '+' || text.find_first_of(" \t\n\v\f\rxX") != std::string::npos) {
    return {first, std::errc::invalid_argument};
  }
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  return {first + (end - text.c_str()), std::errc{}};
}

// The shortest text that reads back as the same number, as to_chars writes it: the fewest
// significant digits that read back, in fixed notation unless the scientific one is shorter
// (60, not 6e+01; 1e+20 and 0.001 as those).
std::to_chars_result write_double(char* first, char* last, double value) {
  const std::size_t room = static_cast<std::size_t>(last - first);
  for (int digits = 1; digits <= 17; ++digits) {
    char scientific[32];
    const int s = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    if (s < 0 || static_cast<std::size_t>(s) >= sizeof scientific) break;
    if (digits < 17 && std::strtod(scientific, nullptr) != value) continue;
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    // A double's fixed notation is at most 309 digits before the point and 17 + 308 after.
    char fixed[700];
    const int f = std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent),
                                value);
    const bool use_fixed = f > 0 && static_cast<std::size_t>(f) < sizeof fixed && f <= s;
    const char* text = use_fixed ? fixed : scientific;
    const std::size_t n = static_cast<std::size_t>(use_fixed ? f : s);
    if (n > room) break;
    std::memcpy(first, text, n);
    return {first + n, std::errc{}};
  }
  return {last, std::errc::value_too_large};
}
#endif

// Characters that are printable by the letter of Unicode but change how a terminal shows the
// rest: the C1 controls, the line and paragraph separators, and the bidirectional controls that
// can make a line read backwards.
bool moves_text(char32_t c) {
  return (c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029 || (c >= 0x200e && c <= 0x200f) ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x061c;
}

constexpr char HEX[] = "0123456789abcdef";

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  const auto escape = [&](unsigned char c) {
    out += "\\x";
    out.push_back(HEX[c >> 4]);
    out.push_back(HEX[c & 0xf]);
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) {
        escape(c);
      } else {
        out.push_back(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    const std::size_t n = utf8::sequence_length(text, i);
    if (n == 0) {
      escape(c);
      ++i;
      continue;
    }
    std::size_t next = i;
    const char32_t cp = utf8::next_code_point(text, next);
    if (moves_text(cp)) {
      if (cp <= 0xff) {
        escape(static_cast<unsigned char>(text[i]));
        escape(static_cast<unsigned char>(text[i + 1]));
      } else {
        out += "\\u{";
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(HEX[(cp >> shift) & 0xf]);
        out += "}";
      }
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

std::string quote(std::string_view text) {
  if (text.size() <= QUOTE_BYTES) return printable(text);
  std::size_t cut = QUOTE_BYTES;
  // Not in the middle of a UTF-8 sequence: back to the byte that starts one.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  return printable(text.substr(0, cut)) + "…";
}

double parse_number(const std::string& text, int line) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = read_double(text.data(), end, value);
  // from_chars also reads "nan" and "inf", which no frame time or field may hold.
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
    throw ScriptError(line, "not a number: " + quote(text));
  }
  return value;
}

double parse_seconds(const std::string& text, int line) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return parse_number(text, line);
  const double num = parse_number(text.substr(0, slash), line);
  const double den = parse_number(text.substr(slash + 1), line);
  if (den == 0) throw ScriptError(line, "division by zero: " + quote(text));
  const double seconds = num / den;
  // A fraction of two finite numbers can still overflow: 1e200/1e-200.
  if (!std::isfinite(seconds)) {
    throw ScriptError(line, "the frame time is not a finite number: " + quote(text));
  }
  return seconds;
}

int parse_int(const std::string& text, int line) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end) {
    throw ScriptError(line, "not a whole number: " + quote(text));
  }
  return value;
}

std::uint32_t parse_seed(const std::string& text, int line) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end) {
    throw ScriptError(line, "a seed is a whole number from 0 to 4294967295: " + quote(text));
  }
  return value;
}

bool parse_switch(const std::string& text, int line) {
  if (text != "0" && text != "1") throw ScriptError(line, "expected 0 or 1: " + quote(text));
  return text == "1";
}

std::string number_text(double value) {
  char text[64];
  const auto [end, ec] = write_double(text, text + sizeof text, value);
  return ec == std::errc{} ? std::string(text, end) : std::string("0");
}

std::string seconds_text(double seconds) {
  const double ms = std::round(seconds * 1000);
  if (ms >= 0 && ms <= 1e9 && ms / 1000 == seconds) {
    const long long whole = static_cast<long long>(ms);
    return whole % 1000 == 0 ? std::to_string(whole / 1000) : std::to_string(whole) + "/1000";
  }
  return number_text(seconds);
}

}  // namespace buzz::script
