// The board's text colours a client writes in: the lines beside the board, the waiting room
// and the connection's notes.
#pragma once

namespace client {

inline constexpr int kRed = 2;
inline constexpr int kGreen = 4;
inline constexpr int kCyan = 5;
inline constexpr int kYellow = 6;
inline constexpr int kWhite = 7;

}  // namespace client
