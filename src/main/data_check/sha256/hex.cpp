// The digest's hex form and the one-shot digest of a text.
#include "data_check/sha256.hpp"

namespace buzz {

std::string sha256_hex_of(const unsigned char* digest, std::size_t size) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xf]);
  }
  return out;
}

std::string sha256_hex(std::string_view text) {
  Sha256 digest;
  digest.update(text.data(), text.size());
  return digest.hex_digest();
}

}  // namespace buzz
