#include "common/message_text.h"

#include <cstdint>

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0 when it does not start with one.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return length;
}

// Whether the well-formed sequence `sequence` is a bidirectional formatting character (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069): on a terminal one reorders the rest of
// the line, so that quoted text could show as other text than it is.
bool IsBidiControl(std::string_view sequence) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(sequence[i]); };
  if (sequence.size() == 2) return byte(0) == 0xd8 && byte(1) == 0x9c;
  if (sequence.size() != 3 || byte(0) != 0xe2) return false;
  if (byte(1) == 0x80)
    return byte(2) == 0x8e || byte(2) == 0x8f || (byte(2) >= 0xaa && byte(2) <= 0xae);
  return byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa9;
}

void AppendEscape(std::string& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
}

}  // namespace

std::string MessageText(std::string_view text) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++shown) {
    if (shown == kMessageTextLimit) {
      out += "...";
      break;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // C1 controls (U+0080 to U+009F) steer a terminal as the C0 ones do.
    const bool c1_control =
        length == 2 && byte == 0xc2 && static_cast<std::uint8_t>(text[i + 1]) < 0xa0;
    if (c1_control || (length > 1 && IsBidiControl(text.substr(i, length)))) {
      for (const char part : text.substr(i, length))
        AppendEscape(out, static_cast<std::uint8_t>(part));
      i += length;
      continue;
    }
    if (length == 0 || byte < 0x20 || byte == 0x7f) {
      AppendEscape(out, byte);
      ++i;
      continue;
    }
    if (byte == '\\') out += '\\';
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}
