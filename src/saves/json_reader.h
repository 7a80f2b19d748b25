// A small reader of JSON text for the files the program loads: the whole of RFC 8259, with
// numbers kept as their text so that a reader can ask for a whole number of any width, and a
// depth limit so that no input can exhaust the stack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // kNumber: the number as written; kString: the decoded string
  std::vector<JsonValue> elements;
  std::vector<JsonMember> members;  // in the order written

  // The member called `name`, or null.
  const JsonValue* Member(std::string_view name) const;
  // The number as a whole number, when it is one and fits.
  std::optional<std::int64_t> Integer() const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// What a kind is called in a message: "a number", "an object"...
const char* JsonKindName(JsonValue::Kind kind);

struct JsonParse {
  JsonValue value;
  std::string error;  // "" the text is one JSON value; otherwise what is wrong and where
};

// Arrays and objects nest at most this deep.
inline constexpr int kJsonDepthLimit = 32;

JsonParse ParseJson(std::string_view text);
