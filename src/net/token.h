// Seat tokens and room ids: random bits from the operating system written as lower-case hex,
// checked for their exact form, and compared in constant time. A token is a seat's only
// credential: it is never logged, and only its SHA-256 (token_hash.h) is ever stored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t kTokenBytes = 16;  // 128 bits
inline constexpr std::size_t kRoomIdBytes = 8;  // 64 bits
inline constexpr std::size_t kTokenDigits = 2 * kTokenBytes;
inline constexpr std::size_t kRoomIdDigits = 2 * kRoomIdBytes;

#ifndef __EMSCRIPTEN__
// A new token: 32 lower-case hex digits of getrandom's bits; nothing when the system has no
// random bits to give (the caller refuses what needed one).
std::optional<std::string> NewToken();
// A new room id: 16 lower-case hex digits from the same source.
std::optional<std::string> NewRoomId();
#endif

// Whether `text` has the exact form of a token (32 lower-case hex digits) or a room id (16).
bool IsTokenForm(std::string_view text);
bool IsRoomIdForm(std::string_view text);

// Whether a and b are the same text, in a time that depends only on their lengths: a peer
// that guesses a token learns nothing from how long a refusal took.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace net
