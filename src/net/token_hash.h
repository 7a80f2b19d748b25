// The SHA-256 of a token, the only form in which a server stores one. Kept apart from
// token.h because it needs libcrypto, which the browser build has not and does not need.
#pragma once

#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t kTokenHashDigits = 64;

// The SHA-256 of the token's text as 64 lower-case hex digits.
std::string TokenHash(std::string_view token);

// Whether `token` hashes to `stored_hash`, compared in constant time.
bool TokenMatchesHash(std::string_view token, std::string_view stored_hash);

}  // namespace net
