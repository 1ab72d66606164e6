// SHA-256 from Windows' own BCrypt (bcrypt.dll, Windows Vista and later).
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <stdexcept>

#include "platform/sha256.hpp"

namespace buzz {

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~State() {
    // The hash goes before the provider it was created from. A handle that is still null was never
    // opened, as when the constructor throws halfway: state_ already exists then, so this
    // destructor still runs.
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

namespace {

// An NTSTATUS tells failure by its sign: success and informational codes are zero or above,
// warnings and errors below.
bool ok(NTSTATUS status) { return status >= 0; }

}  // namespace

Sha256::Sha256() : state_(std::make_unique<State>()) {
  if (!ok(BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
      !ok(BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0))) {
    throw std::runtime_error("cannot start SHA-256");
  }
}

Sha256::~Sha256() = default;

void Sha256::update(const void* bytes, std::size_t size) {
  auto* at = static_cast<PUCHAR>(const_cast<void*>(bytes));
  while (size > 0) {  // BCrypt takes at most 4 GiB a call
    // The cap is 1 GiB, so 2.5 GiB go in as 1, 1 and 0.5 GiB; a size of zero makes no call.
    const ULONG chunk = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
    if (!ok(BCryptHashData(state_->hash, at, chunk, 0))) throw std::runtime_error("cannot hash");
    at += chunk;
    size -= chunk;
  }
}

std::string Sha256::hex_digest() {
  unsigned char digest[32];
  if (!ok(BCryptFinishHash(state_->hash, digest, sizeof digest, 0))) {
    throw std::runtime_error("cannot hash");
  }
  return sha256_hex_of(digest, sizeof digest);
}

}  // namespace buzz
