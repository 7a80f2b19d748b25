/*
 * Hashes a token's text as it stands, not decoded from hex, with libcrypto's SHA-256, and checks a
 * token by hashing it again and comparing the two hex texts through SameSecret.
 */
#include "net/token_hash.h"

#include <openssl/sha.h>

#include <array>

#include "net/token.h"

namespace net {

std::string TokenHash(std::string_view token) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(kTokenHashDigits);
  for (const unsigned char byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

bool TokenMatchesHash(std::string_view token, std::string_view stored_hash) {
  return SameSecret(TokenHash(token), stored_hash);
}

}  // namespace net
