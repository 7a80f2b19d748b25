// JSON text read into a tree for the files the program loads, within bounds that hold for any
// input: no NUL byte anywhere, arrays and objects nest at most kJsonDepthLimit deep (deeper input
// is refused before it is built), a member name stands once in its object, and every number is a
// whole number that fits 64 bits, so that no value is rounded on its way in.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

inline constexpr int kJsonDepthLimit = 32;

// Reads `text` (after a UTF-8 byte-order mark, when it starts with one) into `tree`; false
// with a one-line `error` naming the first problem and where it stands (a byte offset from the
// start of the text, or the path of a number) when the text is not one such JSON value.
bool ParseJsonDocument(std::string_view text, nlohmann::json& tree, std::string& error);

// What a value's kind is called in a message: "a number", "an object"...
const char* JsonKindName(nlohmann::json::value_t kind);
