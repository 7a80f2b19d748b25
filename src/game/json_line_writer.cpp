#include "game/json_line_writer.h"

#include <charconv>
#include <cstddef>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsPlain(unsigned char byte) {
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

// The bytes of the UTF-8 sequence at `at`: well formed (Unicode's table of well-formed byte
// sequences), or else the bytes up to the first that cannot continue it (at least the first).
std::size_t SequenceAt(std::string_view text, std::size_t at, bool& well_formed) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // The second byte's range; every later byte is from 80 to BF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    well_formed = false;
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
    if (byte < low || byte > high) {
      well_formed = false;
      return k;
    }
    low = 0x80;
    high = 0xBF;
  }
  well_formed = true;
  return length;
}

}  // namespace

void JsonLineWriter::Name(std::string_view name) {
  line_ += '"';
  Escaped(name);
  line_ += "\":";
}

void JsonLineWriter::Number(std::int64_t value) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  line_.append(digits, written.ptr);
  line_ += ',';
}

void JsonLineWriter::NumberOrNull(const std::optional<std::int64_t>& value) {
  if (value) {
    Number(*value);
  } else {
    Null();
  }
}

void JsonLineWriter::String(std::string_view text) {
  line_ += '"';
  Escaped(text);
  line_ += "\",";
}

void JsonLineWriter::Null() {
  line_ += "null,";
}

void JsonLineWriter::EndLine() {
  if (!line_.empty() && line_.back() == ',') line_.pop_back();
}

void JsonLineWriter::Close(char bracket) {
  if (line_.back() == ',') {
    line_.back() = bracket;
  } else {
    line_ += bracket;
  }
  line_ += ',';
}

void JsonLineWriter::Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t plain = at;
    while (plain < text.size() && IsPlain(static_cast<unsigned char>(text[plain])))
      ++plain;
    line_.append(text, at, plain - at);
    at = plain;
    if (at == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20) {
      const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      line_.append(escape, sizeof escape);
      ++at;
    } else if (byte < 0x80) {  // a quote or a backslash
      line_ += '\\';
      line_ += static_cast<char>(byte);
      ++at;
    } else {
      bool well_formed = false;
      const std::size_t length = SequenceAt(text, at, well_formed);
      if (well_formed) {
        line_.append(text, at, length);
      } else {
        line_ += kReplacement;
      }
      at += length;
    }
  }
}
