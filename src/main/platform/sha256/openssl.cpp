// SHA-256 from OpenSSL's libcrypto.
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/sha256.hpp"

namespace buzz {

struct Sha256::State {
  struct Free {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx{EVP_MD_CTX_new()};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  // The context is tested first because its allocation may have given null. EVP calls answer 1 for
  // success.
  if (!state_->ctx || EVP_DigestInit_ex(state_->ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("cannot start SHA-256");
  }
}

Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t size) {
  if (EVP_DigestUpdate(state_->ctx.get(), bytes, size) != 1) {
    throw std::runtime_error("cannot hash");
  }
}

std::string Sha256::hex_digest() {
  // The buffer has room for the longest digest EVP can give; length comes back as 32 for SHA-256,
  // so 64 hex digits leave here.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->ctx.get(), digest, &length) != 1) {
    throw std::runtime_error("cannot hash");
  }
  return sha256_hex_of(digest, length);
}

}  // namespace buzz
