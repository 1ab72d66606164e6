// SHA-256 from nettle: Debian's libnettle on Linux, a static build of Debian's source for Windows,
// and for the browser only its SHA-256.
#include <nettle/sha2.h>

#include "data_check/sha256.hpp"

namespace buzz {

struct Sha256::State {
  sha256_ctx ctx{};
};

Sha256::Sha256() : state_(std::make_unique<State>()) { sha256_init(&state_->ctx); }

Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t size) {
  sha256_update(&state_->ctx, size, static_cast<const std::uint8_t*>(bytes));
}

std::string Sha256::hex_digest() {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&state_->ctx, SHA256_DIGEST_SIZE, digest);
  return sha256_hex_of(digest, SHA256_DIGEST_SIZE);
}

}  // namespace buzz
