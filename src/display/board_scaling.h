// The board shown smaller than its own 640 x 432 pixels, for a window too small to hold it:
// each pixel of the smaller picture is the average of the board's pixels it covers, weighted
// by how much of each it covers, so that text stays as readable as so few pixels allow.
#pragma once

#include <cstdint>
#include <vector>

namespace display {

// `board` is the composed board, 0xAARRGGBB words line by line; the result is width x height
// words line by line, opaque. 1 <= width <= 640 and 1 <= height <= 432.
std::vector<std::uint32_t> ScaleBoardDown(const std::uint32_t* board, int width, int height);

}  // namespace display
