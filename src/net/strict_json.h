// JSON text read into a tree within bounds that hold for any input a peer sends: no NUL byte, a
// size, a
// depth of nesting (nothing deeper is kept in the tree), and no member twice in one object (the
// library would keep the last and drop the first unseen).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "net/parsed.h"

namespace net {

// Reads `text` as one JSON object of at most `size_limit` bytes whose arrays and objects nest
// at most `depth_limit` deep; otherwise a one-line reason. Never throws on any text.
Parsed<nlohmann::json> ReadJsonObject(std::string_view text, std::size_t size_limit,
                                      int depth_limit);

// A name from a peer's text (a member's, a type's) in quotes as a refusal shows it: its first
// kQuotedNameLimit bytes made fit for a message, too few to carry a room id or a token, and
// "..." after them when there was more.
inline constexpr std::size_t kQuotedNameLimit = 12;
std::string QuotedName(std::string_view name);

}  // namespace net
