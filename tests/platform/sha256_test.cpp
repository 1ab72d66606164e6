/*
 * Holds the SHA-256 code to known digests: each text is hashed in one call, then again through a
 * fresh object fed in pieces.
 */
#include "data_check/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

namespace buzz {
namespace {

struct Vector {
  std::string text;
  std::string digest;
};

// The standard's own examples, and a text longer than one 64-byte block.
TEST(Sha256, GivesTheStandardDigestsWholeOrInPieces) {
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.text.substr(0, 20));
    EXPECT_EQ(sha256_hex(v.text), v.digest);
    Sha256 pieces;
    // Seven does not divide 64, so in the 1000-byte text the tenth piece, bytes 63 to 69,
    // straddles a block boundary; the empty text gets no update.
    for (std::size_t at = 0; at < v.text.size(); at += 7) {
      // The last piece is cut to what remains, 6 bytes of the 1000.
      pieces.update(v.text.data() + at, std::min<std::size_t>(7, v.text.size() - at));
    }
    EXPECT_EQ(pieces.hex_digest(), v.digest);
  }
}

}  // namespace
}  // namespace buzz
