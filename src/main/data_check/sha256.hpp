#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace buzz {

// SHA-256 for the data check, from nettle on every system (data_check/sha256/nettle.cpp).
class Sha256 {
 public:
  Sha256();  // throws std::runtime_error when the library cannot start a digest
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* bytes, std::size_t size);
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  std::string hex_digest();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

std::string sha256_hex(std::string_view text);

// 32 digest bytes as 64 lower-case hex digits.
std::string sha256_hex_of(const unsigned char* digest, std::size_t size);

}  // namespace buzz
