// Outside text (a script line, a name in a saved game, an option's value) as it may stand in a
// one-line message on a terminal: control characters and bytes that are not UTF-8 cannot reach
// the terminal, and a text of any length takes at most a short stretch of the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How many characters of outside text a message shows before it cuts the rest.
inline constexpr std::size_t kMessageTextLimit = 100;

// `text` with every control character (the bidirectional formatting ones included) and every
// byte outside well-formed UTF-8 written as an escape (\n, \t, \x1b, ...) and a backslash doubled,
// cut after kMessageTextLimit characters with "..." when it is longer.
std::string MessageText(std::string_view text);
