/*
 * Turns JSON text into a tree of JsonValue in one forward pass and answers lookups on that tree.
 * ParseJson hands the text to a Reader, where Value chooses a method by the next character, and
 * Object and Array call back into Value for what they hold. The parsing methods share one
 * position, which on success stands just past what was read. A failure comes back as false through
 * the callers and may leave the tree partly filled, so the error has to be checked before the
 * value is used.
 */
#include "saves/json_reader.h"

#include <charconv>
#include <set>

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonParse Document() {
    JsonParse result;
    SkipSpace();
    if (Value(result.value, 0)) {
      SkipSpace();
      // One value must span the whole text: "1 2" reads 1, skips the space and is refused here.
      if (at_ < text_.size()) Fail("text after the end of the value");
    }
    result.error = error_;
    return result;
  }

 private:
  // Gives back false so that a caller can return it directly. The byte is where the reader stands,
  // which may be past the culprit: in {"a":1,"a":2} the repeated name is reported at byte 10, just
  // after its closing quote.
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = std::string(what).append(" at byte ").append(std::to_string(at_));
    return false;
  }
  bool AtEnd() const { return at_ >= text_.size(); }
  // At the end this gives '\0', which matches no character the grammar looks for, so callers need
  // no end check of their own before comparing.
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
      ++at_;
  }
  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Fail("an unknown word");
    at_ += word.size();
    return true;
  }

  // `depth` counts the arrays and objects already open around this value.
  bool Value(JsonValue& value, int depth) {
    if (AtEnd()) return Fail("the text ends where a value should be");
    switch (Peek()) {
      case '{':
        value.kind = JsonValue::Kind::kObject;
        return Object(value, depth + 1);
      case '[':
        value.kind = JsonValue::Kind::kArray;
        return Array(value, depth + 1);
      case '"':
        value.kind = JsonValue::Kind::kString;
        return String(value.text);
      case 't':
        value.kind = JsonValue::Kind::kBool;
        value.boolean = true;
        return Literal("true");
      case 'f':
        value.kind = JsonValue::Kind::kBool;
        return Literal("false");
      case 'n':
        // The kind stays at its default, kNull.
        return Literal("null");
      // A stray character such as ']' lands here too, and Number refuses it.
      default:
        value.kind = JsonValue::Kind::kNumber;
        return Number(value.text);
    }
  }

  bool Object(JsonValue& value, int depth) {
    // The outermost object or array has depth 1, so 32 levels pass and the 33rd is refused before
    // it recurses.
    if (depth > kJsonDepthLimit) return Fail("values nested too deep");
    ++at_;
    SkipSpace();
    if (Peek() == '}') return ++at_, true;
    std::set<std::string> names;
    for (;;) {
      SkipSpace();
      if (Peek() != '"') return Fail("a member name was expected");
      std::string name;
      if (!String(name)) return false;
      if (!names.insert(name).second) return Fail("the member \"" + name + "\" appears twice");
      SkipSpace();
      if (Peek() != ':') return Fail("':' was expected");
      ++at_;
      SkipSpace();
      JsonValue member;
      if (!Value(member, depth)) return false;
      value.members.push_back({std::move(name), std::move(member)});
      SkipSpace();
      if (Peek() == '}') return ++at_, true;
      if (Peek() != ',') return Fail("',' or '}' was expected");
      // Back at the top a name is required, so a trailing comma as in {"a":1,} is refused.
      ++at_;
    }
  }

  bool Array(JsonValue& value, int depth) {
    if (depth > kJsonDepthLimit) return Fail("values nested too deep");
    ++at_;
    SkipSpace();
    if (Peek() == ']') return ++at_, true;
    for (;;) {
      SkipSpace();
      JsonValue element;
      if (!Value(element, depth)) return false;
      value.elements.push_back(std::move(element));
      SkipSpace();
      if (Peek() == ']') return ++at_, true;
      if (Peek() != ',') return Fail("',' or ']' was expected");
      ++at_;
    }
  }

  bool Digits() {
    const std::size_t start = at_;
    while (Peek() >= '0' && Peek() <= '9')
      ++at_;
    return at_ > start;
  }

  // Checks the form and keeps the characters as written, converting nothing, so neither size nor
  // precision is lost here.
  bool Number(std::string& out) {
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    if (Peek() == '0') {
      // A leading zero stands alone: "01" yields "0", and the caller then refuses the 1 that
      // follows.
      ++at_;
    } else if (!Digits()) {
      return Fail("a value was expected");
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digits()) return Fail("a digit was expected after '.'");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digits()) return Fail("a digit was expected in the exponent");
    }
    out = std::string(text_.substr(start, at_ - start));
    return true;
  }

  bool Hex4(std::uint32_t& code) {
    // The subtraction cannot wrap, because at_ never passes the size.
    if (text_.size() - at_ < 4) return Fail("a \\u escape ends early");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return Fail("a \\u escape needs four hex digits");
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  // Needs a code of at most 0x10FFFF that is no surrogate, which UnicodeEscape ensures.
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    auto put = [&out](std::uint32_t byte) { out += static_cast<char>(byte); };
    if (code < 0x80) {
      put(code);
    } else if (code < 0x800) {
      put(0xC0 | (code >> 6));
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | (code >> 12));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | (code >> 18));
      put(0x80 | ((code >> 12) & 0x3F));
      put(0x80 | ((code >> 6) & 0x3F));
      put(0x80 | (code & 0x3F));
    }
  }

  // A \u escape, with the second half of a surrogate pair when the first calls for one.
  bool UnicodeEscape(std::string& out) {
    std::uint32_t code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail("a lone low surrogate");
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (text_.substr(at_, 2) != "\\u") return Fail("a high surrogate without its low half");
      at_ += 2;
      if (!Hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate without its low half");
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
  }

  bool Escape(std::string& out) {
    if (AtEnd()) return Fail("the text ends inside a string");
    const char c = text_[at_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return UnicodeEscape(out);
      default:
        return Fail("an unknown escape");
    }
  }

  bool String(std::string& out) {
    ++at_;
    for (;;) {
      if (AtEnd()) return Fail("the text ends inside a string");
      const char c = text_[at_++];
      if (c == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
      if (c != '\\') {
        out += c;
      } else if (!Escape(out)) {
        return false;
      }
    }
  }

  std::string_view text_;
  // Never greater than text_.size(), which the substr calls rely on, since they throw beyond it.
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

// The pointer leads into `members`, so it holds only while this value lives and that list is
// unchanged. A value that is not an object has no members and gives null.
const JsonValue* JsonValue::Member(std::string_view name) const {
  for (const JsonMember& member : members) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

std::optional<std::int64_t> JsonValue::Integer() const {
  if (kind != Kind::kNumber) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so "1.0" and "1e3" give nothing, as does a number beyond 64
  // bits such as 9223372036854775808.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

const char* JsonKindName(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::kNull:
      return "null";
    case JsonValue::Kind::kBool:
      return "a truth value";
    case JsonValue::Kind::kNumber:
      return "a number";
    case JsonValue::Kind::kString:
      return "a string";
    case JsonValue::Kind::kArray:
      return "an array";
    case JsonValue::Kind::kObject:
      return "an object";
  }
  return "a value";
}

// The result owns its strings, so `text` need only outlive this call.
JsonParse ParseJson(std::string_view text) {
  return Reader(text).Document();
}
