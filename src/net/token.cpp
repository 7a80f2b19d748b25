#include "net/token.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#ifndef __EMSCRIPTEN__
#include <sys/random.h>
#endif

namespace net {
namespace {

bool IsHexForm(std::string_view text, std::size_t digits) {
  return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

#ifndef __EMSCRIPTEN__
// `bytes` random bytes from getrandom as hex; nothing when the system gives none.
std::optional<std::string> RandomHex(std::size_t bytes) {
  std::array<std::uint8_t, kTokenBytes> bits{};
  std::size_t filled = 0;
  // getrandom gives up to 256 bytes at once once the pool is ready; a signal may cut it short.
  for (int attempt = 0; filled < bytes && attempt < 100; ++attempt) {
    const ssize_t got = getrandom(bits.data() + filled, bytes - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      return std::nullopt;
    }
  }
  if (filled < bytes) return std::nullopt;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    text += kDigits[bits[i] >> 4];
    text += kDigits[bits[i] & 0xF];
  }
  return text;
}
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
std::optional<std::string> NewToken() {
  return RandomHex(kTokenBytes);
}
std::optional<std::string> NewRoomId() {
  return RandomHex(kRoomIdBytes);
}
#endif

bool IsTokenForm(std::string_view text) {
  return IsHexForm(text, kTokenDigits);
}
bool IsRoomIdForm(std::string_view text) {
  return IsHexForm(text, kRoomIdDigits);
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference = static_cast<unsigned char>(difference | (a[i] ^ b[i]));
  // Read through a volatile so that the compiler cannot stop the loop at the first difference.
  volatile unsigned char result = difference;
  return result == 0;
}

}  // namespace net
